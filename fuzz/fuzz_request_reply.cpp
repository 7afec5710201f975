// Reply bytes of requests and their contents, through the JSON parse and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(request_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readRequestReply);
    return 0;
}

// Reply bytes of the user records through the JSON parse and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(user_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readUserReply);
    return 0;
}

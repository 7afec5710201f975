// Reply bytes of requests and their contents, through the JSON parse and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readRequestReply);
    return 0;
}

// Reply bytes of loan turns: pages, statistics and details, through the JSON parse and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readLoanTurnReply);
    return 0;
}

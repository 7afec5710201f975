// Reply bytes of the bank records through the JSON parse and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(bank_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readBankReply);
    return 0;
}

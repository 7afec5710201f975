// Reply bytes of installments: pages, statistics, details and the next installment, through the JSON parse
// and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(installment_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readInstallmentReply);
    return 0;
}

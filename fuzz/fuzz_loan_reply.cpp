// Reply bytes of loans: pages, statistics, details, summaries and a member's loans, through the JSON parse
// and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(loan_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readLoanReply);
    return 0;
}

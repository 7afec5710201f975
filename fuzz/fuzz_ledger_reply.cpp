// Reply bytes of the ledger: deposits and withdrawals, income and expense, transfers, through the JSON parse
// and their readers.

#include "fuzz_input.h"
#include "record_readers.h"

PELVORA_FUZZ_TARGET(ledger_reply) {
    pelvora::fuzz::readReplyBytes(pelvora::fuzz::bytesOf(data, size), pelvora::fuzz::readLedgerReply);
    return 0;
}

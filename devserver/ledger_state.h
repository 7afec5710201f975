// The development server's records of one area: deposits and withdrawals, income and expense, transfers.
#pragma once

namespace pelvora::devserver {

struct LedgerState {};

} // namespace pelvora::devserver

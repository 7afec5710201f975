// The demo records of deposits and withdrawals, income and expense, transfers.
#include "server_state.h"

namespace pelvora::devserver {

void seedLedger(ServerState&) {}

} // namespace pelvora::devserver

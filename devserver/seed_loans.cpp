// The demo records of loans, installments and loan turns.
#include "server_state.h"

namespace pelvora::devserver {

void seedLoans(ServerState&) {}

} // namespace pelvora::devserver

// The demo records of members.
#include "server_state.h"

namespace pelvora::devserver {

void seedMembers(ServerState&) {}

} // namespace pelvora::devserver

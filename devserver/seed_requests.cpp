// The demo records of requests, join requests, notifications and the inbox.
#include "server_state.h"

namespace pelvora::devserver {

void seedRequests(ServerState&) {}

} // namespace pelvora::devserver

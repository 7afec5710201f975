// The routes of members.
#include "routes.h"

namespace pelvora::devserver {

void registerMemberRoutes(httplib::Server&, Context&) {}

} // namespace pelvora::devserver

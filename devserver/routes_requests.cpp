// The routes of requests, join requests, notifications and the inbox.
#include "routes.h"

namespace pelvora::devserver {

void registerRequestRoutes(httplib::Server&, Context&) {}

} // namespace pelvora::devserver

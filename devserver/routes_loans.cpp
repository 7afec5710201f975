// The routes of loans, installments and loan turns.
#include "routes.h"

namespace pelvora::devserver {

void registerLoanRoutes(httplib::Server&, Context&) {}

} // namespace pelvora::devserver

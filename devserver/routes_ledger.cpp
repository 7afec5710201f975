// The routes of deposits and withdrawals, income and expense, transfers.
#include "routes.h"

namespace pelvora::devserver {

void registerLedgerRoutes(httplib::Server&, Context&) {}

} // namespace pelvora::devserver

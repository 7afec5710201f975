// Registration of the REST routes, one function per resource file.
#pragma once

#include <httplib.h>

#include "http_context.h"

namespace pelvora::devserver {

void registerAuthRoutes(httplib::Server& server, Context& ctx); // /v1/auth/…
void registerUserRoutes(httplib::Server& server, Context& ctx); // /v1/user/profile, settings, password, email
void registerSessionRoutes(httplib::Server& server, Context& ctx); // /v1/user/session
void registerFundRoutes(httplib::Server& server, Context& ctx);    // /v1/fund…
void registerAccountRoutes(httplib::Server& server, Context& ctx); // /v1/fund/{id}/account…, /v1/bank
void registerFileRoutes(httplib::Server& server, Context& ctx);    // uploads, bank logos, /app/version.json
void registerMemberRoutes(httplib::Server& server, Context& ctx);  // /v1/fund/{id}/member…
void registerLedgerRoutes(httplib::Server& server, Context& ctx);  // deposits, income and expense, transfers
void registerLoanRoutes(httplib::Server& server, Context& ctx);    // loans, installments, loan turns
void registerRequestRoutes(httplib::Server& server, Context& ctx); // requests, join requests, notifications
// Fund notifications, their recipients and the inbox; called by registerRequestRoutes.
void registerNotificationRoutes(httplib::Server& server, Context& ctx);

// "d***@example.com": the address as the server shows it.
std::string maskedEmail(const std::string& email);
// Whether the e-mailed or SMS code in the JSON number matches the server's code.
bool codeMatches(const Context& ctx, const Json& obj, const std::string& key);

} // namespace pelvora::devserver

// A fund's accounts with their statistics, and the bank list.
#include "routes.h"

namespace pelvora::devserver {

namespace {
const char kAccountNotFound[] = "حساب یافت نشد.";
void readAccount(const Context& ctx, const Json& in, FundAccount& account) {
    std::string title = requireText(in, "title");
    if (title.find_first_not_of(" \t\r\n") == std::string::npos)
        throw HttpError(422, "عنوان حساب را وارد کنید.", Json{{"field", "title"}});
    auto bankId = optInt(in, "bankID");
    if (bankId && !ctx.state.banks.count(*bankId))
        throw HttpError(422, "بانک انتخاب‌شده یافت نشد.", Json{{"field", "bankID"}});
    auto cardNumber = optString(in, "bankCardNumber");
    if (cardNumber && !cardNumber->empty() &&
        (cardNumber->size() != 16 || cardNumber->find_first_not_of("0123456789") != std::string::npos))
        throw HttpError(422, "شماره کارت باید ۱۶ رقم باشد.", Json{{"field", "bankCardNumber"}});
    account.title = title;
    account.bankId = bankId;
    account.bankAccountNumber = optString(in, "bankAccountNumber");
    account.bankCardNumber = cardNumber;
    account.bankSheba = optString(in, "bankSheba");
}

std::vector<FundAccount*> accountsOf(ServerState& state, std::int64_t fundId) {
    std::vector<FundAccount*> out;
    for (auto& [id, account] : state.accounts)
        if (account.fundId == fundId)
            out.push_back(&account);
    return out;
}

FundAccount& accountIn(ServerState& state, std::int64_t fundId, std::int64_t id) {
    auto it = state.accounts.find(id);
    if (it == state.accounts.end() || it->second.fundId != fundId)
        throw notFound(kAccountNotFound);
    return it->second;
}

// Whether a record of the ledger or the loans names the account (its figures would be lost with it).
bool accountInUse(const ServerState& state, std::int64_t id) {
    for (const auto& [_, d] : state.ledger.deposits)
        if (d.fundAccountId == id)
            return true;
    for (const auto& [_, e] : state.ledger.incomeExpenses)
        if (e.fundAccountId == id)
            return true;
    for (const auto& [_, t] : state.ledger.transfers)
        if (t.fromAccountId == id || t.toAccountId == id)
            return true;
    for (const auto& [_, l] : state.loans.loans)
        if (l.fundAccountId == id || l.installmentsFundAccountId == id)
            return true;
    return false;
}

} // namespace

void registerAccountRoutes(httplib::Server& server, Context& ctx) {
    const std::string collection = R"(/v1/fund/(\d+)/account)";

    server.Get(collection,
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   Json list = Json::array();
                   for (FundAccount* account : accountsOf(ctx.state, access.fund.id))
                       list.push_back(ctx.state.accountJson(*account));
                   sendData(res, Json{{"fundAccounts", list}});
               }));

    // The balances of every account and the fund's totals: readers of the accounts section alone (every
    // member lists the accounts, to pay into them).
    server.Get(collection + "/statistics",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   if (!access.canRead("f"))
                       throw forbidden();
                   const FundFigures& figures = ctx.state.figures.of(ctx.state, access.fund.id);
                   Json list = Json::array();
                   for (FundAccount* account : accountsOf(ctx.state, access.fund.id)) {
                       Json row = ctx.state.accountJson(*account);
                       row["statistics"] = figures.account(account->id).json();
                       list.push_back(row);
                   }
                   sendData(res, Json{{"fundAccounts", list}});
               }));

    server.Get(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const FundAccount& account =
                       accountIn(ctx.state, access.fund.id, pathId(req, 2, kAccountNotFound));
                   Json out = ctx.state.accountJson(account);
                   if (account.bankId)
                       out["bank"] = ctx.state.bankJson(ctx.state.banks.at(*account.bankId));
                   Json creator = ctx.state.userName(account.audit.createdBy);
                   if (!creator.is_null())
                       out["creator"] = creator;
                   if (account.audit.updatedBy) {
                       Json updater = ctx.state.userName(*account.audit.updatedBy);
                       if (!updater.is_null())
                           out["updater"] = updater;
                   }
                   sendData(res, Json{{"fundAccount", out}});
               }));

    server.Post(collection,
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    if (!access.canWrite("f"))
                        throw forbidden();
                    const Json body = parseBody(req);
                    FundAccount account;
                    readAccount(ctx, requireObject(body, "fundAccount"), account);
                    account.id = ctx.state.nextId("account");
                    account.fundId = access.fund.id;
                    account.audit = {isoInstant(unixNow()), auth.user.id, std::nullopt, std::nullopt};
                    ctx.state.accounts[account.id] = account;
                    sendData(res, Json{{"fundAccount", ctx.state.accountJson(account)}}, 201);
                }));

    server.Put(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   FundAccount& account =
                       accountIn(ctx.state, access.fund.id, pathId(req, 2, kAccountNotFound));
                   if (!access.canWrite("f"))
                       throw forbidden();
                   const Json body = parseBody(req);
                   FundAccount updated = account;
                   readAccount(ctx, requireObject(body, "fundAccount"), updated);
                   updated.audit.updatedAt = isoInstant(unixNow());
                   updated.audit.updatedBy = auth.user.id;
                   account = updated;
                   sendData(res, Json::object());
               }));

    server.Delete(
        collection + R"(/(\d+))",
        authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            const std::int64_t id = accountIn(ctx.state, access.fund.id, pathId(req, 2, kAccountNotFound)).id;
            if (!access.canWrite("f"))
                throw forbidden();
            if (accountInUse(ctx.state, id))
                throw HttpError(409, "این حساب تراکنش دارد و حذف نمی‌شود.");
            ctx.state.accounts.erase(id);
            sendData(res, Json::object());
        }));

    server.Get("/v1/bank", authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth&) {
                   Json list = Json::array();
                   for (const auto& [id, bank] : ctx.state.banks)
                       list.push_back(ctx.state.bankJson(bank));
                   sendData(res, Json{{"banks", list}});
               }));
}

} // namespace pelvora::devserver

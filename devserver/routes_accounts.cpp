// A fund's accounts with their statistics, and the bank list.
#include "fund_collection.h"
#include "routes.h"

namespace pelvora::devserver {

namespace {
const char kAccountNotFound[] = "حساب یافت نشد.";
// Fills the five editable fields from the body and leaves id, fundId and audit to the caller. Each
// field is overwritten, so earlier values don't survive an update. It can throw, so callers pass a
// record that isn't stored yet.
void readAccount(const ServerState& state, const Json& in, FundAccount& account) {
    std::string title = requireText(in, "title");
    if (title.find_first_not_of(" \t\r\n") == std::string::npos)
        throw HttpError(422, "عنوان حساب را وارد کنید.", Json{{"field", "title"}});
    auto bankId = optInt(in, "bankID");
    // The single-account route reads the bank with at(), which throws on an unknown id, so an id
    // without a bank must not get in here.
    if (bankId && !state.banks.count(*bankId))
        throw HttpError(422, "بانک انتخاب‌شده یافت نشد.", Json{{"field", "bankID"}});
    // An empty number is accepted as it is. Otherwise size() counts bytes and just ASCII digits
    // pass: "1234-5678-1234-5678" fails with 19 bytes, and sixteen Persian digits fail with 32, as
    // each takes two bytes in UTF-8.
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

// Gives pointers into the state's map, in id order. They stay valid while other accounts are
// added, but not once their own account is erased.
std::vector<FundAccount*> accountsOf(ServerState& state, std::int64_t fundId) {
    std::vector<FundAccount*> out;
    for (auto& [id, account] : state.accounts)
        if (account.fundId == fundId)
            out.push_back(&account);
    return out;
}

// Every member opens an account (to pay into it); its writers are those of the accounts section.
const FundCollection<FundAccount> kAccounts{
    "account", "f", kAccountNotFound,
    [](ServerState& state) -> std::map<std::int64_t, FundAccount>& { return state.accounts; }};

// Whether a record of the ledger or the loans names the account (its figures would be lost with it).
bool accountInUse(const ServerState& state, std::int64_t id) {
    // Each kind of record that can name an account is scanned, with both sides of a transfer and
    // both accounts of a loan. A new kind of record that holds an account id needs its own scan
    // here, or remove would leave it pointing at nothing.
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
    CollectionRoutes<FundAccount> routes(server, ctx, kAccounts);

    routes.list([](const httplib::Request&, ServerState& state, FundAccess& access, Auth&) {
        Json list = Json::array();
        for (FundAccount* account : accountsOf(state, access.fund.id))
            list.push_back(state.accountJson(*account));
        return Json{{"fundAccounts", list}};
    });

    // The balances of every account and the fund's totals: readers of the accounts section alone (every
    // member lists the accounts, to pay into them).
    routes.onCollection(Method::get, "/statistics", Right::sectionReader,
                        [](const httplib::Request&, ServerState& state, FundAccess& access, Auth&) {
                            // Fetched once for the whole fund, before the loop; each row then
                            // picks its own account's figures out of it.
                            const FundFigures& figures = state.figures.of(state, access.fund.id);
                            Json list = Json::array();
                            for (FundAccount* account : accountsOf(state, access.fund.id)) {
                                Json row = state.accountJson(*account);
                                row["statistics"] = figures.account(account->id).json();
                                list.push_back(row);
                            }
                            return Json{{"fundAccounts", list}};
                        });

    routes.onRecord(
        Method::get, "", Right::member,
        [](const httplib::Request&, ServerState& state, FundAccess&, Auth&, FundAccount& account) {
            Json out = state.accountJson(account);
            // The bank is optional, so the "bank" key is left out for an account without one.
            if (account.bankId)
                out["bank"] = state.bankJson(state.banks.at(*account.bankId));
            state.writeAuditNames(out, account.audit);
            return Json{{"fundAccount", out}};
        });

    routes.create([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        FundAccount account;
        // The body is checked before an id is requested and the account stored, so a refused body
        // leaves no account behind. The fund comes from the access check, not from the body.
        readAccount(state, requireObject(body, "fundAccount"), account);
        account.id = state.nextId("account");
        account.fundId = access.fund.id;
        account.audit = createdAudit(auth.user.id);
        state.accounts[account.id] = account;
        return Json{{"fundAccount", state.accountJson(account)}};
    });

    routes.update(
        [](const httplib::Request& req, ServerState& state, FundAccess&, Auth& auth, FundAccount& account) {
            const Json body = parseBody(req);
            // Works on a copy, so an error thrown by readAccount leaves the stored account whole.
            // The copy also carries over the id, the fund and the audit record that touch then
            // updates.
            FundAccount updated = account;
            readAccount(state, requireObject(body, "fundAccount"), updated);
            touch(updated.audit, auth.user.id);
            account = updated;
            return Json::object();
        });

    routes.remove([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, FundAccount& account) {
        // The id is copied first because account refers to the stored record, which erase
        // destroys.
        const std::int64_t id = account.id;
        // Refused while a deposit, income or expense entry, transfer or loan still names the
        // account, so those records don't lose it.
        if (accountInUse(state, id))
            throw HttpError(409, "این حساب تراکنش دارد و حذف نمی‌شود.");
        state.accounts.erase(id);
        return Json::object();
    });

    // Registered directly on the server because the bank list belongs to no fund. The handler
    // holds ctx by reference, so ctx must outlive the server's use of it.
    server.Get("/v1/bank", authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth&) {
                   Json list = Json::array();
                   for (const auto& [id, bank] : ctx.state.banks)
                       list.push_back(ctx.state.bankJson(bank));
                   sendData(res, Json{{"banks", list}});
               }));
}

} // namespace pelvora::devserver

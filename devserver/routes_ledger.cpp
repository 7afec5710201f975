// The routes of deposits and withdrawals, income and expense, transfers.
#include <algorithm>
#include <functional>
#include <limits>

#include "routes.h"

namespace pelvora::devserver {

namespace {
const char kDepositNotFound[] = "واریز یا برداشت یافت نشد.";
const char kEntryNotFound[] = "درآمد یا هزینه یافت نشد.";
const char kTransferNotFound[] = "انتقال یافت نشد.";

// ---- filters ----

// The filter's value of the key, or null when it is missing or null.
const Json& filterValue(const Json& filters, const char* key) {
    static const Json none;
    const auto it = filters.find(key);
    return it == filters.end() ? none : *it;
}

// A [from, to] pair whose ends are null or of the checked kind.
const Json& rangeOf(const Json& filters, const char* key, const std::function<bool(const Json&)>& endOk) {
    const Json& range = filterValue(filters, key);
    if (range.is_null())
        return range;
    if (!range.is_array() || range.size() != 2 || !(range[0].is_null() || endOk(range[0])) ||
        !(range[1].is_null() || endOk(range[1])))
        throw badFilter(key);
    return range;
}

bool isDateText(const Json& v) {
    return v.is_string() && isApiDate(v.get<std::string>());
}

// A date text against an end: a plain-date end compares the value's day only.
int compareDate(const std::string& value, const std::string& end) {
    const std::string left = end.size() == 10 ? value.substr(0, 10) : value;
    return left.compare(end);
}

bool dateInRange(const Json& filters, const char* key, const std::string& value) {
    const Json& range = rangeOf(filters, key, isDateText);
    if (range.is_null())
        return true;
    if (!range[0].is_null() && compareDate(value, range[0].get<std::string>()) < 0)
        return false;
    return range[1].is_null() || compareDate(value, range[1].get<std::string>()) <= 0;
}

bool amountInRange(const Json& filters, const char* key, std::int64_t value) {
    const Json& range = rangeOf(filters, key, [](const Json& v) { return v.is_number_integer(); });
    if (range.is_null())
        return true;
    if (!range[0].is_null() && value < range[0].get<std::int64_t>())
        return false;
    return range[1].is_null() || value <= range[1].get<std::int64_t>();
}

bool idMatches(const Json& filters, const char* key, std::int64_t id) {
    const Json& value = filterValue(filters, key);
    if (value.is_null())
        return true;
    if (!value.is_number_integer())
        throw badFilter(key);
    return value.get<std::int64_t>() == id;
}

bool idListed(const Json& filters, const char* key, std::int64_t id) {
    const Json& list = filterValue(filters, key);
    if (list.is_null())
        return true;
    if (!list.is_array())
        throw badFilter(key);
    for (const Json& v : list) {
        if (!v.is_number_integer())
            throw badFilter(key);
        if (v.get<std::int64_t>() == id)
            return true;
    }
    return false;
}

bool textMatches(const Json& filters, const char* key, const std::optional<std::string>& text) {
    const Json& value = filterValue(filters, key);
    if (value.is_null())
        return true;
    if (!value.is_string())
        throw badFilter(key);
    return text && *text == value.get<std::string>();
}

std::int64_t absolute(std::int64_t v) {
    return v < 0 ? -v : v;
}

// ---- pages ----

// One page of a fund's ledger list, walked in its kept order from the cursor: only the rows of the page
// (and one more, to know whether a next page exists) are matched and written.
template <typename Record, typename Matches, typename Row>
Json seekPage(const std::set<LedgerOrderKey>& order, const std::map<std::int64_t, Record>& records,
              std::int64_t fundId, const Seek& seek, Matches matches, Row row, std::size_t pageSize = 20) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    // The first key past the fund's rows in either direction, and the key of the previous page's last row.
    const LedgerOrderKey fundStart{fundId, std::string(), lowest};
    const LedgerOrderKey fundEnd{fundId + 1, std::string(), lowest};
    auto ascending = order.lower_bound(fundStart);
    auto descending = order.lower_bound(fundEnd); // the rows before it, walked backwards
    if (!seek.fromStart) {
        // Null sorts before every text; a value of another kind after every text.
        if (seek.value.is_string()) {
            const LedgerOrderKey after{fundId, seek.value.get<std::string>(), seek.id};
            ascending = order.upper_bound(after);
            descending = order.lower_bound(after);
        } else if (seek.value.is_null()) {
            descending = ascending;
        } else {
            ascending = descending;
        }
    }
    Json items = Json::array();
    Json next = nullptr;
    const auto visit = [&](const LedgerOrderKey& key) { // false once the page is complete
        const Record& record = records.at(std::get<2>(key));
        if (!matches(record))
            return true;
        if (items.size() == pageSize) {
            const Json& last = items.back();
            next = cursorAfter(seek, last[seek.key], last["id"].get<std::int64_t>());
            return false;
        }
        items.push_back(row(record));
        return true;
    };
    if (seek.desc) {
        for (auto it = descending; it != order.begin();) {
            --it;
            if (std::get<0>(*it) != fundId || !visit(*it))
                break;
        }
    } else {
        for (auto it = ascending; it != order.end() && std::get<0>(*it) == fundId; ++it)
            if (!visit(*it))
                break;
    }
    return Json{{"items", items}, {"nextCursor", next}};
}

// ---- shared wire parts ----

void writeOptional(Json& out, const char* key, const std::optional<std::string>& value) {
    if (value)
        out[key] = *value;
}

void writeLedgerAudit(Json& out, const LedgerAudit& audit) {
    out["createdAt"] = audit.createdAt;
    out["createdBy"] = audit.createdBy;
    if (audit.updatedAt)
        out["updatedAt"] = *audit.updatedAt;
    if (audit.updatedBy)
        out["updatedBy"] = *audit.updatedBy;
}

// "creator" always (a removed user as empty names), "updater" when there is one.
void writeNames(const ServerState& state, Json& out, const LedgerAudit& audit) {
    const Json creator = state.userName(audit.createdBy);
    out["creator"] = creator.is_null() ? Json{{"firstName", ""}, {"lastName", ""}} : creator;
    if (audit.updatedBy) {
        const Json updater = state.userName(*audit.updatedBy);
        if (!updater.is_null())
            out["updater"] = updater;
    }
}

Json accountRef(const ServerState& state, std::int64_t accountId) {
    const auto it = state.accounts.find(accountId);
    if (it == state.accounts.end())
        return Json{{"id", accountId}, {"title", ""}};
    Json out{{"id", it->second.id}, {"title", it->second.title}};
    if (it->second.bankId)
        out["bankID"] = *it->second.bankId;
    return out;
}

Json memberRef(const ServerState& state, std::int64_t memberId) {
    const auto it = state.members.find(memberId);
    if (it == state.members.end())
        return nullptr;
    const Member& m = it->second;
    Json out{{"membershipNumber", m.membershipNumber}};
    if (m.withdrawalDate)
        out["withdrawalDate"] = *m.withdrawalDate;
    out["profile"] =
        Json{{"firstName", m.profile.value("firstName", "")}, {"lastName", m.profile.value("lastName", "")}};
    return out;
}

std::optional<std::int64_t> leaderOf(const ServerState& state, std::int64_t memberId) {
    const auto it = state.members.find(memberId);
    return it == state.members.end() ? std::nullopt : it->second.leaderId;
}

std::int64_t accountOfFund(const ServerState& state, std::int64_t fundId, const Json& in, const char* key) {
    const auto id = optInt(in, key);
    const auto it = id ? state.accounts.find(*id) : state.accounts.end();
    if (it == state.accounts.end() || it->second.fundId != fundId)
        throw HttpError(422, "حساب را انتخاب کنید.", Json{{"field", key}});
    return *id;
}

std::int64_t requireAmount(const Json& in) {
    const auto amount = optInt(in, "amount");
    if (!amount)
        throw HttpError(422, "مبلغ را وارد کنید.", Json{{"field", "amount"}});
    return *amount;
}

std::string requireDate(const Json& in, const char* key) {
    std::string text = requireText(in, key);
    if (!isApiDate(text))
        throw invalidField(key);
    return text;
}

bool memberOfFund(const ServerState& state, std::int64_t fundId, std::int64_t memberId) {
    const auto it = state.members.find(memberId);
    return it != state.members.end() && it->second.fundId == fundId;
}

LedgerAudit createdNow(std::int64_t userId) {
    return {isoInstant(unixNow()), userId, std::nullopt, std::nullopt};
}

void touch(LedgerAudit& audit, std::int64_t userId) {
    audit.updatedAt = isoInstant(unixNow());
    audit.updatedBy = userId;
}

Json statisticsOf(std::int64_t count, std::int64_t amount) {
    return Json{{"statistics", Json{{"count", count}, {"amount", amount}}}};
}

// ---- deposits ----

Json depositJson(const ServerState& state, const DepositRecord& d) {
    Json out{{"id", d.id},
             {"fundAccountID", d.fundAccountId},
             {"memberID", d.memberId},
             {"amount", d.amount},
             {"paymentDate", d.paymentDate}};
    if (d.forDate)
        out["forDate"] = Json::array({d.forDate->first, d.forDate->second});
    writeOptional(out, "trackingCode", d.trackingCode);
    writeOptional(out, "description", d.description);
    writeLedgerAudit(out, d.audit);
    const Json member = memberRef(state, d.memberId);
    if (!member.is_null())
        out["member"] = member;
    return out;
}

Json depositRow(const ServerState& state, const DepositRecord& d) {
    Json out = depositJson(state, d);
    out["fundAccount"] = accountRef(state, d.fundAccountId);
    return out;
}

bool memberFilterMatches(const ServerState& state, const Json& filters, const DepositRecord& d) {
    const Json& member = filterValue(filters, "member");
    if (member.is_null())
        return true;
    if (!member.is_object() || !member.contains("id") || !member["id"].is_number_integer())
        throw badFilter("member");
    const std::int64_t m = member["id"].get<std::int64_t>();
    const Json& leader = member.contains("leaderID") ? member["leaderID"] : Json();
    if (leader.is_null())
        return d.memberId == m;
    if (!leader.is_number_integer())
        throw badFilter("member");
    const std::int64_t l = leader.get<std::int64_t>();
    const auto rowLeader = leaderOf(state, d.memberId);
    if (l == m)
        return d.memberId == m || rowLeader == m;
    return d.memberId == m && rowLeader == l;
}

// The row's months meet the filter's: its last month is not before the from month, its first not after the
// to month. Months travel as the date of their first day, so the dates are compared.
bool monthsMatch(const Json& filters, const DepositRecord& d) {
    const Json& range = rangeOf(filters, "forDate", isDateText);
    if (range.is_null())
        return true;
    if (!d.forDate)
        return false;
    if (!range[0].is_null() && compareDate(d.forDate->second, range[0].get<std::string>().substr(0, 10)) < 0)
        return false;
    return range[1].is_null() ||
           compareDate(d.forDate->first, range[1].get<std::string>().substr(0, 10)) <= 0;
}

bool depositMatches(const ServerState& state, const Json& f, const DepositRecord& d) {
    const Json& withdrawal = filterValue(f, "withdrawal");
    if (!withdrawal.is_null() && !withdrawal.is_boolean())
        throw badFilter("withdrawal");
    if (withdrawal.is_boolean() && (withdrawal.get<bool>() ? d.amount > 0 : d.amount < 0))
        return false;
    return idMatches(f, "id", d.id) && idListed(f, "fundAccountID", d.fundAccountId) &&
           memberFilterMatches(state, f, d) && amountInRange(f, "amount", absolute(d.amount)) &&
           dateInRange(f, "paymentDate", d.paymentDate) && monthsMatch(f, d) &&
           textMatches(f, "trackingCode", d.trackingCode);
}

std::vector<const DepositRecord*> depositsOf(const ServerState& state, std::int64_t fundId,
                                             const Json& filters) {
    std::vector<const DepositRecord*> out;
    for (const auto& [id, d] : state.ledger.deposits)
        if (d.fundId == fundId && depositMatches(state, filters, d))
            out.push_back(&d);
    return out;
}

void readDeposit(const ServerState& state, std::int64_t fundId, const Json& in, DepositRecord& d) {
    d.fundAccountId = accountOfFund(state, fundId, in, "fundAccountID");
    d.amount = requireAmount(in);
    d.paymentDate = requireDate(in, "paymentDate");
    d.forDate.reset();
    if (in.contains("forDate") && !in["forDate"].is_null()) {
        const Json& months = in["forDate"];
        if (!months.is_array() || months.size() != 2 || !isDateText(months[0]) || !isDateText(months[1]) ||
            months[1].get<std::string>() < months[0].get<std::string>())
            throw invalidField("forDate");
        if (d.amount < 0)
            throw HttpError(422, "برداشت ماه ندارد.", Json{{"field", "forDate"}});
        d.forDate = std::make_pair(months[0].get<std::string>(), months[1].get<std::string>());
    }
    d.trackingCode = optString(in, "trackingCode");
    d.description = optString(in, "description");
}

DepositRecord& depositIn(ServerState& state, std::int64_t fundId, std::int64_t id) {
    auto it = state.ledger.deposits.find(id);
    if (it == state.ledger.deposits.end() || it->second.fundId != fundId)
        throw notFound(kDepositNotFound);
    return it->second;
}

void registerDeposits(httplib::Server& server, Context& ctx) {
    const std::string collection = R"(/v1/fund/(\d+)/deposit)";

    server.Get(
        collection, authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            const Json filters = queryFilters(req);
            const auto matches = [&](const DepositRecord& d) {
                return depositMatches(ctx.state, filters, d);
            };
            const auto row = [&](const DepositRecord& d) { return depositRow(ctx.state, d); };
            sendData(res, seekPage(ctx.state.ledger.depositOrder, ctx.state.ledger.deposits, access.fund.id,
                                   seekOf(req, PageRequest{{"paymentDate"}}), matches, row));
        }));

    server.Get(collection + "/statistics",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   std::int64_t count = 0, amount = 0;
                   for (const DepositRecord* d : depositsOf(ctx.state, access.fund.id, queryFilters(req))) {
                       ++count;
                       amount += d->amount;
                   }
                   sendData(res, statisticsOf(count, amount));
               }));

    server.Get(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const DepositRecord& d =
                       depositIn(ctx.state, access.fund.id, pathId(req, 2, kDepositNotFound));
                   Json out = depositJson(ctx.state, d);
                   writeNames(ctx.state, out, d.audit);
                   sendData(res, Json{{"deposit", out}});
               }));

    // One deposit per listed member.
    server.Post(
        collection, authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            if (!access.canWrite("d"))
                throw forbidden();
            const Json body = parseBody(req);
            const Json& in = requireObject(body, "deposit");
            if (body.contains("request") && !body["request"].is_null() &&
                !(body["request"].is_object() && optInt(body["request"], "id")))
                throw invalidField("request");
            DepositRecord d;
            readDeposit(ctx.state, access.fund.id, in, d);
            const Json& memberIds = in.contains("memberIDs") ? in["memberIDs"] : Json();
            if (!memberIds.is_array() || memberIds.empty())
                throw HttpError(422, "عضو را انتخاب کنید.", Json{{"field", "memberIDs"}});
            for (const Json& m : memberIds)
                if (!m.is_number_integer() || !memberOfFund(ctx.state, access.fund.id, m.get<std::int64_t>()))
                    throw HttpError(422, "عضو انتخاب‌شده یافت نشد.",
                                    Json{{"field", "memberIDs"}});
            approveRequestOfBody(ctx.state, access.fund.id, body, auth.user.id);
            d.fundId = access.fund.id;
            d.audit = createdNow(auth.user.id);
            Json ids = Json::array();
            for (const Json& m : memberIds) {
                d.id = ctx.state.nextId("deposit");
                d.memberId = m.get<std::int64_t>();
                ctx.state.ledger.put(d);
                ids.push_back(d.id);
            }
            if (ids.size() == 1)
                sendData(res, Json{{"deposit", depositJson(ctx.state, d)}}, 201);
            else
                sendData(res, Json{{"depositIDs", ids}}, 201);
        }));

    server.Put(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   DepositRecord& d = depositIn(ctx.state, access.fund.id, pathId(req, 2, kDepositNotFound));
                   if (!access.canWrite("d"))
                       throw forbidden();
                   const Json body = parseBody(req);
                   const Json& in = requireObject(body, "deposit");
                   DepositRecord updated = d;
                   readDeposit(ctx.state, access.fund.id, in, updated);
                   if (const auto memberId = optInt(in, "memberID")) {
                       if (!memberOfFund(ctx.state, access.fund.id, *memberId))
                           throw HttpError(422, "عضو انتخاب‌شده یافت نشد.",
                                           Json{{"field", "memberID"}});
                       updated.memberId = *memberId;
                   }
                   touch(updated.audit, auth.user.id);
                   ctx.state.ledger.put(updated);
                   sendData(res, Json::object());
               }));

    server.Delete(collection + R"(/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      const std::int64_t id =
                          depositIn(ctx.state, access.fund.id, pathId(req, 2, kDepositNotFound)).id;
                      if (!access.canWrite("d"))
                          throw forbidden();
                      ctx.state.ledger.eraseDeposit(id);
                      sendData(res, Json::object());
                  }));
}

// ---- income and expense ----

Json entryJson(const IncomeExpenseRecord& e) {
    Json out{{"id", e.id}, {"fundAccountID", e.fundAccountId}};
    writeOptional(out, "type", e.type);
    writeOptional(out, "title", e.title);
    out["amount"] = e.amount;
    out["date"] = e.date;
    writeOptional(out, "trackingCode", e.trackingCode);
    writeOptional(out, "description", e.description);
    writeLedgerAudit(out, e.audit);
    return out;
}

// The loan of a fee, or null when the entry is none.
Json loanRef(const ServerState& state, const IncomeExpenseRecord& e) {
    if (!e.loanId || !e.borrowerId)
        return nullptr;
    const Json member = memberRef(state, *e.borrowerId);
    if (member.is_null())
        return nullptr;
    return Json{{"id", *e.loanId}, {"member", member}};
}

// A row: the account, and a loan object whose id is 0 when the entry is no loan fee.
Json entryRow(const ServerState& state, const IncomeExpenseRecord& e) {
    Json out = entryJson(e);
    out["fundAccount"] = accountRef(state, e.fundAccountId);
    const Json loan = loanRef(state, e);
    out["loan"] = loan.is_null() ? Json{{"id", 0}} : loan;
    return out;
}

// The set of "کارمزد وام", "i" (untyped income) and "e" (expense); an untyped 0 passes.
bool typeMatches(const Json& filters, const IncomeExpenseRecord& e) {
    const Json& types = filterValue(filters, "type");
    if (types.is_null())
        return true;
    if (!types.is_array())
        throw badFilter("type");
    std::string kind;
    if (e.type == kLoanFeeType)
        kind = kLoanFeeType;
    else if (!e.type && e.amount > 0)
        kind = "i";
    else if (e.amount < 0)
        kind = "e";
    else
        return true;
    for (const Json& t : types) {
        if (!t.is_string())
            throw badFilter("type");
        if (t.get<std::string>() == kind)
            return true;
    }
    return false;
}

bool titleMatches(const Json& filters, const IncomeExpenseRecord& e) {
    const Json& pattern = filterValue(filters, "title");
    if (pattern.is_null())
        return true;
    if (!pattern.is_string())
        throw badFilter("title");
    return e.title && likeMatch(*e.title, pattern.get<std::string>());
}

bool entryMatches(const Json& f, const IncomeExpenseRecord& e) {
    return idMatches(f, "id", e.id) && idListed(f, "fundAccountID", e.fundAccountId) && typeMatches(f, e) &&
           titleMatches(f, e) && amountInRange(f, "amount", absolute(e.amount)) &&
           dateInRange(f, "date", e.date) && textMatches(f, "trackingCode", e.trackingCode);
}

std::vector<const IncomeExpenseRecord*> entriesOf(const ServerState& state, std::int64_t fundId,
                                                  const Json& filters) {
    std::vector<const IncomeExpenseRecord*> out;
    for (const auto& [id, e] : state.ledger.incomeExpenses)
        if (e.fundId == fundId && entryMatches(filters, e))
            out.push_back(&e);
    return out;
}

void readEntry(const ServerState& state, std::int64_t fundId, const Json& in, IncomeExpenseRecord& e) {
    e.fundAccountId = accountOfFund(state, fundId, in, "fundAccountID");
    e.type = optString(in, "type");
    if (e.type && *e.type != kLoanFeeType)
        throw invalidField("type");
    e.title = optString(in, "title");
    e.amount = requireAmount(in);
    e.date = requireDate(in, "date");
    e.trackingCode = optString(in, "trackingCode");
    e.description = optString(in, "description");
}

IncomeExpenseRecord& entryIn(ServerState& state, std::int64_t fundId, std::int64_t id) {
    auto it = state.ledger.incomeExpenses.find(id);
    if (it == state.ledger.incomeExpenses.end() || it->second.fundId != fundId)
        throw notFound(kEntryNotFound);
    return it->second;
}

void registerIncomeExpenses(httplib::Server& server, Context& ctx) {
    const std::string collection = R"(/v1/fund/(\d+)/incomeexpense)";

    server.Get(
        collection, authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            const Json filters = queryFilters(req);
            const auto matches = [&](const IncomeExpenseRecord& e) { return entryMatches(filters, e); };
            const auto row = [&](const IncomeExpenseRecord& e) { return entryRow(ctx.state, e); };
            sendData(res, seekPage(ctx.state.ledger.incomeExpenseOrder, ctx.state.ledger.incomeExpenses,
                                   access.fund.id, seekOf(req, PageRequest{{"date"}}), matches, row));
        }));

    server.Get(collection + "/statistics",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   std::int64_t count = 0, amount = 0;
                   for (const IncomeExpenseRecord* e :
                        entriesOf(ctx.state, access.fund.id, queryFilters(req))) {
                       ++count;
                       amount += e->amount;
                   }
                   sendData(res, statisticsOf(count, amount));
               }));

    server.Get(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const IncomeExpenseRecord& e =
                       entryIn(ctx.state, access.fund.id, pathId(req, 2, kEntryNotFound));
                   Json out = entryJson(e);
                   writeNames(ctx.state, out, e.audit);
                   const Json loan = loanRef(ctx.state, e);
                   if (!loan.is_null())
                       out["loan"] = loan;
                   sendData(res, Json{{"incomeExpense", out}});
               }));

    server.Post(collection,
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    if (!access.canWrite("i"))
                        throw forbidden();
                    const Json body = parseBody(req);
                    IncomeExpenseRecord e;
                    readEntry(ctx.state, access.fund.id, requireObject(body, "incomeExpense"), e);
                    e.id = ctx.state.nextId("incomeExpense");
                    e.fundId = access.fund.id;
                    e.audit = createdNow(auth.user.id);
                    ctx.state.ledger.put(e);
                    sendData(res, Json{{"incomeExpense", entryJson(e)}}, 201);
                }));

    server.Put(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   IncomeExpenseRecord& e =
                       entryIn(ctx.state, access.fund.id, pathId(req, 2, kEntryNotFound));
                   if (!access.canWrite("i"))
                       throw forbidden();
                   const Json body = parseBody(req);
                   IncomeExpenseRecord updated = e;
                   readEntry(ctx.state, access.fund.id, requireObject(body, "incomeExpense"), updated);
                   touch(updated.audit, auth.user.id);
                   ctx.state.ledger.put(updated);
                   sendData(res, Json::object());
               }));

    server.Delete(
        collection + R"(/(\d+))",
        authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
            const IncomeExpenseRecord& e = entryIn(ctx.state, access.fund.id, pathId(req, 2, kEntryNotFound));
            if (!access.canWrite("i"))
                throw forbidden();
            if (e.loanId)
                throw HttpError(422, "کارمزد وام از طریق وام حذف می‌شود.");
            ctx.state.ledger.eraseIncomeExpense(e.id);
            sendData(res, Json::object());
        }));
}

// ---- transfers ----

Json transferJson(const TransferRecord& t) {
    Json out{{"id", t.id},
             {"fundAccountFromID", t.fromAccountId},
             {"fundAccountToID", t.toAccountId},
             {"amount", t.amount},
             {"date", t.date}};
    writeOptional(out, "trackingCode", t.trackingCode);
    writeOptional(out, "description", t.description);
    writeLedgerAudit(out, t.audit);
    return out;
}

Json transferRow(const ServerState& state, const TransferRecord& t) {
    Json out = transferJson(t);
    out["fundAccountFrom"] = accountRef(state, t.fromAccountId);
    out["fundAccountTo"] = accountRef(state, t.toAccountId);
    return out;
}

bool transferMatches(const Json& f, const TransferRecord& t) {
    return idMatches(f, "id", t.id) && idListed(f, "fundAccountFromID", t.fromAccountId) &&
           idListed(f, "fundAccountToID", t.toAccountId) && amountInRange(f, "amount", t.amount) &&
           dateInRange(f, "date", t.date) && textMatches(f, "trackingCode", t.trackingCode);
}

std::vector<const TransferRecord*> transfersOf(const ServerState& state, std::int64_t fundId,
                                               const Json& filters) {
    std::vector<const TransferRecord*> out;
    for (const auto& [id, t] : state.ledger.transfers)
        if (t.fundId == fundId && transferMatches(filters, t))
            out.push_back(&t);
    return out;
}

void readTransfer(const ServerState& state, std::int64_t fundId, const Json& in, TransferRecord& t) {
    t.fromAccountId = accountOfFund(state, fundId, in, "fundAccountFromID");
    t.toAccountId = accountOfFund(state, fundId, in, "fundAccountToID");
    if (t.fromAccountId == t.toAccountId)
        throw HttpError(422, "حساب مبدأ و مقصد یکسان است.", Json{{"field", "fundAccountToID"}});
    t.amount = requireAmount(in);
    t.date = requireDate(in, "date");
    t.trackingCode = optString(in, "trackingCode");
    t.description = optString(in, "description");
}

TransferRecord& transferIn(ServerState& state, std::int64_t fundId, std::int64_t id) {
    auto it = state.ledger.transfers.find(id);
    if (it == state.ledger.transfers.end() || it->second.fundId != fundId)
        throw notFound(kTransferNotFound);
    return it->second;
}

void registerTransfers(httplib::Server& server, Context& ctx) {
    const std::string collection = R"(/v1/fund/(\d+)/transfer)";

    server.Get(collection,
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const Json filters = queryFilters(req);
                   const auto matches = [&](const TransferRecord& t) { return transferMatches(filters, t); };
                   const auto row = [&](const TransferRecord& t) { return transferRow(ctx.state, t); };
                   sendData(res, seekPage(ctx.state.ledger.transferOrder, ctx.state.ledger.transfers,
                                          access.fund.id, seekOf(req, PageRequest{{"date"}}), matches, row));
               }));

    server.Get(collection + "/statistics",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   std::int64_t count = 0, amount = 0;
                   for (const TransferRecord* t : transfersOf(ctx.state, access.fund.id, queryFilters(req))) {
                       ++count;
                       amount += t->amount;
                   }
                   sendData(res, statisticsOf(count, amount));
               }));

    server.Get(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const TransferRecord& t =
                       transferIn(ctx.state, access.fund.id, pathId(req, 2, kTransferNotFound));
                   Json out = transferJson(t);
                   writeNames(ctx.state, out, t.audit);
                   sendData(res, Json{{"transfer", out}});
               }));

    server.Post(collection,
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                    if (!access.canWrite("t"))
                        throw forbidden();
                    const Json body = parseBody(req);
                    TransferRecord t;
                    readTransfer(ctx.state, access.fund.id, requireObject(body, "transfer"), t);
                    t.id = ctx.state.nextId("transfer");
                    t.fundId = access.fund.id;
                    t.audit = createdNow(auth.user.id);
                    ctx.state.ledger.put(t);
                    sendData(res, Json{{"transfer", transferJson(t)}}, 201);
                }));

    server.Put(collection + R"(/(\d+))",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   TransferRecord& t =
                       transferIn(ctx.state, access.fund.id, pathId(req, 2, kTransferNotFound));
                   if (!access.canWrite("t"))
                       throw forbidden();
                   const Json body = parseBody(req);
                   TransferRecord updated = t;
                   readTransfer(ctx.state, access.fund.id, requireObject(body, "transfer"), updated);
                   touch(updated.audit, auth.user.id);
                   ctx.state.ledger.put(updated);
                   sendData(res, Json::object());
               }));

    server.Delete(collection + R"(/(\d+))",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                      const std::int64_t id =
                          transferIn(ctx.state, access.fund.id, pathId(req, 2, kTransferNotFound)).id;
                      if (!access.canWrite("t"))
                          throw forbidden();
                      ctx.state.ledger.eraseTransfer(id);
                      sendData(res, Json::object());
                  }));
}

} // namespace

void registerLedgerRoutes(httplib::Server& server, Context& ctx) {
    registerDeposits(server, ctx);
    registerIncomeExpenses(server, ctx);
    registerTransfers(server, ctx);
}

} // namespace pelvora::devserver

// The routes of deposits and withdrawals, income and expense, transfers.
#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "fund_collection.h"
#include "ledger_pages.h"
#include "routes.h"

namespace pelvora::devserver {

namespace {
const char kDepositNotFound[] = "واریز یا برداشت یافت نشد.";
const char kEntryNotFound[] = "درآمد یا هزینه یافت نشد.";
const char kTransferNotFound[] = "انتقال یافت نشد.";

// ---- filters ----
// Each filter is read once per request into typed values (400 when malformed); the rows are then tested
// against those.

// The filter's value of the key, or null when it is missing or null.
const Json& filterValue(const Json& filters, const char* key) {
    static const Json none;
    const auto it = filters.find(key);
    return it == filters.end() ? none : *it;
}

// A [from, to] pair whose ends are null or of the checked kind.
const Json& rangeOf(const Json& filters, const char* key, bool (*endOk)(const Json&)) {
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

bool isWholeNumber(const Json& v) {
    return v.is_number_integer();
}

std::optional<std::string> endText(const Json& end) {
    return end.is_null() ? std::nullopt : std::optional(end.get<std::string>());
}

// A date text against an end: a plain-date end compares the value's day only.
int compareDate(const std::string& value, const std::string& end) {
    const std::string_view left =
        end.size() == 10 ? std::string_view(value).substr(0, 10) : std::string_view(value);
    return left.compare(end);
}

std::optional<SortTextRange> dateFilter(const Json& filters, const char* key) {
    const Json& range = rangeOf(filters, key, isDateText);
    if (range.is_null())
        return std::nullopt;
    return SortTextRange{endText(range[0]), endText(range[1])};
}

bool inDates(const std::optional<SortTextRange>& range, const std::string& value) {
    if (!range)
        return true;
    if (range->from && compareDate(value, *range->from) < 0)
        return false;
    return !range->to || compareDate(value, *range->to) <= 0;
}

struct AmountBounds {
    std::optional<std::int64_t> from, to;
};

std::optional<std::int64_t> amountEnd(const Json& v) {
    return v.is_null() ? std::nullopt : std::optional(v.get<std::int64_t>());
}

std::optional<AmountBounds> amountFilter(const Json& filters, const char* key) {
    const Json& range = rangeOf(filters, key, isWholeNumber);
    if (range.is_null())
        return std::nullopt;
    return AmountBounds{amountEnd(range[0]), amountEnd(range[1])};
}

bool inAmounts(const std::optional<AmountBounds>& range, std::int64_t value) {
    return !range || ((!range->from || value >= *range->from) && (!range->to || value <= *range->to));
}

// The filter's value of the key: none when it is missing or null, 400 when it is not of the kind.
template <typename Value>
std::optional<Value> valueFilter(const Json& filters, const char* key, bool (*ofKind)(const Json&)) {
    const Json& value = filterValue(filters, key);
    if (value.is_null())
        return std::nullopt;
    if (!ofKind(value))
        throw badFilter(key);
    return value.get<Value>();
}

std::optional<std::int64_t> idFilter(const Json& filters, const char* key) {
    return valueFilter<std::int64_t>(filters, key, isWholeNumber);
}

// A list of ids, sorted.
std::optional<std::vector<std::int64_t>> idListFilter(const Json& filters, const char* key) {
    const Json& list = filterValue(filters, key);
    if (list.is_null())
        return std::nullopt;
    if (!list.is_array())
        throw badFilter(key);
    std::vector<std::int64_t> ids;
    for (const Json& v : list) {
        if (!v.is_number_integer())
            throw badFilter(key);
        ids.push_back(v.get<std::int64_t>());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool listed(const std::optional<std::vector<std::int64_t>>& ids, std::int64_t id) {
    return !ids || std::binary_search(ids->begin(), ids->end(), id);
}

bool isText(const Json& v) {
    return v.is_string();
}

std::optional<std::string> textFilter(const Json& filters, const char* key) {
    return valueFilter<std::string>(filters, key, isText);
}

bool sameText(const std::optional<std::string>& wanted, const std::optional<std::string>& text) {
    return !wanted || (text && *text == *wanted);
}

std::int64_t absolute(std::int64_t v) {
    return v < 0 ? -v : v;
}

// The records of a fund that the filter's id, tracking code or amount range names, when that is at most
// kFoundAtMost records; else none, and the list is walked in its order.
constexpr std::size_t kFoundAtMost = 2000;

template <typename Record>
std::optional<std::vector<const Record*>>
foundRecords(const std::map<std::int64_t, Record>& records, const LedgerIndex<Record>& index,
             std::int64_t fundId, const std::optional<std::int64_t>& id,
             const std::optional<std::string>& code, const std::optional<AmountBounds>& amount) {
    std::vector<const Record*> out;
    if (id) {
        if (const auto it = records.find(*id); it != records.end() && it->second.fundId == fundId)
            out.push_back(&it->second);
        return out;
    }
    if (code) {
        for (auto it = index.byCode.lower_bound(LedgerCodeKey{fundId, *code, 0});
             it != index.byCode.end() && std::get<0>(*it) == fundId && std::get<1>(*it) == *code; ++it)
            out.push_back(&records.at(std::get<2>(*it)));
        return out;
    }
    if (amount) {
        const std::int64_t from = amount->from.value_or(0);
        const std::int64_t to = amount->to.value_or(std::numeric_limits<std::int64_t>::max());
        for (auto it = index.byAmount.lower_bound(LedgerAmountKey{fundId, from, 0});
             it != index.byAmount.end() && std::get<0>(*it) == fundId && std::get<1>(*it) <= to; ++it) {
            if (out.size() == kFoundAtMost)
                return std::nullopt;
            out.push_back(&records.at(std::get<2>(*it)));
        }
        return out;
    }
    return std::nullopt;
}

// The member and the members they lead, sorted.
std::vector<std::int64_t> groupOf(const ServerState& state, std::int64_t leaderId) {
    std::vector<std::int64_t> ids{leaderId};
    for (const auto& [id, m] : state.members)
        if (m.leaderId == leaderId)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Where the rows of a list in its fund's order of dates come from: none without read access to the section,
// the few records a look-up of the query finds, or the fund's order; between the query's dates.
template <typename Query, typename Record>
LedgerSource<Record> datedSource(const Query& query, const std::map<std::int64_t, Record>& records,
                                 const LedgerIndex<Record>& index, std::int64_t fundId) {
    LedgerSource<Record> out;
    if (!query.readable) {
        out.found.emplace();
        return out;
    }
    if (query.date)
        out.range = *query.date;
    out.found = foundRecords(records, index, fundId, query.id, query.trackingCode, query.amount);
    if (!out.found)
        out.orders.emplace_back(&index.order, fundId);
    return out;
}

template <typename Record> const std::string& dateOf(const Record& r) {
    return r.date;
}

// ---- shared wire parts ----

void writeOptional(Json& out, const char* key, const std::optional<std::string>& value) {
    if (value)
        out[key] = *value;
}

// "creator" always (a removed user as empty names), "updater" when there is one.
void writeNames(const ServerState& state, Json& out, const Audit& audit) {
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

// The fields a dated ledger record reads last: its amount, date, tracking code and description.
template <typename Record> void readDatedFields(const Json& in, Record& r) {
    r.amount = requireAmount(in);
    r.date = requireDate(in, "date");
    r.trackingCode = optString(in, "trackingCode");
    r.description = optString(in, "description");
}

bool memberOfFund(const ServerState& state, std::int64_t fundId, std::int64_t memberId) {
    const auto it = state.members.find(memberId);
    return it != state.members.end() && it->second.fundId == fundId;
}

Json statisticsOf(std::int64_t count, std::int64_t amount) {
    return Json{{"statistics", Json{{"count", count}, {"amount", amount}}}};
}

// A ledger collection: its records, the object its bodies and replies hold them under, the sort of its list
// with the text a record sorts by, its list row, one record's fields, the reading of a body's fields, and
// what the reply of one record adds after the names of its creator and updater.
template <typename Record> struct LedgerCollection {
    using SortText = const std::string& (*)(const Record& record);
    using Writer = Json (*)(const ServerState& state, const Record& record);
    using Reader = void (*)(const ServerState& state, std::int64_t fundId, const Json& in, Record& record);
    using Details = void (*)(const ServerState& state, const Record& record, Json& out);

    LedgerCollection(FundCollection<Record> records, const char* key, const char* sortKey, SortText sortText,
                     Writer row, Writer fields, Reader read, Details details = nullptr)
        : records(std::move(records)), key(key), sortKey(sortKey), sortText(sortText), row(row),
          fields(fields), read(read), details(details) {}

    FundCollection<Record> records;
    const char* key; // "transfer"; also the kind of its ids
    const char* sortKey;
    SortText sortText;
    Writer row;
    Writer fields;
    Reader read;
    Details details;
};

// The fields of a record whose writer needs nothing of the state.
template <typename Record, Json (*Write)(const Record&)> Json fieldsOf(const ServerState&, const Record& r) {
    return Write(r);
}

// The routes a ledger collection shares: the list and its statistics over its Query (the filter read once,
// the rows it matches and where they come from), one record with the names of its creator and updater,
// and the update. The routes that remain are the caller's to add.
template <typename Query, typename Record>
CollectionRoutes<Record> registerLedgerCollection(httplib::Server& server, Context& ctx,
                                                  const LedgerCollection<Record>& c) {
    CollectionRoutes<Record> routes(server, ctx, c.records);
    routes.list([c](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const Query query(state, access, queryFilters(req));
        return ledgerPage(
            query.source(state, access.fund.id), seekOf(req, PageRequest{{c.sortKey}}), c.sortText,
            [&](const Record& r) { return query.matches(r); },
            [&](const Record& r) { return c.row(state, r); });
    });
    routes.statistics([c](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const Query query(state, access, queryFilters(req));
        std::int64_t count = 0, amount = 0;
        eachLedgerRow(
            query.source(state, access.fund.id), c.sortText,
            [&](const Record& r) { return query.matches(r); },
            [&](const Record& r) {
                ++count;
                amount += r.amount;
            });
        return statisticsOf(count, amount);
    });
    routes.read([c](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Record& r) {
        Json out = c.fields(state, r);
        writeNames(state, out, r.audit);
        if (c.details)
            c.details(state, r, out);
        return Json{{c.key, out}};
    });
    routes.update(
        [c](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, Record& r) {
            const Json body = parseBody(req);
            Record updated = r;
            c.read(state, access.fund.id, requireObject(body, c.key), updated);
            touch(updated.audit, auth.user.id);
            state.ledger.put(updated);
            return Json::object();
        });
    return routes;
}

// The create of a ledger collection whose body holds one record: answered with its fields.
template <typename Record>
void registerLedgerCreate(CollectionRoutes<Record>& routes, const LedgerCollection<Record>& c) {
    routes.create([c](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        Record r;
        c.read(state, access.fund.id, requireObject(body, c.key), r);
        r.id = state.nextId(c.key);
        r.fundId = access.fund.id;
        r.audit = createdAudit(auth.user.id);
        state.ledger.put(r);
        return Json{{c.key, c.fields(state, r)}};
    });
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
    writeAudit(out, d.audit);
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

// The members whose rows the filter's "member" selects (the member; with its own id as leaderID its group;
// with another leaderID the member only while that member leads it), sorted; none for every member.
std::optional<std::vector<std::int64_t>> depositMembers(const ServerState& state, const Json& filters) {
    const Json& member = filterValue(filters, "member");
    if (member.is_null())
        return std::nullopt;
    if (!member.is_object() || !member.contains("id") || !member["id"].is_number_integer())
        throw badFilter("member");
    const std::int64_t m = member["id"].get<std::int64_t>();
    const Json& leader = member.contains("leaderID") ? member["leaderID"] : Json();
    if (leader.is_null())
        return std::vector<std::int64_t>{m};
    if (!leader.is_number_integer())
        throw badFilter("member");
    const std::int64_t l = leader.get<std::int64_t>();
    if (l == m)
        return groupOf(state, m);
    return leaderOf(state, m) == l ? std::vector<std::int64_t>{m} : std::vector<std::int64_t>{};
}

// A deposit list's filter, read once, with the members the caller may see.
struct DepositQuery {
    std::optional<std::int64_t> id;
    std::optional<std::vector<std::int64_t>> accounts;
    std::optional<std::vector<std::int64_t>> members; // the filter's and the caller's group, intersected
    std::optional<AmountBounds> amount;
    std::optional<bool> withdrawal;
    std::optional<SortTextRange> paymentDate;
    std::optional<SortTextRange> months;
    std::optional<std::string> trackingCode;

    DepositQuery(const ServerState& state, const FundAccess& access, const Json& f) {
        const Json& w = filterValue(f, "withdrawal");
        if (!w.is_null() && !w.is_boolean())
            throw badFilter("withdrawal");
        if (w.is_boolean())
            withdrawal = w.get<bool>();
        id = idFilter(f, "id");
        accounts = idListFilter(f, "fundAccountID");
        members = depositMembers(state, f);
        amount = amountFilter(f, "amount");
        paymentDate = dateFilter(f, "paymentDate");
        months = dateFilter(f, "forDate");
        trackingCode = textFilter(f, "trackingCode");
        // Without read access to the section, the caller sees the rows of their own group.
        if (!access.canRead("d")) {
            const std::vector<std::int64_t> group = groupOf(state, access.member.id);
            if (!members) {
                members = group;
            } else {
                std::vector<std::int64_t> both;
                std::set_intersection(members->begin(), members->end(), group.begin(), group.end(),
                                      std::back_inserter(both));
                members = both;
            }
        }
    }

    // The row's months meet the filter's: its last month is not before the from month, its first not after
    // the to month. Months travel as the date of their first day, so the dates are compared.
    bool monthsMatch(const DepositRecord& d) const {
        if (!months)
            return true;
        if (!d.forDate)
            return false;
        if (months->from && compareDate(d.forDate->second, months->from->substr(0, 10)) < 0)
            return false;
        return !months->to || compareDate(d.forDate->first, months->to->substr(0, 10)) <= 0;
    }

    bool matches(const DepositRecord& d) const {
        if (withdrawal && (*withdrawal ? d.amount > 0 : d.amount < 0))
            return false;
        return (!id || d.id == *id) && listed(accounts, d.fundAccountId) && listed(members, d.memberId) &&
               inAmounts(amount, absolute(d.amount)) && inDates(paymentDate, d.paymentDate) &&
               monthsMatch(d) && sameText(trackingCode, d.trackingCode);
    }

    // The orders of the months whose deposits may meet the filter's months: a first month not after the
    // range's end, and some last month not before its start.
    void addMonthOrders(const LedgerState& ledger, std::int64_t fundId,
                        LedgerSource<DepositRecord>& out) const {
        const std::string start = months->from ? months->from->substr(0, 10) : std::string();
        const std::string end = months->to ? months->to->substr(0, 10) + '\xff' : std::string();
        for (auto it = ledger.depositMonths.lower_bound({fundId, std::string()});
             it != ledger.depositMonths.end() && it->first.first == fundId; ++it) {
            if (months->to && it->first.second > end)
                break;
            const auto& lastMonths = it->second.lastMonths;
            if (!lastMonths.empty() && (!months->from || *lastMonths.rbegin() >= start))
                out.orders.emplace_back(&ledger.depositsByMonth, it->second.owner);
        }
    }

    // Where the rows come from: a look-up's few records, the orders of the members, of the months paid for or
    // of the accounts, the withdrawals alone, or the fund's order; between the payment dates.
    LedgerSource<DepositRecord> source(const ServerState& state, std::int64_t fundId) const {
        const LedgerState& ledger = state.ledger;
        LedgerSource<DepositRecord> out;
        if (paymentDate)
            out.range = *paymentDate;
        out.found = foundRecords(ledger.deposits, ledger.depositIndex, fundId, id, trackingCode, amount);
        if (out.found)
            return out;
        if (members) {
            for (const std::int64_t m : *members)
                out.orders.emplace_back(&ledger.depositsByMember, m);
        } else if (months) {
            addMonthOrders(ledger, fundId, out);
        } else if (accounts) {
            for (const std::int64_t a : *accounts)
                out.orders.emplace_back(&ledger.depositsByAccount, a);
        } else if (withdrawal == true) {
            out.orders.emplace_back(&ledger.withdrawalOrder, fundId);
        } else {
            out.orders.emplace_back(&ledger.depositIndex.order, fundId);
        }
        return out;
    }
};

const std::string& paymentDateOf(const DepositRecord& d) {
    return d.paymentDate;
}

// A deposit opens to a reader of the section and to the members of the row's group.
Sight depositSight(const ServerState& state, const FundAccess& access, const Auth&, const DepositRecord& d) {
    return access.canRead("d") || inCallersGroup(state, access, d.memberId) ? Sight::shown : Sight::refused;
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

// A deposit changed: its fields, and the member when the body names one.
void readDepositChange(const ServerState& state, std::int64_t fundId, const Json& in, DepositRecord& d) {
    readDeposit(state, fundId, in, d);
    if (const auto memberId = optInt(in, "memberID")) {
        if (!memberOfFund(state, fundId, *memberId))
            throw HttpError(422, "عضو انتخاب‌شده یافت نشد.",
                            Json{{"field", "memberID"}});
        d.memberId = *memberId;
    }
}

const LedgerCollection<DepositRecord> kDeposits(
    FundCollection<DepositRecord>{"deposit", "d", kDepositNotFound,
                                  recordsIn<&ServerState::ledger, &LedgerState::deposits>, depositSight},
    "deposit", "paymentDate", paymentDateOf, depositRow, depositJson, readDepositChange);

// One deposit per listed member.
Json createDeposits(const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
    const Json body = parseBody(req);
    const Json& in = requireObject(body, "deposit");
    if (body.contains("request") && !body["request"].is_null() &&
        !(body["request"].is_object() && optInt(body["request"], "id")))
        throw invalidField("request");
    DepositRecord d;
    readDeposit(state, access.fund.id, in, d);
    const Json& memberIds = in.contains("memberIDs") ? in["memberIDs"] : Json();
    if (!memberIds.is_array() || memberIds.empty())
        throw HttpError(422, "عضو را انتخاب کنید.", Json{{"field", "memberIDs"}});
    for (const Json& m : memberIds)
        if (!m.is_number_integer() || !memberOfFund(state, access.fund.id, m.get<std::int64_t>()))
            throw HttpError(422, "عضو انتخاب‌شده یافت نشد.",
                            Json{{"field", "memberIDs"}});
    approveRequestOfBody(state, access.fund.id, body, auth.user.id);
    d.fundId = access.fund.id;
    d.audit = createdAudit(auth.user.id);
    Json ids = Json::array();
    for (const Json& m : memberIds) {
        d.id = state.nextId("deposit");
        d.memberId = m.get<std::int64_t>();
        state.ledger.put(d);
        ids.push_back(d.id);
    }
    if (ids.size() == 1)
        return Json{{"deposit", depositJson(state, d)}};
    return Json{{"depositIDs", ids}};
}

Json removeDeposit(const httplib::Request&, ServerState& state, FundAccess&, Auth&, DepositRecord& d) {
    state.ledger.eraseDeposit(d.id);
    return Json::object();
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
    writeAudit(out, e.audit);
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

// An income and expense list's filter, read once. Without read access to the section nothing is listed.
struct EntryQuery {
    bool readable = true;
    std::optional<std::int64_t> id;
    std::optional<std::vector<std::int64_t>> accounts;
    std::optional<std::vector<std::string>> types; // "کارمزد وام", "i" (untyped income), "e" (expense)
    std::optional<std::string> title;              // a LIKE pattern
    std::optional<AmountBounds> amount;
    std::optional<SortTextRange> date;
    std::optional<std::string> trackingCode;

    EntryQuery(const ServerState&, const FundAccess& access, const Json& f) : readable(access.canRead("i")) {
        id = idFilter(f, "id");
        accounts = idListFilter(f, "fundAccountID");
        if (const Json& t = filterValue(f, "type"); !t.is_null()) {
            if (!t.is_array())
                throw badFilter("type");
            types.emplace();
            for (const Json& v : t) {
                if (!v.is_string())
                    throw badFilter("type");
                types->push_back(v.get<std::string>());
            }
        }
        title = textFilter(f, "title");
        amount = amountFilter(f, "amount");
        date = dateFilter(f, "date");
        trackingCode = textFilter(f, "trackingCode");
    }

    // An untyped 0 passes any set of types.
    bool typeMatches(const IncomeExpenseRecord& e) const {
        if (!types)
            return true;
        std::string kind;
        if (e.type == kLoanFeeType)
            kind = kLoanFeeType;
        else if (!e.type && e.amount > 0)
            kind = "i";
        else if (e.amount < 0)
            kind = "e";
        else
            return true;
        return std::find(types->begin(), types->end(), kind) != types->end();
    }

    bool matches(const IncomeExpenseRecord& e) const {
        return (!id || e.id == *id) && listed(accounts, e.fundAccountId) && typeMatches(e) &&
               (!title || (e.title && likeMatch(*e.title, *title))) &&
               inAmounts(amount, absolute(e.amount)) && inDates(date, e.date) &&
               sameText(trackingCode, e.trackingCode);
    }

    LedgerSource<IncomeExpenseRecord> source(const ServerState& state, std::int64_t fundId) const {
        return datedSource(*this, state.ledger.incomeExpenses, state.ledger.incomeExpenseIndex, fundId);
    }
};

void readEntry(const ServerState& state, std::int64_t fundId, const Json& in, IncomeExpenseRecord& e) {
    e.fundAccountId = accountOfFund(state, fundId, in, "fundAccountID");
    e.type = optString(in, "type");
    if (e.type && *e.type != kLoanFeeType)
        throw invalidField("type");
    e.title = optString(in, "title");
    readDatedFields(in, e);
}

// A loan fee's loan.
void entryLoan(const ServerState& state, const IncomeExpenseRecord& e, Json& out) {
    const Json loan = loanRef(state, e);
    if (!loan.is_null())
        out["loan"] = loan;
}

const LedgerCollection<IncomeExpenseRecord> kIncomeExpenses(
    FundCollection<IncomeExpenseRecord>{"incomeexpense", "i", kEntryNotFound,
                                        recordsIn<&ServerState::ledger, &LedgerState::incomeExpenses>},
    "incomeExpense", "date", dateOf<IncomeExpenseRecord>, entryRow, fieldsOf<IncomeExpenseRecord, entryJson>,
    readEntry, entryLoan);

Json removeEntry(const httplib::Request&, ServerState& state, FundAccess&, Auth&, IncomeExpenseRecord& e) {
    if (e.loanId)
        throw HttpError(422, "کارمزد وام از طریق وام حذف می‌شود.");
    state.ledger.eraseIncomeExpense(e.id);
    return Json::object();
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
    writeAudit(out, t.audit);
    return out;
}

Json transferRow(const ServerState& state, const TransferRecord& t) {
    Json out = transferJson(t);
    out["fundAccountFrom"] = accountRef(state, t.fromAccountId);
    out["fundAccountTo"] = accountRef(state, t.toAccountId);
    return out;
}

// A transfer list's filter, read once. Without read access to the section nothing is listed.
struct TransferQuery {
    bool readable = true;
    std::optional<std::int64_t> id;
    std::optional<std::vector<std::int64_t>> from, to;
    std::optional<AmountBounds> amount;
    std::optional<SortTextRange> date;
    std::optional<std::string> trackingCode;

    TransferQuery(const ServerState&, const FundAccess& access, const Json& f)
        : readable(access.canRead("t")) {
        id = idFilter(f, "id");
        from = idListFilter(f, "fundAccountFromID");
        to = idListFilter(f, "fundAccountToID");
        amount = amountFilter(f, "amount");
        date = dateFilter(f, "date");
        trackingCode = textFilter(f, "trackingCode");
    }

    bool matches(const TransferRecord& t) const {
        return (!id || t.id == *id) && listed(from, t.fromAccountId) && listed(to, t.toAccountId) &&
               inAmounts(amount, t.amount) && inDates(date, t.date) && sameText(trackingCode, t.trackingCode);
    }

    LedgerSource<TransferRecord> source(const ServerState& state, std::int64_t fundId) const {
        return datedSource(*this, state.ledger.transfers, state.ledger.transferIndex, fundId);
    }
};

void readTransfer(const ServerState& state, std::int64_t fundId, const Json& in, TransferRecord& t) {
    t.fromAccountId = accountOfFund(state, fundId, in, "fundAccountFromID");
    t.toAccountId = accountOfFund(state, fundId, in, "fundAccountToID");
    if (t.fromAccountId == t.toAccountId)
        throw HttpError(422, "حساب مبدأ و مقصد یکسان است.", Json{{"field", "fundAccountToID"}});
    readDatedFields(in, t);
}

const LedgerCollection<TransferRecord>
    kTransfers(FundCollection<TransferRecord>{"transfer", "t", kTransferNotFound,
                                              recordsIn<&ServerState::ledger, &LedgerState::transfers>},
               "transfer", "date", dateOf<TransferRecord>, transferRow,
               fieldsOf<TransferRecord, transferJson>, readTransfer);

Json removeTransfer(const httplib::Request&, ServerState& state, FundAccess&, Auth&, TransferRecord& t) {
    state.ledger.eraseTransfer(t.id);
    return Json::object();
}

} // namespace

void registerLedgerRoutes(httplib::Server& server, Context& ctx) {
    CollectionRoutes<DepositRecord> deposits = registerLedgerCollection<DepositQuery>(server, ctx, kDeposits);
    deposits.create(createDeposits);
    deposits.remove(removeDeposit);
    CollectionRoutes<IncomeExpenseRecord> entries =
        registerLedgerCollection<EntryQuery>(server, ctx, kIncomeExpenses);
    registerLedgerCreate(entries, kIncomeExpenses);
    entries.remove(removeEntry);
    CollectionRoutes<TransferRecord> transfers =
        registerLedgerCollection<TransferQuery>(server, ctx, kTransfers);
    registerLedgerCreate(transfers, kTransfers);
    transfers.remove(removeTransfer);
}

} // namespace pelvora::devserver

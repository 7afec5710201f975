// The queue of loan turns.
#include "fund_collection.h"
#include "loan_book.h"

#include <algorithm>
#include <tuple>

namespace pelvora::devserver {

namespace {

// Serves a fund's queue of loan turns over HTTP, working on the records in state.loans.turns.
// Requests reach the handlers through CollectionRoutes built on kTurns, which carries the path,
// the right and the sight rule. The list and the count both go through selectTurns, so they agree
// on which turns a caller gets. Create and full update share readTurn, which checks a whole body
// before it writes to the turn. The status route takes a shorter way: it derives the status from
// the loan it is given.
const char kTurnNotFound[] = "نوبت وام یافت نشد.";

// A turn opens to a reader of the queue and to the members of the member's group.
Sight turnSight(const ServerState& state, const FundAccess& access, const Auth&, const LoanTurn& t) {
    // selectTurns applies this same condition to lists. Change the two together, or a list will
    // show turns that a direct read refuses, or hide turns that it allows.
    return access.canRead("u") || inCallersGroup(state, access, t.memberId) ? Sight::shown : Sight::refused;
}

const FundCollection<LoanTurn> kTurns{"loan/turn", "u", kTurnNotFound,
                                      recordsIn<&ServerState::loans, &LoanState::turns>, turnSight};

// A filter key that is absent puts no condition on the turn. Once "loanID" is present, a turn
// without a loan fails the match.
bool turnMatches(const ServerState& state, const LoanTurn& t, const Json& f) {
    return sameId(f, "id", t.id) &&
           (!f.contains("member") || f["member"].is_null() ||
            matchesMemberFilter(state, f["member"], t.memberId)) &&
           listedIn(f, "status", t.status) &&
           (!f.contains("loanID") || (t.loanId && f["loanID"] == *t.loanId)) && dateIn(f, "date", t.date);
}

std::vector<const LoanTurn*> selectTurns(const ServerState& state, const FundAccess& access,
                                         const Json& filter) {
    const bool all = access.canRead("u");
    std::vector<const LoanTurn*> out;
    for (const auto& [id, t] : state.loans.turns)
        if (t.fundId == access.fund.id && (all || inCallersGroup(state, access, t.memberId)) &&
            turnMatches(state, t, filter))
            out.push_back(&t);
    // The queue: pending turns first, by (date, dateOrder, id); then every other turn, latest first by the
    // same key.
    const auto key = [](const LoanTurn* t) {
        // The id comes last and is unique, so two turns never compare equal and the order stays
        // the same from one page request to the next.
        return std::make_tuple(tehranMoment(t->date), t->dateOrder, t->id);
    };
    std::sort(out.begin(), out.end(), [&key](const LoanTurn* a, const LoanTurn* b) {
        const bool pa = a->status == kTurnWaiting, pb = b->status == kTurnWaiting;
        if (pa != pb)
            return pa;
        // Waiting turns run forwards and the others backwards. With waiting turns on days 1 and 3
        // and paid ones on days 2 and 5, the order is 1, 3, 5, 2.
        return pa ? key(a) < key(b) : key(b) < key(a);
    });
    return out;
}

// Fills the turn only after the last check has passed, so a throw leaves it untouched. The fund
// comes as a parameter because a turn being created has no fundId yet. The id, fundId and audit
// are left to the caller.
void readTurn(const ServerState& state, std::int64_t fundId, const Json& in, LoanTurn& t) {
    const auto memberId = optInt(in, "memberID");
    // A missing memberID becomes end(), so one test covers no id, an unknown id and, with the
    // fundId check, a member of another fund.
    const auto member = memberId ? state.members.find(*memberId) : state.members.end();
    if (member == state.members.end() || member->second.fundId != fundId)
        throw HttpError(422, "عضو یافت نشد.", Json{{"field", "memberID"}});
    const std::string status = requireText(in, "status");
    if (status != kTurnWaiting && status != kTurnPaid && status != kTurnCancelled)
        throw invalidField("status");
    const auto date = optString(in, "date");
    if (!date || !isApiDate(*date))
        throw invalidField("date");
    const auto dateOrder = optInt(in, "dateOrder");
    if (!dateOrder)
        throw invalidField("dateOrder");
    const auto amount = optInt(in, "amount");
    if (amount && *amount < 0)
        throw invalidField("amount");
    // "loanID" 0 keeps the turn's loan as it is; no key (or null) leaves the turn without one.
    const auto loanId = optInt(in, "loanID");
    if (loanId && *loanId != 0) {
        const auto loan = state.loans.loans.find(*loanId);
        if (loan == state.loans.loans.end() || loan->second.fundId != fundId)
            throw HttpError(422, "وام یافت نشد.", Json{{"field", "loanID"}});
    }
    t.memberId = *memberId;
    t.status = status;
    // For a turn holding loan 7, a sent 0 keeps 7, a sent 9 stores 9, and null clears the loan. On
    // create, 0 leaves the turn without a loan because a fresh turn has none.
    if (!loanId || *loanId != 0)
        t.loanId = loanId;
    t.date = *date;
    t.dateOrder = *dateOrder;
    t.amount = amount;
    t.description = optString(in, "description");
}

} // namespace

void registerLoanTurnRoutes(httplib::Server& server, Context& ctx) {
    CollectionRoutes<LoanTurn> routes(server, ctx, kTurns);

    routes.list([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        return offsetPage(selectTurns(state, access, queryFilters(req)), queryCursor(req), "number",
                          [&](const LoanTurn& t) { return loanTurnRowJson(state, t); });
    });

    routes.statistics([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const auto count = static_cast<std::int64_t>(selectTurns(state, access, queryFilters(req)).size());
        return Json{{"statistics", {{"count", count}}}};
    });

    routes.read([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, LoanTurn& t) {
        Json out = loanTurnJson(t);
        putLoanAudit(out, state, t.audit, true);
        out["member"] = memberRefJson(state, t.memberId);
        if (t.loanId) {
            // When the loan is no longer in the map, the answer carries a null loanID instead of
            // an id that leads nowhere.
            const auto loan = state.loans.loans.find(*t.loanId);
            if (loan != state.loans.loans.end())
                out["loan"] = Json{{"type", loan->second.type}, {"amount", loan->second.amount}};
            else
                out["loanID"] = nullptr;
        }
        return Json{{"loanTurn", out}};
    });

    routes.create([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        LoanTurn t;
        readTurn(state, access.fund.id, requireObject(body, "loanTurn"), t);
        const bool precondition =
            req.has_param("precondition") && req.get_param_value("precondition") == "nonduplicate";
        // The check runs only when the client asks for it with precondition=nonduplicate. Paid and
        // cancelled turns of the member do not count as duplicates.
        if (precondition) {
            // A duplicate: the member already waits for a loan in the queue.
            for (const auto& [id, other] : state.loans.turns)
                if (other.fundId == access.fund.id && other.memberId == t.memberId &&
                    other.status == kTurnWaiting)
                    throw HttpError(412, "برای این عضو نوبت وام در انتظار دیگری ثبت شده است.");
        }
        // Comes after the checks above, so a body refused by them neither approves a request nor
        // uses up an id.
        approveRequestOfBody(state, access.fund.id, body, auth.user.id);
        t.id = state.nextId("loanTurn");
        t.fundId = access.fund.id;
        t.audit = createdAudit(auth.user.id);
        state.loans.turns[t.id] = t;
        return Json{{"loanTurn", {{"id", t.id}}}};
    });

    routes.update(
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, LoanTurn& t) {
            const Json body = parseBody(req);
            // Starting from a copy carries over the id, the fund, the audit and a loan kept by
            // "loanID" 0. The stored turn changes only once readTurn has accepted the body.
            LoanTurn updated = t;
            readTurn(state, access.fund.id, requireObject(body, "loanTurn"), updated);
            touch(updated.audit, auth.user.id);
            t = updated;
            return Json::object();
        });

    routes.onRecord(
        Method::put, "/status", Right::writer,
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, LoanTurn& t) {
            const Json body = parseBody(req);
            const Json& in = requireObject(body, "loanTurn");
            // The key must be there because null has a meaning here: it cancels the turn. A
            // forgotten key must not do the same.
            if (!in.contains("loanID"))
                throw invalidField("loanID");
            const auto loanId = optInt(in, "loanID");
            if (loanId) {
                const auto loan = state.loans.loans.find(*loanId);
                if (loan == state.loans.loans.end() || loan->second.fundId != access.fund.id)
                    throw HttpError(422, "وام یافت نشد.", Json{{"field", "loanID"}});
            }
            t.loanId = loanId;
            // The client sends no status: loanID 12 makes the turn paid with loan 12, and null
            // makes it cancelled without a loan.
            t.status = loanId ? kTurnPaid : kTurnCancelled;
            touch(t.audit, auth.user.id);
            return Json::object();
        });

    routes.remove([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, LoanTurn& t) {
        // The id is copied first because t is the very record that the erase destroys.
        const std::int64_t id = t.id;
        state.loans.turns.erase(id);
        return Json::object();
    });
}

} // namespace pelvora::devserver

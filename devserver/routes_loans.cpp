// The routes of loans, installments and loan turns; this file holds the loans themselves.
#include "fund_collection.h"
#include "loan_book.h"
#include "routes.h"

#include <algorithm>
#include <utility>

namespace pelvora::devserver {

namespace {

// Serves the loans of a fund: lists, totals, details, creation, editing, settlement and removal,
// together with the installments, fee and turns tied to a loan. Create and update first parse the
// body with readLoan and readSchedule, then change the state, and leave the installments to
// applySchedule. A loan's balance is not written by these handlers; figuresOf derives it wherever
// it is needed. Links run between records by id, so removing a loan or its fee also has to clear
// the ids that point to it.
const char kLoanNotFound[] = "وام یافت نشد.";

// A loan opens to a reader of the section and to the members of the borrower's group.
Sight loanSight(const ServerState& state, const FundAccess& access, const Auth&, const Loan& loan) {
    // The same rule is written out in selectLoans and in the route for one member's loans. All
    // three have to change together.
    return access.canRead("l") || inCallersGroup(state, access, loan.memberId) ? Sight::shown
                                                                               : Sight::refused;
}

const FundCollection<Loan> kLoans{"loan", "l", kLoanNotFound,
                                  recordsIn<&ServerState::loans, &LoanState::loans>, loanSight};

// An account of another fund is reported just like one that does not exist. The field name is
// passed in because a loan names two accounts, and the client must learn which one failed.
void checkAccount(const ServerState& state, std::int64_t fundId, std::int64_t accountId, const char* field) {
    const auto it = state.accounts.find(accountId);
    if (it == state.accounts.end() || it->second.fundId != fundId)
        throw HttpError(422, "حساب انتخاب‌شده یافت نشد.", Json{{"field", field}});
}

// The loan's own fields from the body's "loan".
void readLoan(const ServerState& state, std::int64_t fundId, const Json& in, Loan& loan) {
    // Reads the fields first, checks them next and writes to the loan last, so a refused body
    // leaves the loan as it was. The id, fundId, audit and contributionId are not touched, and an
    // update relies on that to carry them over from its copy.
    const auto account = optInt(in, "fundAccountID");
    const auto installmentsAccount = optInt(in, "installmentsFundAccountID");
    const auto memberId = optInt(in, "memberID");
    const std::string type = requireText(in, "type");
    const auto amount = optInt(in, "amount");
    const auto lendingDate = optString(in, "lendingDate");
    if (!account)
        throw invalidField("fundAccountID");
    if (!installmentsAccount)
        throw invalidField("installmentsFundAccountID");
    checkAccount(state, fundId, *account, "fundAccountID");
    checkAccount(state, fundId, *installmentsAccount, "installmentsFundAccountID");
    // No memberID turns into end(), which lets a single test refuse a missing id, an unknown
    // member and a member of another fund.
    const auto member = memberId ? state.members.find(*memberId) : state.members.end();
    if (member == state.members.end() || member->second.fundId != fundId)
        throw HttpError(422, kMemberNotFound, Json{{"field", "memberID"}});
    if (type != kOrdinaryLoan && type != kEmergencyLoan)
        throw HttpError(422, "نوع وام نامعتبر است.", Json{{"field", "type"}});
    // The amount must be above zero, so a loan without installments always has something left for
    // the settlement route to book.
    if (!amount || *amount <= 0)
        throw HttpError(422, "مبلغ وام را وارد کنید.", Json{{"field", "amount"}});
    if (!lendingDate || !isApiDate(*lendingDate))
        throw invalidField("lendingDate");
    loan.fundAccountId = *account;
    loan.installmentsFundAccountId = *installmentsAccount;
    loan.memberId = *memberId;
    loan.type = type;
    loan.amount = *amount;
    loan.lendingDate = *lendingDate;
    // Both texts are optional and are overwritten as sent: an update that leaves them out clears
    // the stored ones.
    loan.trackingCode = optString(in, "trackingCode");
    loan.description = optString(in, "description");
}

// One line of the schedule a client sends, not yet an installment. An id of 0 asks for a new
// installment; another id names an existing one to change.
struct ScheduleEntry {
    std::int64_t id = 0;
    std::int64_t amount = 0;
    std::optional<std::string> dueDate;
};

// The schedule of the body, checked: positive amounts adding up to the loan's amount, plain due dates.
std::optional<std::vector<ScheduleEntry>> readSchedule(const Json& in, std::int64_t loanAmount) {
    // No schedule and an empty schedule differ. Without one the callers skip applySchedule and the
    // installments stay; an empty array goes through it and removes the unpaid ones.
    if (!in.contains("installments") || in["installments"].is_null())
        return std::nullopt;
    if (!in["installments"].is_array())
        throw invalidField("installments");
    std::vector<ScheduleEntry> out;
    std::int64_t sum = 0;
    for (const Json& item : in["installments"]) {
        if (!item.is_object())
            throw invalidField("installments");
        ScheduleEntry e;
        // A missing id is read as 0 and so means a new installment.
        e.id = optInt(item, "id").value_or(0);
        const auto amount = optInt(item, "amount");
        if (!amount || *amount < 0)
            throw HttpError(422, "مبلغ قسط نامعتبر است.", Json{{"field", "installments"}});
        e.amount = *amount;
        e.dueDate = optString(item, "dueDate");
        if (e.dueDate && !isApiDate(*e.dueDate))
            throw invalidField("installments");
        sum += e.amount;
        out.push_back(e);
    }
    // Entries of 400 and 600 fit a loan of 1000, while 400 and 500 are refused. An empty schedule
    // skips this test, since its sum of 0 could never equal a positive loan amount.
    if (!out.empty() && sum != loanAmount)
        throw HttpError(422, "جمع مبالغ اقساط با مبلغ وام برابر نیست.", Json{{"field", "installments"}});
    return out;
}

// 434 when the schedule sent was built from installments that have changed since: it names one that is
// gone or belongs to another loan.
void checkScheduleCurrent(const ServerState& state, const Loan& loan,
                          const std::vector<ScheduleEntry>& schedule) {
    // Only reads, and runs in an update before the loan is changed, so an outdated schedule is
    // turned away before applySchedule starts editing installments one by one.
    for (const ScheduleEntry& e : schedule) {
        // New entries have no installment to find, so id 0 is left out of the lookup and never
        // causes a 434.
        const auto it = e.id == 0 ? state.loans.installments.end() : state.loans.installments.find(e.id);
        if (e.id != 0 && (it == state.loans.installments.end() || it->second.loanId != loan.id))
            throw HttpError(434, "اقساط این وام در این فاصله تغییر کرده است.",
                            Json{{"field", "installments"}});
    }
}

// Replaces the loan's schedule: kept installments (by id) take the new amount and due date, new ones are
// added, and unpaid ones left out are removed. Paid installments are never removed.
void applySchedule(ServerState& state, const Loan& loan, const std::vector<ScheduleEntry>& schedule,
                   std::int64_t userId) {
    // Ids that must survive the removal at the end. Say the loan has 11 (paid), 12 and 13, and the
    // schedule names 12 plus a new entry that becomes 14. Then kept is 12 and 14, 13 is removed,
    // and 11 stays because it is paid.
    std::vector<std::int64_t> kept;
    for (const ScheduleEntry& e : schedule) {
        if (e.id != 0) {
            auto it = state.loans.installments.find(e.id);
            // On create the loan starts with no installments, so an entry that names an existing
            // installment ends here with a 422.
            if (it == state.loans.installments.end() || it->second.loanId != loan.id)
                throw HttpError(422, "قسط یافت نشد.", Json{{"field", "installments"}});
            it->second.amount = e.amount;
            it->second.dueDate = e.dueDate;
            touch(it->second.audit, userId);
            kept.push_back(e.id);
            continue;
        }
        Installment i;
        i.id = state.nextId("installment");
        i.fundId = loan.fundId;
        i.loanId = loan.id;
        i.amount = e.amount;
        i.dueDate = e.dueDate;
        i.audit = createdAudit(userId);
        // Installments go in through addInstallment, not straight into the map, so that the index
        // by loan which scheduleOf depends on stays in step.
        state.loans.addInstallment(i);
        // The new id has to be recorded too. The installment is unpaid and already belongs to the
        // loan, so the loop below would otherwise drop it again.
        kept.push_back(i.id);
    }
    std::vector<std::int64_t> dropped;
    for (const Installment* i : scheduleOf(std::as_const(state), loan.id))
        if (!i->paymentDate && std::find(kept.begin(), kept.end(), i->id) == kept.end())
            dropped.push_back(i->id);
    for (std::int64_t id : dropped)
        state.loans.removeInstallment(id);
}

bool loanMatches(const ServerState& state, const Loan& loan, const Json& f) {
    // The balance and the last dates are worked out from the loan's installments for this call, so
    // the filters on them follow the current schedule.
    const LoanFigures fig = figuresOf(state, loan);
    // The payment date filter sees a date only when the balance is 0. For a loan still owing, the
    // last payment is not a settlement and is passed as no date.
    return sameId(f, "id", loan.id) && listedIn(f, "fundAccountID", loan.fundAccountId) &&
           (!f.contains("member") || matchesMemberFilter(state, f["member"], loan.memberId)) &&
           listedIn(f, "type", loan.type) && numberIn(f, "amount", loan.amount) &&
           numberIn(f, "balance", fig.balance) && dateIn(f, "lendingDate", loan.lendingDate) &&
           dateIn(f, "lastInstallmentDueDate", fig.lastDueDate) &&
           dateIn(f, "lastInstallmentPaymentDate", fig.balance == 0 ? fig.lastPaymentDate : std::nullopt) &&
           sameTrackingCode(f, loan.trackingCode);
}

// The loans of the fund that the caller may read and the filter selects.
std::vector<const Loan*> selectLoans(const ServerState& state, const FundAccess& access, const Json& filter) {
    // Asked once before the loop, as the answer does not depend on the loan. Only callers without
    // the right need the group test for each loan.
    const bool all = access.canRead("l");
    std::vector<const Loan*> out;
    for (const auto& [id, loan] : state.loans.loans)
        if (loan.fundId == access.fund.id && (all || inCallersGroup(state, access, loan.memberId)) &&
            loanMatches(state, loan, filter))
            out.push_back(&loan);
    return out;
}

// Ties a turn to the loan just created for it. The lookup comes first, so an unknown turn or one
// of another fund throws before anything is written. Removing the loan undoes the link.
void markTurnPaid(ServerState& state, std::int64_t fundId, std::int64_t turnId, std::int64_t loanId,
                  std::int64_t userId) {
    auto it = state.loans.turns.find(turnId);
    if (it == state.loans.turns.end() || it->second.fundId != fundId)
        throw HttpError(422, "نوبت وام یافت نشد.", Json{{"field", "loanTurn"}});
    it->second.status = kTurnPaid;
    it->second.loanId = loanId;
    touch(it->second.audit, userId);
}

} // namespace

// The one call that sets up all three groups of routes. The server and ctx are passed on by
// reference, and the member route below keeps a reference to ctx in its handler, so ctx must
// outlive the server's use of it.
void registerLoanRoutes(httplib::Server& server, Context& ctx) {
    registerLoanResourceRoutes(server, ctx);
    registerInstallmentRoutes(server, ctx);
    registerLoanTurnRoutes(server, ctx);
}

void registerLoanResourceRoutes(httplib::Server& server, Context& ctx) {
    CollectionRoutes<Loan> routes(server, ctx, kLoans);

    routes.list([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const Json filter = queryFilters(req);
        const Json cursor = queryCursor(req);
        std::vector<const Loan*> loans = selectLoans(state, access, filter);
        std::string key = "lendingDate";
        // The presence of the key alone selects the settlement order; its value is not looked at.
        if (cursor.contains("lastSettlement"))
            key = "lastSettlement";
        const bool desc = cursor.contains("desc") && cursor["desc"] == true;
        if (key == "lendingDate") {
            std::sort(loans.begin(), loans.end(), [desc](const Loan* a, const Loan* b) {
                // Compares moments, not the date strings, and falls back to the id when they are
                // equal, so that pages cut from the list do not shuffle loans of the same moment.
                const std::int64_t da = tehranMoment(a->lendingDate), db = tehranMoment(b->lendingDate);
                if (da != db)
                    return desc ? da > db : da < db;
                return desc ? a->id > b->id : a->id < b->id;
            });
        } else {
            // Settled loans by settlement, the latest first; then the owing ones with a payment, the
            // latest payment first; then those without a payment; ties by id, the largest first.
            struct Keyed {
                // The sort key is computed once for each loan, which keeps figuresOf out of the
                // comparator, where it would run many times for the same loan.
                int block;
                std::int64_t payment;
                const Loan* loan;
            };
            std::vector<Keyed> keyed;
            for (const Loan* loan : loans) {
                const LoanFigures f = figuresOf(state, *loan);
                // A loan with balance 0 goes to block 0, one owing 200 with a payment to block 1,
                // and one owing with no payment to block 2.
                const int block = f.balance == 0 ? 0 : f.lastPaymentDate ? 1 : 2;
                // Loans without a payment get 0. In block 2 they therefore all tie on payment and
                // are ordered by id alone.
                keyed.push_back({block, f.lastPaymentDate ? tehranMoment(*f.lastPaymentDate) : 0, loan});
            }
            std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
                if (a.block != b.block)
                    return a.block < b.block;
                if (a.payment != b.payment)
                    return a.payment > b.payment;
                return a.loan->id > b.loan->id;
            });
            // Writes the sorted pointers back into loans, which has exactly one place for each
            // keyed entry, so both orders share the paging call below.
            for (std::size_t i = 0; i < keyed.size(); ++i)
                loans[i] = keyed[i].loan;
        }
        return offsetPage(loans, cursor, key, [&](const Loan& loan) { return loanRowJson(state, loan); });
    });

    routes.statistics([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        std::int64_t count = 0, amount = 0, balance = 0;
        // The totals cover the whole selection, not a page of it, and use the same filter and
        // sight rule as the list.
        for (const Loan* loan : selectLoans(state, access, queryFilters(req))) {
            ++count;
            amount += loan->amount;
            balance += figuresOf(state, *loan).balance;
        }
        return Json{{"statistics", {{"count", count}, {"amount", amount}, {"balance", balance}}}};
    });

    routes.read([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Loan& loan) {
        return Json{{"loan", loanDetailsJson(state, loan)}};
    });

    // A short form of the loan that names the account for installments, for callers who do not
    // need the details from loanDetailsJson.
    routes.onRecord(Method::get, "/summary", Right::recordReader,
                    [](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Loan& loan) {
                        Json out{{"installmentsFundAccountID", loan.installmentsFundAccountId},
                                 {"type", loan.type},
                                 {"amount", loan.amount},
                                 {"member", personNameJson(state, loan.memberId)}};
                        return Json{{"loan", out}};
                    });

    // Registered on the server directly because the path hangs under a member, not under the loan
    // collection. The checks on fund, member and right that kLoans brings to the other routes are
    // therefore made by hand here.
    server.Get(R"(/v1/fund/(\d+)/member/(\d+)/loan)",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                   const std::int64_t memberId = pathId(req, 2, kMemberNotFound);
                   const auto member = ctx.state.members.find(memberId);
                   // Runs before the test of the right, so an id that is no member of this fund
                   // gives a not-found answer whatever the caller may read.
                   if (member == ctx.state.members.end() || member->second.fundId != access.fund.id)
                       throw notFound(kMemberNotFound);
                   if (!access.canRead("l") && !inCallersGroup(ctx.state, access, memberId))
                       throw forbidden();
                   const Json filter = queryFilters(req);
                   const Json cursor = queryCursor(req);
                   const bool notSettled = filter.value("notSettled", false) == true;
                   const bool noTurn = filter.value("noTurn", false) == true;
                   // Names a loan to list even when notSettled or noTurn would leave it out. With
                   // notSettled and includedID 5, loan 5 appears although its balance is 0. It
                   // must still belong to this member and fund, as others are skipped before this
                   // test.
                   const std::int64_t included =
                       filter.contains("includedID") && filter["includedID"].is_number_integer()
                           ? filter["includedID"].get<std::int64_t>()
                           : 0;
                   std::vector<const Loan*> loans;
                   for (const auto& [id, loan] : ctx.state.loans.loans) {
                       if (loan.fundId != access.fund.id || loan.memberId != memberId)
                           continue;
                       bool listed = true;
                       if (notSettled && figuresOf(ctx.state, loan).balance == 0)
                           listed = false;
                       // A plain copy for the lambda below: loan is a structured binding, which
                       // C++17 does not let a lambda capture.
                       const auto loanId = loan.id;
                       // A turn in whatever status counts as long as it holds this loan. A turn
                       // without a loan has an empty optional, which never equals an id.
                       if (noTurn &&
                           std::any_of(ctx.state.loans.turns.begin(), ctx.state.loans.turns.end(),
                                       [loanId](const auto& t) { return t.second.loanId == loanId; }))
                           listed = false;
                       if (listed || loan.id == included)
                           loans.push_back(&loan);
                   }
                   const bool desc = cursor.contains("desc") && cursor["desc"] == true;
                   std::sort(loans.begin(), loans.end(), [desc](const Loan* a, const Loan* b) {
                       if (a->lendingDate != b->lendingDate)
                           return desc ? a->lendingDate > b->lendingDate : a->lendingDate < b->lendingDate;
                       return desc ? a->id > b->id : a->id < b->id;
                   });
                   sendData(res, offsetPage(loans, cursor, "lendingDate", [&](const Loan& loan) {
                                return Json{{"id", loan.id},
                                            {"installmentsFundAccountID", loan.installmentsFundAccountId},
                                            {"type", loan.type},
                                            {"amount", loan.amount},
                                            {"balance", figuresOf(ctx.state, loan).balance},
                                            {"lendingDate", loan.lendingDate}};
                            }));
               }));

    routes.create([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        const Json& in = requireObject(body, "loan");
        Loan loan;
        loan.fundId = access.fund.id;
        readLoan(state, access.fund.id, in, loan);
        // Checked against the amount just read, before the loan gets an id or is stored.
        const auto schedule = readSchedule(in, loan.amount);
        std::optional<std::int64_t> turnId;
        // A loan can be made without a turn: an absent or null "loanTurn" leaves turnId empty and
        // the queue untouched.
        if (body.contains("loanTurn") && !body["loanTurn"].is_null())
            turnId = optInt(requireObject(body, "loanTurn"), "id");
        // Waits until the loan and its schedule have been parsed, so a body refused there does not
        // approve the request.
        approveRequestOfBody(state, access.fund.id, body, auth.user.id);
        loan.id = state.nextId("loan");
        loan.audit = createdAudit(auth.user.id);
        state.loans.loans[loan.id] = loan;
        // From here on stored is the record in the map and loan only a copy. The fee's id must be
        // written through stored, or it would be lost when the handler ends.
        Loan& stored = state.loans.loans[loan.id];
        try {
            if (turnId)
                markTurnPaid(state, access.fund.id, *turnId, loan.id, auth.user.id);
            if (in.contains("contribution") && in["contribution"].is_object())
                stored.contributionId = bookLoanFee(state, stored, in["contribution"], auth.user.id);
            if (schedule)
                applySchedule(state, stored, *schedule, auth.user.id);
        } catch (...) {
            state.loans.loans.erase(loan.id);
            throw;
        }
        Json out{{"id", stored.id}};
        if (stored.contributionId)
            out["contributionID"] = *stored.contributionId;
        // Looked up after the schedule has been applied, so it can name an installment added by
        // this same request.
        if (const Installment* next = figuresOf(state, stored).next)
            out["nextInstallmentID"] = next->id;
        return Json{{"loan", out}};
    });

    routes.update(
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, Loan& loan) {
            const Json body = parseBody(req);
            const Json& in = requireObject(body, "loan");
            // The copy keeps the id, fund, audit and fee of the stored loan, and takes the errors
            // of readLoan and readSchedule without harming the record.
            Loan updated = loan;
            readLoan(state, access.fund.id, in, updated);
            const auto schedule = readSchedule(in, updated.amount);
            if (schedule)
                checkScheduleCurrent(state, loan, *schedule);
            touch(updated.audit, auth.user.id);
            // Kept for two uses: to put the record back if booking the fee fails, and to know
            // below which fee the loan had before.
            const Loan original = loan;
            loan = updated;
            const bool feeSent = in.contains("contribution") && in["contribution"].is_object();
            try {
                // The loan already holds the new values at this point, so the fee is booked for
                // the loan as edited, not as it was.
                if (feeSent)
                    loan.contributionId = bookLoanFee(state, loan, in["contribution"], auth.user.id);
            } catch (...) {
                loan = original;
                throw;
            }
            // A loan sent without its fee's id and without a new fee has lost its fee (set to 0).
            if (!feeSent && !optInt(in, "contributionID") && original.contributionId) {
                // The stored loan still carries the old fee's id, since readLoan does not write
                // it. Dropping the fee and clearing the id belong together, or the loan would
                // point to a fee that is gone.
                dropLoanFee(state, *original.contributionId);
                loan.contributionId.reset();
            }
            if (schedule)
                applySchedule(state, loan, *schedule, auth.user.id);
            Json out = Json::object();
            if (loan.contributionId)
                out["contributionID"] = *loan.contributionId;
            return Json{{"loan", out}};
        });

    routes.onRecord(Method::put, "/settlement", Right::writer,
                    [](const httplib::Request& req, ServerState& state, FundAccess&, Auth& auth, Loan& loan) {
                        const Json body = parseBody(req);
                        const auto date = optString(requireObject(body, "installment"), "paymentDate");
                        if (!date || !isApiDate(*date))
                            throw invalidField("paymentDate");
                        std::int64_t paid = 0;
                        // Unpaid installments take the given date, while paid ones keep their own.
                        // Both kinds add to the sum, which ends as the amount covered by the whole
                        // schedule.
                        for (Installment* i : scheduleOf(state, loan.id)) {
                            if (!i->paymentDate) {
                                i->paymentDate = *date;
                                touch(i->audit, auth.user.id);
                            }
                            paid += i->amount;
                        }
                        bool created = false;
                        // With a loan of 1000 and installments of 300 and 300, paid is 600 and one
                        // more paid installment of 400 is added. With no installments it is the
                        // full 1000. Once the schedule covers the loan, nothing is created.
                        if (paid < loan.amount) {
                            Installment rest;
                            rest.id = state.nextId("installment");
                            rest.fundId = loan.fundId;
                            rest.loanId = loan.id;
                            rest.amount = loan.amount - paid;
                            // The due date keeps only the first ten characters of the date sent,
                            // while the payment date keeps it whole.
                            rest.dueDate = date->substr(0, 10);
                            rest.paymentDate = *date;
                            rest.audit = createdAudit(auth.user.id);
                            state.loans.addInstallment(rest);
                            created = true;
                        }
                        return Json{{"installmentCreated", created}};
                    });

    routes.remove([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Loan& stored) {
        // A copy, because stored is the record erased near the end and its id and fee id are
        // needed until then.
        const Loan loan = stored;
        // Through removeInstallment, which keeps the installments' index by loan.
        for (const Installment* i : scheduleOf(std::as_const(state), loan.id))
            state.loans.removeInstallment(i->id);
        for (auto& [id, turn] : state.loans.turns)
            if (turn.loanId == loan.id) {
                // The turn goes back to waiting with no loan, so the member is in the queue again
                // and no turn keeps the id of a removed loan.
                turn.loanId.reset();
                turn.status = kTurnWaiting;
            }
        // The fee was booked for this loan, so it goes with it.
        if (loan.contributionId)
            dropLoanFee(state, *loan.contributionId);
        state.loans.loans.erase(loan.id);
        return Json::object();
    });

    routes.onRecord(Method::del, "/contribution", Right::writer,
                    [](const httplib::Request&, ServerState& state, FundAccess&, Auth& auth, Loan& loan) {
                        // A loan without a fee answers not found, so a second delete of the same
                        // fee fails instead of passing silently.
                        if (!loan.contributionId)
                            throw notFound("کارمزد وام یافت نشد.");
                        // The id is read from the loan here, so the reset has to come after this
                        // call.
                        dropLoanFee(state, *loan.contributionId);
                        loan.contributionId.reset();
                        touch(loan.audit, auth.user.id);
                        return Json::object();
                    });
}

} // namespace pelvora::devserver

// The installments of a fund's loans: the list of every installment, one installment, payments.
#include "fund_collection.h"
#include "loan_book.h"

#include <algorithm>

namespace pelvora::devserver {

namespace {

// Shared text: the collection below is built with it, and the update answers 422 with it when an
// entry of "others" cannot be matched to the loan.
const char kInstallmentNotFound[] = "قسط یافت نشد.";

// An installment opens to a reader of the loans and to the members of the borrower's group.
Sight installmentSight(const ServerState& state, const FundAccess& access, const Auth&,
                       const Installment& i) {
    // The right is tested first, so the loan is looked up just for callers without it. That
    // look-up uses at(), which throws when the loan is absent: an installment must not outlive its
    // loan in the state.
    return access.canRead("l") || inCallersGroup(state, access, state.loans.loans.at(i.loanId).memberId)
               ? Sight::shown
               : Sight::refused;
}

const FundCollection<Installment> kInstallments{"loan/installment", "l", kInstallmentNotFound,
                                                recordsIn<&ServerState::loans, &LoanState::installments>,
                                                installmentSight};

// The conditions are joined by AND. Some test the installment and some its loan, so the loan is
// fetched up front, and at() throws if it is gone.
bool installmentMatches(const ServerState& state, const Installment& i, const Json& f) {
    const Loan& loan = state.loans.loans.at(i.loanId);
    if (!sameId(f, "id", i.id) || !sameId(f, "loanID", i.loanId))
        return false;
    // A "loan" that is not an object narrows nothing; it is passed over, not refused.
    if (f.contains("loan") && f["loan"].is_object()) {
        const Json& l = f["loan"];
        if (!listedIn(l, "installmentsFundAccountID", loan.installmentsFundAccountId) ||
            (l.contains("member") && !matchesMemberFilter(state, l["member"], loan.memberId)))
            return false;
    }
    // Whether a row counts as paid is derived from the presence of a payment date, so setting or
    // clearing that date is what moves a row between the two answers.
    return numberIn(f, "amount", i.amount) && dateIn(f, "dueDate", i.dueDate) &&
           dateIn(f, "paymentDate", i.paymentDate) && listedIn(f, "paid", i.paymentDate.has_value()) &&
           sameTrackingCode(f, i.trackingCode);
}

// Returns pointers to the records held in the state, not copies. They must be used before an
// installment is removed.
std::vector<const Installment*> selectInstallments(const ServerState& state, const FundAccess& access,
                                                   const Json& filter) {
    // The same rule as installmentSight, applied row by row: a reader of the section gets the
    // fund's rows, another caller just those of their group's loans. Change both together, or the
    // list and the single record will disagree.
    const bool all = access.canRead("l");
    std::vector<const Installment*> out;
    for (const auto& [id, i] : state.loans.installments) {
        if (i.fundId != access.fund.id)
            continue;
        if (!all && !inCallersGroup(state, access, state.loans.loans.at(i.loanId).memberId))
            continue;
        if (installmentMatches(state, i, filter))
            out.push_back(&i);
    }
    return out;
}

// The list orders: unpaid by due date first (then the paid, latest payment first); the latest payments
// first (then the unpaid); by loan and position in its schedule.
void sortInstallments(const ServerState& state, std::vector<const Installment*>& rows,
                      const std::string& key) {
    // Dates are compared as text, so "9999" places an installment without a due date after one due
    // on "2024-05-01".
    const auto due = [](const Installment* i) { return i->dueDate.value_or("9999"); };
    if (key == "lastPayment") {
        std::stable_sort(rows.begin(), rows.end(), [&](const Installment* a, const Installment* b) {
            if (a->paymentDate.has_value() != b->paymentDate.has_value())
                return a->paymentDate.has_value();
            // Two unpaid rows both hold no date and compare equal here, so they fall through to
            // the due date and then the id.
            if (a->paymentDate != b->paymentDate)
                return a->paymentDate > b->paymentDate;
            return due(a) != due(b) ? due(a) < due(b) : a->id < b->id;
        });
    } else if (key == "number") {
        // Loans come with the highest id first, but the installments inside one loan run upwards.
        // With loans 7 and 9 the order is 9 no. 1, 9 no. 2, 7 no. 1.
        std::stable_sort(rows.begin(), rows.end(), [&](const Installment* a, const Installment* b) {
            if (a->loanId != b->loanId)
                return a->loanId > b->loanId;
            return installmentNumber(state, *a) < installmentNumber(state, *b);
        });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [&](const Installment* a, const Installment* b) {
            if (a->paymentDate.has_value() != b->paymentDate.has_value())
                return !a->paymentDate.has_value();
            // Past the first test both rows are paid or both unpaid, so looking at one of them is
            // enough. The id settles equal dates, which keeps the order the same from one page
            // request to the next.
            if (!a->paymentDate)
                return due(a) != due(b) ? due(a) < due(b) : a->id < b->id;
            return a->paymentDate != b->paymentDate ? a->paymentDate > b->paymentDate : a->id < b->id;
        });
    }
}

// The installment's own fields from a body's "installment".
void readInstallment(const Json& in, Installment& i) {
    // Amount and dates are checked before the first assignment. The fields are then replaced, not
    // merged, so an optional one read as none clears the old value. The id, fund, loan and audit
    // are left for the caller to set. An amount of 0 is accepted.
    const auto amount = optInt(in, "amount");
    if (!amount)
        throw HttpError(422, "مبلغ قسط را وارد کنید.", Json{{"field", "amount"}});
    if (*amount < 0)
        throw HttpError(422, "مبلغ قسط نامعتبر است.", Json{{"field", "amount"}});
    const auto dueDate = optString(in, "dueDate");
    const auto paymentDate = optString(in, "paymentDate");
    if ((dueDate && !isApiDate(*dueDate)) || (paymentDate && !isApiDate(*paymentDate)))
        throw invalidField(dueDate && !isApiDate(*dueDate) ? "dueDate" : "paymentDate");
    i.amount = *amount;
    i.dueDate = dueDate;
    i.paymentDate = paymentDate;
    i.trackingCode = optString(in, "trackingCode");
    i.description = optString(in, "description");
}

// Searches from the start of the schedule, not from the installment just paid: if the first is
// unpaid and the second was paid now, the first is returned. Null when the whole schedule is paid.
Json nextUnpaid(const ServerState& state, std::int64_t loanId) {
    for (const Installment* i : scheduleOf(state, loanId))
        if (!i->paymentDate)
            return scheduledJson(*i);
    return nullptr;
}

} // namespace

void registerInstallmentRoutes(httplib::Server& server, Context& ctx) {
    CollectionRoutes<Installment> routes(server, ctx, kInstallments);

    routes.list([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const Json cursor = queryCursor(req);
        std::string key = "unpaidDueDate";
        // The cursor's own key names the order. When it holds both keys, "number" wins because it
        // is tried last.
        for (const char* k : {"lastPayment", "number"})
            if (cursor.contains(k))
                key = k;
        // The full selection is rebuilt and sorted for each page, since the offset counts
        // positions in the sorted rows.
        std::vector<const Installment*> rows = selectInstallments(state, access, queryFilters(req));
        sortInstallments(state, rows, key);
        return offsetPage(rows, cursor, key,
                          [&](const Installment& i) { return installmentRowJson(state, i); });
    });

    routes.statistics([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        std::int64_t count = 0, amount = 0;
        // Uses the list's selection, so the totals cover the same rows as the list does over all
        // its pages, under the same filter and rights.
        for (const Installment* i : selectInstallments(state, access, queryFilters(req))) {
            ++count;
            amount += i->amount;
        }
        return Json{{"statistics", {{"count", count}, {"amount", amount}}}};
    });

    routes.read([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Installment& i) {
        const Loan& loan = state.loans.loans.at(i.loanId);
        Json out = installmentJson(i);
        putLoanAudit(out, state, i.audit, true);
        out["loan"] = Json{{"installmentsFundAccountID", loan.installmentsFundAccountId},
                           {"memberID", loan.memberId},
                           {"member", memberRefJson(state, loan.memberId)},
                           {"type", loan.type},
                           {"amount", loan.amount}};
        Json next = Json::array();
        bool after = false;
        for (const Installment* other : scheduleOf(state, i.loanId)) {
            if (after)
                next.push_back(scheduledJson(*other));
            // The flag is raised after the test above, which leaves the installment itself out: in
            // a schedule 11, 12, 13, reading 12 gives 13, and reading 13 gives an empty array.
            after = after || other->id == i.id;
        }
        return Json{{"installment", out}, {"nextInstallments", next}};
    });

    routes.create([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        const Json& in = requireObject(body, "installment");
        const auto loanId = optInt(in, "loanID");
        // A missing id becomes the end iterator, so the check below covers a missing id, an
        // unknown loan and a loan of another fund with one answer. The end test must stay first,
        // as it guards the dereference.
        const auto loan = loanId ? state.loans.loans.find(*loanId) : state.loans.loans.end();
        if (loan == state.loans.loans.end() || loan->second.fundId != access.fund.id)
            throw HttpError(422, "وام یافت نشد.", Json{{"field", "loanID"}});
        Installment i;
        readInstallment(in, i);
        // Comes after the body's fields are read, so a refused installment neither approves the
        // request nor uses up an id.
        approveRequestOfBody(state, access.fund.id, body, auth.user.id);
        i.id = state.nextId("installment");
        i.fundId = access.fund.id;
        i.loanId = *loanId;
        i.audit = createdAudit(auth.user.id);
        state.loans.addInstallment(i);
        return Json{{"installment", {{"id", i.id}}}};
    });

    routes.update(
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, Installment& i) {
            const Json body = parseBody(req);
            // Work on a copy: a field refused while reading leaves the stored record as it was.
            // The copy also carries over the id, fund, loan and audit.
            Installment updated = i;
            readInstallment(requireObject(body, "installment"), updated);
            // The signed changes of the following installments, checked before anything changes.
            std::vector<std::pair<Installment*, std::int64_t>> changes;
            if (body.contains("others") && !body["others"].is_null()) {
                if (!body["others"].is_array())
                    throw invalidField("others");
                for (const Json& other : body["others"]) {
                    if (!other.is_object())
                        throw HttpError(422, kInstallmentNotFound, Json{{"field", "others"}});
                    const auto id = optInt(other, "id");
                    const auto delta = optInt(other, "amount");
                    if (!id || !delta)
                        throw HttpError(422, kInstallmentNotFound, Json{{"field", "others"}});
                    auto it = state.loans.installments.find(*id);
                    if (it == state.loans.installments.end() || it->second.loanId != i.loanId)
                        throw HttpError(422, kInstallmentNotFound, Json{{"field", "others"}});
                    // The amount here is a difference, not a new total: a stored 500 with -200
                    // gives 300, while -600 would give -100 and is refused.
                    if (it->second.amount + *delta < 0)
                        throw HttpError(422, "مبلغ قسط نامعتبر است.", Json{{"field", "others"}});
                    // Keeps a pointer to the stored record for the second pass below, so
                    // installments must not be removed in between.
                    changes.emplace_back(&it->second, *delta);
                }
            }
            std::optional<Installment> added;
            if (body.contains("new") && body["new"].is_object()) {
                Installment n;
                readInstallment(body["new"], n);
                // An added installment starts unpaid whatever the body says, though a malformed
                // payment date has already been refused by readInstallment.
                n.paymentDate.reset();
                added = n;
            }
            // Approving a request that names this installment.
            approveRequestOfBody(state, access.fund.id, body, auth.user.id);
            touch(updated.audit, auth.user.id);
            // The reference is to the stored record, so this assignment is the save.
            i = updated;
            for (auto& [other, delta] : changes) {
                other->amount += delta;
                touch(other->audit, auth.user.id);
            }
            if (added) {
                // The id is taken only now, after the checks; fund and loan come from the edited
                // installment, which puts the new one in the same schedule.
                added->id = state.nextId("installment");
                added->fundId = i.fundId;
                added->loanId = i.loanId;
                added->audit = createdAudit(auth.user.id);
                state.loans.addInstallment(*added);
            }
            return Json::object();
        });

    routes.onRecord(
        Method::put, "/payment", Right::writer,
        [](const httplib::Request& req, ServerState& state, FundAccess&, Auth& auth, Installment& i) {
            const Json body = parseBody(req);
            const Json& in = requireObject(body, "installment");
            // The key must be present, because a date read as none is a valid request: it clears
            // the payment and makes the installment unpaid again.
            if (!in.contains("paymentDate"))
                throw invalidField("paymentDate");
            const auto date = optString(in, "paymentDate");
            if (date && !isApiDate(*date))
                throw invalidField("paymentDate");
            i.paymentDate = date;
            touch(i.audit, auth.user.id);
            Json out = Json::object();
            // Asked after the payment date is stored, so an installment paid by this request is
            // not offered as the next. Only the exact text "true" asks for it.
            if (req.has_param("next") && req.get_param_value("next") == "true")
                out["nextInstallment"] = nextUnpaid(state, i.loanId);
            return out;
        });

    routes.remove([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Installment& i) {
        // The record is gone after this call, so the reference must not be used below it.
        state.loans.removeInstallment(i.id);
        return Json::object();
    });
}

} // namespace pelvora::devserver

/*
 * Works out how the loaded loan list changes after a payment, a settlement, an edit or a new loan.
 * The apply functions return an updated copy of a row; the place functions then test that row
 * against the filter, search the loaded rows for its index and report the change in the totals.
 * Nothing here modifies the list itself. Placement must be computed while the list still holds the
 * old row, because its old sort position and old amounts are read from there.
 */
#include "model/loans/loan_list_updates.h"

#include "core/l10n/signed_amount.h"

#include <algorithm>

namespace pelvora {

namespace {

bool loanRowDueBefore(const std::optional<JalaliDate>& due, const JalaliDate& today) {
    // Compares whole day numbers, so the time of day has no effect; an installment due today is
    // not yet overdue, and one without a due date never is.
    return due && due->julianDay() < today.julianDay();
}

// `date` when it is later than `current` or there is none.
std::optional<JalaliDate> laterLoanDate(const std::optional<JalaliDate>& current,
                                        const std::optional<JalaliDate>& date) {
    if (!date)
        return current;
    if (!current || *date > *current)
        return date;
    return current;
}

bool loanSettled(const LoanListItem& row) {
    // Only the balance decides: a loan that still owes can already have a last payment date.
    return row.balance == 0;
}

// The payment date order key: a missing date is before every date.
bool loanPaymentBefore(const LoanListItem& a, const LoanListItem& b) {
    // Two rows without a date are neither before the other, so loanSamePayment treats them as
    // equal and the id decides.
    if (!a.lastInstallmentPaymentDate)
        return b.lastInstallmentPaymentDate.has_value();
    return b.lastInstallmentPaymentDate && *a.lastInstallmentPaymentDate < *b.lastInstallmentPaymentDate;
}
bool loanSamePayment(const LoanListItem& a, const LoanListItem& b) {
    return !loanPaymentBefore(a, b) && !loanPaymentBefore(b, a);
}

// Index of the first row from `start` that passes the test. With 20 loaded rows and no match, the
// result is 20 (append) when everything is loaded, else -1, since the place may be on a later
// page.
template <class Test>
int firstLoanRowFrom(const QList<LoanListItem>& rows, int start, bool allLoaded, Test test) {
    for (int j = std::max(start, 0); j < rows.size(); ++j)
        if (test(rows[j]))
            return j;
    return allLoaded ? static_cast<int>(rows.size()) : -1;
}

} // namespace

LoanListItem applyNextPayment(const LoanListItem& row, const std::optional<ScheduledInstallment>& next,
                              const JalaliDate& paymentDate, const JalaliDate& today) {
    // Everything is computed from the untouched `row`, so the later resets on `r` cannot disturb
    // it. Balance 900 with a next installment of 300 gives 600; without a next amount nothing is
    // subtracted.
    LoanListItem r = copyLoanListItem(row, row.balance - row.nextInstallmentAmount.value_or(0));
    r.paidInstallmentCount = row.paidInstallmentCount + 1;
    if (loanRowDueBefore(row.nextInstallmentDueDate, today))
        r.deferredInstallmentCount = std::max(0, row.deferredInstallmentCount - 1);
    // Cleared first, so that after the final payment, when `next` is empty, the paid installment
    // does not remain as the next one.
    r.nextInstallmentID.reset();
    r.nextInstallmentAmount.reset();
    r.nextInstallmentDueDate.reset();
    if (next) {
        r.nextInstallmentID = next->id;
        r.nextInstallmentAmount = next->amount;
        r.nextInstallmentDueDate = next->dueDate;
        r.lastInstallmentDueDate = laterLoanDate(row.lastInstallmentDueDate, next->dueDate);
    }
    r.lastInstallmentPaymentDate = laterLoanDate(row.lastInstallmentPaymentDate, paymentDate);
    return r;
}

LoanListItem applySettlement(const LoanListItem& row, bool installmentCreated,
                             const JalaliDate& paymentDate) {
    // With 10 installments, a created one makes this 11, and the row then shows 11 paid of 11;
    // otherwise 10 of 10.
    const int count = row.installmentCount + (installmentCreated ? 1 : 0);
    LoanListItem r = copyLoanListItem(row, 0, count);
    r.paidInstallmentCount = count;
    r.deferredInstallmentCount = 0;
    r.nextInstallmentID.reset();
    r.nextInstallmentAmount.reset();
    r.nextInstallmentDueDate.reset();
    r.lastInstallmentPaymentDate = laterLoanDate(row.lastInstallmentPaymentDate, paymentDate);
    return r;
}

LoanListItem applyAddedInstallment(const LoanListItem& row, const AddedInstallment& added,
                                   const JalaliDate& today) {
    LoanListItem r = copyLoanListItem(row, std::nullopt, row.installmentCount + 1);
    if (added.paymentDate) {
        r.balance = row.balance - added.amount;
        r.paidInstallmentCount = row.paidInstallmentCount + 1;
        r.lastInstallmentPaymentDate = laterLoanDate(row.lastInstallmentPaymentDate, added.paymentDate);
    } else {
        if (loanRowDueBefore(added.dueDate, today))
            r.deferredInstallmentCount = row.deferredInstallmentCount + 1;
        // The next amount stands for having a next installment at all. If the row's next is due on
        // the 10th, an added one due on the 5th replaces it, while one due on the same date does
        // not.
        const bool becomesNext =
            !row.nextInstallmentAmount ||
            (added.dueDate && (!row.nextInstallmentDueDate || *row.nextInstallmentDueDate > *added.dueDate));
        if (becomesNext) {
            r.nextInstallmentID = added.id;
            r.nextInstallmentAmount = added.amount;
            r.nextInstallmentDueDate = added.dueDate;
        }
    }
    r.lastInstallmentDueDate = laterLoanDate(row.lastInstallmentDueDate, added.dueDate);
    return r;
}

int movedLoanIndex(const QList<LoanListItem>& rows, int from, const LoanListItem& r, LoanSortItem sort,
                   bool allLoaded) {
    const LoanListItem& o = rows[from];
    switch (sort) {
    case LoanSortItem::lastLending: {
        if (r.lendingDate == o.lendingDate)
            return from;
        // A row moving towards the end starts the search after its old position, so it cannot
        // match itself. Moving towards the front, the search stops at `from` at the latest,
        // because the old row has an earlier date.
        const int start = r.lendingDate < o.lendingDate ? from + 1 : 0;
        // The index counts the old row as still present: for lending days 20, 15, 10 and 5,
        // changing the first to 12 gives index 2, the row with day 10.
        return firstLoanRowFrom(rows, start, allLoaded, [&](const LoanListItem& row) {
            return row.lendingDate < r.lendingDate || (row.lendingDate == r.lendingDate && row.id < r.id);
        });
    }
    case LoanSortItem::firstLending: {
        if (r.lendingDate == o.lendingDate)
            return from;
        const int start = r.lendingDate > o.lendingDate ? from + 1 : 0;
        // Mirror image of lastLending: dates ascend, and on equal dates the smaller id comes
        // first.
        return firstLoanRowFrom(rows, start, allLoaded, [&](const LoanListItem& row) {
            return row.lendingDate > r.lendingDate || (row.lendingDate == r.lendingDate && row.id > r.id);
        });
    }
    case LoanSortItem::lastSettlement: {
        if (loanSettled(r) == loanSettled(o))
            return from;
        // A newly settled row joins the front block. The old row at `from` still owes, so the
        // search ends there at the latest.
        if (loanSettled(r))
            return firstLoanRowFrom(rows, 0, allLoaded, [&](const LoanListItem& row) {
                return !loanSettled(row) || loanPaymentBefore(row, r) ||
                       (loanSamePayment(row, r) && row.id < r.id);
            });
        // The loan owes again, so its place is after the settled block, in which the old row
        // stood; the remaining settled rows are skipped.
        if (r.lastInstallmentPaymentDate)
            return firstLoanRowFrom(rows, from + 1, allLoaded, [&](const LoanListItem& row) {
                return !loanSettled(row) && (!row.lastInstallmentPaymentDate || loanPaymentBefore(row, r) ||
                                             (loanSamePayment(row, r) && row.id < r.id));
            });
        // Without any payment date the row belongs to the last block, ordered by id alone.
        return firstLoanRowFrom(rows, from + 1, allLoaded, [&](const LoanListItem& row) {
            return !loanSettled(row) && !row.lastInstallmentPaymentDate && row.id < r.id;
        });
    }
    }
    return -1;
}

int newLoanIndex(const QList<LoanListItem>& rows, const LoanListItem& r, LoanSortItem sort, bool allLoaded) {
    switch (sort) {
    // On equal dates the new loan goes before the existing rows here and after them in
    // firstLending, which agrees with the id tie order when the new loan has the highest id.
    case LoanSortItem::lastLending:
        return firstLoanRowFrom(rows, 0, allLoaded,
                                [&](const LoanListItem& row) { return row.lendingDate <= r.lendingDate; });
    case LoanSortItem::firstLending:
        return firstLoanRowFrom(rows, 0, allLoaded,
                                [&](const LoanListItem& row) { return row.lendingDate > r.lendingDate; });
    case LoanSortItem::lastSettlement:
        // Goes to the top of the owing rows without a payment; the new row's own values are not
        // looked at.
        return firstLoanRowFrom(rows, 0, allLoaded, [](const LoanListItem& row) {
            return !loanSettled(row) && !row.lastInstallmentPaymentDate;
        });
    }
    return -1;
}

ChangedRowOutcome placeEditedLoan(const QList<LoanListItem>& rows, int from, const LoanListItem& edited,
                                  const LoanFilter& filter, LoanSortItem sort, bool allLoaded) {
    const LoanListItem& old = rows[from];
    ChangedRowOutcome out;
    // The totals counted the old row, so its old amounts are taken off, not the edited ones.
    if (!loanMatchesFilter(edited, filter, false)) {
        out.placement = {RowPlacement::Kind::remove, from, std::nullopt};
        out.statistics = deletedLoanDelta(old);
        return out;
    }
    out.placement = placementFor(from, movedLoanIndex(rows, from, edited, sort, allLoaded));
    // The count stays the same and only the differences move the sums: amount 500 to 700 and
    // balance 500 to 600 give +200 and +100.
    out.statistics = {
        0,
        {saturatedDifference(edited.amount, old.amount), saturatedDifference(edited.balance, old.balance)}};
    return out;
}

NewRowOutcome placeNewLoan(const QList<LoanListItem>& rows, const LoanListItem& added,
                           const LoanFilter& filter, LoanSortItem sort, bool allLoaded) {
    NewRowOutcome out;
    if (!loanMatchesFilter(added, filter, true))
        return out;
    const int at = newLoanIndex(rows, added, sort, allLoaded);
    // At -1 the insert position stays unset, but the statistics below still count the loan, as it
    // belongs to the list beyond the loaded rows.
    if (at >= 0)
        out.insertAt = at;
    out.statistics = {1, {added.amount, added.balance}};
    return out;
}

StatisticsDelta deletedLoanDelta(const LoanListItem& row) {
    return {-1, {negatedAmount(row.amount), negatedAmount(row.balance)}};
}

} // namespace pelvora

#pragma once

#include "model/lists/list_placement.h"
#include "model/lists/list_sort_items.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"

#include <QList>

#include <optional>

// The loans list's local updates: the row after paying the next installment, after a settlement and after
// adding an installment, where a changed or a new row goes in each of the three orders, and what the
// statistics gain or lose. The list applies them without a reload.
namespace pelvora {

// The row after the next installment was paid on `paymentDate`; `next` is the loan's next unpaid
// installment from the reply. The balance drops by the paid amount, one more is paid, the deferred count
// drops by 1 (never below 0) when the paid installment was due before today, the next installment is the
// reply's, the last due date moves to the reply's when later (or none before), the last payment date to
// `paymentDate` when later (or none before).
LoanListItem applyNextPayment(const LoanListItem& row, const std::optional<ScheduledInstallment>& next,
                              const JalaliDate& paymentDate, const JalaliDate& today);

// The row after settling on `paymentDate`: balance 0, one installment more when the server created one,
// every installment paid, nothing deferred, no next installment, the last payment date moved to
// `paymentDate` when later (or none before).
LoanListItem applySettlement(const LoanListItem& row, bool installmentCreated, const JalaliDate& paymentDate);

// An installment added to the loan, as the installment form returns it.
struct AddedInstallment {
    qint64 id = 0;
    qint64 amount = 0;
    std::optional<JalaliDate> dueDate;
    std::optional<JalaliDate> paymentDate;
};
// The row with one installment more: an unpaid one adds to the deferred count when due before today and
// becomes the next installment when the row had none, or when it has a due date and the row's next one has
// none or a later one; a paid one lowers the balance, adds to the paid count and moves the last payment
// date; either moves the last due date when later (or none before).
LoanListItem applyAddedInstallment(const LoanListItem& row, const AddedInstallment& installment,
                                   const JalaliDate& today);

// The statistics of the loans list move by StatisticsDelta with the totals {amount sum, balance sum}.

// The index of a moved row R (old value at `from`) in the list's order, searched among the loaded rows
// (which still hold the old value at `from`); −1 when its place lies beyond them. `allLoaded`: the last
// page has been loaded (then "no row found" means the end).
//   lastLending / firstLending: R stays when its lending date is unchanged; else the search runs from
//     from + 1 when R moved towards the end, else from 0, for the first row that R precedes (ties by id);
//   lastSettlement (settled by payment date, then owing with a payment, then owing without; ties by id,
//     largest first): R stays when it is settled exactly when it was (a payment on an unsettled loan does
//     not move it within its block until a reload).
int movedLoanIndex(const QList<LoanListItem>& rows, int from, const LoanListItem& edited, LoanSortItem sort,
                   bool allLoaded);
// The index for a new loan from the add button, or −1.
int newLoanIndex(const QList<LoanListItem>& rows, const LoanListItem& added, LoanSortItem sort,
                 bool allLoaded);

// An edited row (from the form, a payment, a settlement or an added installment): placed when it still
// passes the filter (without its member part), else removed.
ChangedRowOutcome placeEditedLoan(const QList<LoanListItem>& rows, int from, const LoanListItem& edited,
                                  const LoanFilter& filter, LoanSortItem sort, bool allLoaded);

// A new loan: inserted at `insertAt` (none: not among the loaded rows) and counted when it passes the filter
// with its member part; nothing otherwise.
NewRowOutcome placeNewLoan(const QList<LoanListItem>& rows, const LoanListItem& added,
                           const LoanFilter& filter, LoanSortItem sort, bool allLoaded);

// A deleted loan: count − 1, amount − its amount, balance − its balance.
StatisticsDelta deletedLoanDelta(const LoanListItem& row);

} // namespace pelvora

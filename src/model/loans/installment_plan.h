#pragma once

#include "core/l10n/jalali_date.h"
#include "model/loans/loan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The arithmetic of a loan's installment plan: the amount suggestion, the last due date, the schedule sent
// with a new or an edited loan with the figures of the row the form returns, and the plan read back from a
// stored schedule. Money is in rials; a ÷ b truncates towards zero; dates are Jalali (our own arithmetic).
//
//     const auto amounts = suggestedPlanAmounts(100'000'000, 12); // {8'330'000, 8'370'000}
//     LoanSchedule s = buildNewLoanSchedule(plan, jalaliToday()); // throws ApiException(0) on a bad sum
namespace pelvora {

// The interval between due dates. The nine steps in their list order, then `variable`: the stored due dates
// of a loaded loan follow no single step (it has no step).
enum class LoanInstallmentInterval {
    week1,
    week2,
    week3,
    month1,
    month2,
    month3,
    month4,
    month5,
    month6,
    variable
};

// "۱ هفته" … "۶ ماه" for the nine steps, "متغیر" for variable.
QString loanIntervalText(LoanInstallmentInterval interval);
// The nine steps' texts in list order (without "متغیر").
QStringList loanIntervalTexts();
std::optional<LoanInstallmentInterval> loanIntervalOfText(const QString& text);

// A date plus k months: the day kept and clamped to the target month's length (months 1–6 have 31 days,
// 7–11 have 30, month 12 has 29, or 30 in a leap year). The time of day is kept.
JalaliDate addJalaliMonths(const JalaliDate& date, int months);
// L + k steps: k·w days for a week step, addJalaliMonths(L, k·m) for a month step (always from L itself, so
// a lending date on the 31st gives the 31st whenever the month has one). `variable` has no step: L itself.
JalaliDate addIntervalSteps(const JalaliDate& lendingDate, LoanInstallmentInterval interval, int steps);

// Where the odd amount stands in the schedule.
enum class OddPosition { first, last };

// ---- the amount fields ----

struct PlanAmounts {
    qint64 regular = 0;
    qint64 odd = 0;
    friend bool operator==(const PlanAmounts&, const PlanAmounts&) = default;
};
// For n ≥ 2: q = A ÷ n; absent (the fields are cleared) when q < 10; else R = q rounded down to the first of
// 10000, 1000, 100, 10 that leaves it above 0, and O = A − (n−1)·R (never below R).
std::optional<PlanAmounts> suggestedPlanAmounts(qint64 amount, int count);
// The odd amount for a typed regular amount (n ≥ 2): g = A − (n−1)·R; absent when g < 10 or g = R.
std::optional<qint64> oddFromRegular(qint64 amount, int count, qint64 regular);
// The regular amount for a typed odd amount (n ≥ 2): r = (A − O) ÷ (n−1); absent unless r > 9 and
// r·(n−1) = A − O.
std::optional<qint64> regularFromOdd(qint64 amount, int count, qint64 odd);
// L + n steps; absent for `variable`.
std::optional<JalaliDate> planLastDueDate(const JalaliDate& lendingDate, int count,
                                          LoanInstallmentInterval interval);

// ---- schedules ----

// The plan as the form holds it when saving.
struct LoanPlanInput {
    qint64 amount = 0;  // A
    int count = 0;      // n
    qint64 regular = 0; // R; 0 when the field is empty
    qint64 odd = 0;     // O; 0 when the field is empty
    OddPosition position = OddPosition::first;
    std::optional<LoanInstallmentInterval> interval; // none: no due dates for n ≥ 2
    JalaliDate lendingDate;                          // L (its time of day is ignored)
    std::optional<JalaliDate> lastDueDate;           // the field; the due date of a single installment
};

// The figures of the list row that the form computes locally.
struct LoanScheduleFigures {
    qint64 balance = 0;
    int deferredInstallmentCount = 0; // unpaid and due before today
    std::optional<qint64> nextInstallmentID;
    std::optional<qint64> nextInstallmentAmount;
    std::optional<JalaliDate> nextInstallmentDueDate;
    std::optional<JalaliDate> lastInstallmentDueDate;
    friend bool operator==(const LoanScheduleFigures&, const LoanScheduleFigures&) = default;
};

struct LoanSchedule {
    std::optional<QList<LoanInstallment>> installments; // none: the save sends "installments": null
    LoanScheduleFigures figures;
};

// The message of the sum check.
QString scheduleSumMismatchMessage();

// The planned amounts in order: O then n−1 times R (`first`), or n−1 times R then O (`last`); O is R when
// n·R = A. Throws ApiException of status 0 with scheduleSumMismatchMessage() when A ≠ O + (n−1)·R.
QList<qint64> plannedAmounts(const LoanPlanInput& plan);
// Installment k (1..n) due at L + k steps; none without an interval.
std::optional<JalaliDate> plannedDueDate(const LoanPlanInput& plan, int k);

// The schedule of a new loan: none for n = 0; for n = 1 one installment of A due at the last-due-date field;
// otherwise the planned amounts and due dates. Figures: balance A; the first installment is the next one
// (its id unknown until the server answers); the last one's due date; the deferred count is the number of
// installments due before today.
LoanSchedule buildNewLoanSchedule(const LoanPlanInput& plan, const JalaliDate& today);

// The schedule of an edited loan over its loaded installments (in the server's order), entry k keeping the id
// of the k-th loaded one (a new entry beyond them has id 0, loaded ones beyond n are left out). Each entry
// takes the planned amount when amounts changed (the sum check only then), else its loaded amount; the
// planned due date when dates changed, else its loaded one. For n = 1 the plan is A and the last-due-date
// field. Figures: balance A less the new amounts of the paid entries; deferred the unpaid entries due before
// today; the next installment the first unpaid entry; the last due date the latest among the entries.
LoanSchedule rebuildLoanSchedule(const LoanPlanInput& plan, const QList<LoanInstallment>& loaded,
                                 bool amountsChanged, bool datesChanged, const JalaliDate& today);

// ---- reading a stored plan ----

// What the form keeps with a loaded loan to tell later what changed.
struct LoanPlan {
    std::optional<qint64> regularAmount; // 0 for "متغیر", absent when the field is empty
    std::optional<qint64> oddAmount;     // absent when the field is empty
    OddPosition oddPosition = OddPosition::first;
    std::optional<LoanInstallmentInterval> interval;
    std::optional<JalaliDate> lastDueDate; // the last installment's own due date
    friend bool operator==(const LoanPlan&, const LoanPlan&) = default;
};

// The plan fields read from a stored schedule.
struct InferredLoanPlan {
    int count = 0;
    bool regularVariable = false; // the regular field shows "متغیر"
    LoanPlan plan;                // regular and odd fields, position, interval, last due date
};

// Reads the plan of a stored loan of amount A lent on L. For n < 2 the interval stays "۱ ماه" (the form's
// default); for n ≥ 2 it is the step whose first due date is E1's, absent when E1 has none, and "متغیر" when
// no step gives E1's date or a later installment leaves the step. The regular and odd amounts follow when the
// middle installments share one amount and the sum works out with the odd one first or last; else the
// regular field shows "متغیر".
InferredLoanPlan inferLoanPlan(qint64 amount, const JalaliDate& lendingDate,
                               const QList<LoanInstallment>& installments);

} // namespace pelvora

#pragma once

#include "core/l10n/currency.h"
#include "model/loans/installment_plan.h"

#include <QString>

#include <optional>

// The plan fields of the loan form as texts, and the rules that run when one of them changes (the screen
// copies the texts into its fields after each call). Money texts are formatMoney texts of the display
// currency; a field that is empty or holds no money text reads 0 where a number is needed.
//
//     fields.count = QStringLiteral("12");
//     onInstallmentCountChanged(fields, currency); // refreshes the last due date, suggests the amounts
namespace pelvora {

// What the regular field shows for a loaded plan that follows no single amount.
QString variableAmountText(); // "متغیر"

struct LoanPlanFields {
    QString loanAmount;  // A
    QString lendingDate; // L, "yyyy/mm/dd"
    QString count;       // n
    QString regular;     // R, or variableAmountText()
    QString odd;         // O
    QString lastDueDate; // "yyyy/mm/dd" or empty
    OddPosition position = OddPosition::first;
    std::optional<LoanInstallmentInterval> interval = LoanInstallmentInterval::month1;
};

// The label of the odd field by position: "مبلغ اولین قسط" or "مبلغ آخرین قسط".
QString oddAmountLabel(OddPosition position);

// Readers: a money field's rials (0 when empty or unreadable), the count (0 when not a number, at most 120),
// the lending date (absent when unreadable).
qint64 planMoney(const QString& text);
int planCount(const QString& text);
std::optional<JalaliDate> planDate(const QString& text);
bool regularIsVariable(const LoanPlanFields& fields);

// Step 1: nothing while the regular field shows "متغیر" or n ≤ 1; else the suggestion, or both amount fields
// cleared when A ÷ n is below 10. The position does not change.
void suggestInstallmentAmounts(LoanPlanFields& fields, Currency currency);
// Step 2, after the user typed a regular amount (n > 1): the odd field shows A − (n−1)·R, or is cleared.
void deriveOddFromRegular(LoanPlanFields& fields, Currency currency);
// Step 3, after the user typed an odd amount (n > 1): the regular field shows (A − O) ÷ (n−1), or is
// cleared.
void deriveRegularFromOdd(LoanPlanFields& fields, Currency currency);
// Step 6: the last due date L + n·step (nothing for "متغیر", no interval or an unreadable lending date).
void fillLastDueDate(LoanPlanFields& fields);
// Step 4, after the count changed: a count of 1 without interval clears the last due date; a positive count
// with one refreshes it; then the suggestion.
void onInstallmentCountChanged(LoanPlanFields& fields, Currency currency);
// Step 5: the last due date follows the new interval, which is then kept.
void onIntervalChanged(LoanPlanFields& fields, LoanInstallmentInterval interval);
// After the lending date changed: the last due date follows for n > 1 with an interval (a single
// installment keeps its due date).
void onLendingDateChanged(LoanPlanFields& fields);

// Whether the odd field is shown: n > 1, A ≠ n·R (an empty regular reads 0) and the regular field not
// "متغیر".
bool oddFieldShown(const LoanPlanFields& fields);

// The plan fields of a loaded loan (inferLoanPlan): the count, the amounts ("متغیر" where the plan has no
// single regular amount), position, interval and the last due date (empty when the last installment has
// none).
void applyInferredPlan(LoanPlanFields& fields, const InferredLoanPlan& inferred, Currency currency);

// The numbers of the fields for buildNewLoanSchedule and rebuildLoanSchedule. Throws FormatError or
// std::out_of_range for an unreadable lending date.
LoanPlanInput loanPlanInput(const LoanPlanFields& fields);

} // namespace pelvora

#pragma once

#include "model/loans/installment_plan.h"
#include "model/loans/loan.h"

#include <QString>

#include <optional>

// What an edit of a loan changes in its schedule, the confirmation that names it, and whether the edit
// changed anything at all. Pure: the loan form asks, then saves.
namespace pelvora {

// The form's values that the decision compares with the loaded loan and its plan.
struct ScheduleFormValues {
    qint64 amount = 0;             // the loan amount field
    JalaliDate lendingDate;        // the lending date field (its day is compared)
    bool regularVariable = false;  // the regular field shows "متغیر"
    std::optional<qint64> regular; // absent when the field is empty
    std::optional<qint64> odd;     // absent when the field is empty
    OddPosition position = OddPosition::first;
    std::optional<LoanInstallmentInterval> interval;
    std::optional<JalaliDate> lastDueDate; // the last-due-date field
};

struct ScheduleChange {
    bool amounts = false;
    bool dates = false;
    bool any() const { return amounts || dates; }
    friend bool operator==(const ScheduleChange&, const ScheduleChange&) = default;
};

// Against the loaded loan (its amount, lending date and installments) and its plan:
// - one loaded installment: amounts changed when that installment is not smaller than the loaded amount and
//   the amount changed; dates changed when the last-due-date field differs from the plan's;
// - none loaded: nothing changed;
// - two or more: amounts changed unless the regular field shows "متغیر", or the amount and the regular amount
//   are the loaded ones and either n × regular is the loaded amount or the odd amount and its position are
//   the plan's; dates changed unless the interval is "متغیر", or the interval and the lending day are the
//   loaded ones.
ScheduleChange decideScheduleChange(const LoanDetails& loaded, const LoanPlan& plan,
                                    const ScheduleFormValues& form);

// W: "مبلغ و سررسید قسط", "مبلغ قسط" or "سررسید قسط" for a loan of one installment, "…اقساط" otherwise;
// empty when nothing changed.
QString scheduleChangeSubject(const ScheduleChange& change, int loadedCount);
// The confirmation: "ویرایش " + W, and its question.
QString scheduleChangeTitle(const QString& subject);
QString scheduleChangeQuestion(const QString& subject);

// Whether the loan to send equals the loaded one: accounts, type, amount, contributionID, lending date,
// tracking code and description.
bool isLoanUnchanged(const Loan& edited, const Loan& loaded);

} // namespace pelvora

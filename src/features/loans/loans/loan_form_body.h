#pragma once

#include "features/loans/loans/loan_plan_fields.h"
#include "features/loans/loans/loan_schedule_change.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/income_expense.h"
#include "model/loans/installment_plan.h"
#include "model/loans/loan.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QString>

#include <optional>

// The pure half of the loan form's save: from the fields to what is sent (the loan, its fee, its schedule),
// the row the form returns, whether to ask before rebuilding the schedule, and whether there is anything to
// send at all.
//
//     const LoanFormSave save = loanFormSave(input, jalaliToday());
//     if (save.closeWithoutResult) close; else if (!save.confirmSubject.isEmpty()) ask first; then send.
namespace pelvora {

// The loaded loan of an edit, with the plan read from it and the list row it was opened on.
struct LoadedLoan {
    LoanDetails details;
    LoanPlan plan;
    bool regularVariable = false;
    std::optional<LoanListItem> row;
};

struct LoanFormInput {
    qint64 loanId = 0; // 0 for a new loan
    FundAccountRef loanAccount;
    qint64 installmentsAccountId = 0;
    std::optional<qint64> feeAccountId; // the fee's account (asked only while the fee is above 0)
    MemberBrief borrower;
    bool emergency = false;
    LoanPlanFields plan; // amount, lending date, count, amounts, position, interval, last due date
    QString feeAmount, trackingCode, description;
    std::optional<LoadedLoan> loaded; // edit mode
};

struct LoanFormSave {
    bool closeWithoutResult = false; // nothing changed: the form closes, nothing is sent
    LoanListItem row;                // the loan to send and the row to return (its id set by the reply)
    std::optional<IncomeExpense> contribution;
    std::optional<QList<LoanInstallment>> installments; // none: "installments": null
    ScheduleChange change;
    QString confirmSubject; // W; empty when no confirmation is asked
};

// Throws ApiException (status 0) for a schedule whose sum is not the loan amount, FormatError or
// std::out_of_range for an unreadable lending date.
LoanFormSave loanFormSave(const LoanFormInput& input, const JalaliDate& today);

} // namespace pelvora

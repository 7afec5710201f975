/*
 * Turns the loan form's fields into one save decision, without touching widgets or the network.
 * The plan is parsed first, then the fee, the loan and the returned row are built, and only then
 * does the path split. A new loan gets a fresh schedule; an edited one is compared with the loaded
 * record and ends with its schedule rebuilt, with nothing to send, or with its installments left
 * alone.
 */
#include "features/loans/loans/loan_form_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "model/lists/date_rules.h"
#include "model/loans/loan_words.h"

namespace pelvora {

namespace {

// Overwrites only what follows from the schedule; the paid count and last payment date in the row
// are not touched.
void takeFigures(LoanListItem& row, const LoanScheduleFigures& f) {
    row.balance = f.balance;
    row.deferredInstallmentCount = f.deferredInstallmentCount;
    row.nextInstallmentID = f.nextInstallmentID;
    row.nextInstallmentAmount = f.nextInstallmentAmount;
    row.nextInstallmentDueDate = f.nextInstallmentDueDate;
    row.lastInstallmentDueDate = f.lastInstallmentDueDate;
}

// Blank amounts leave regular and odd at their defaults instead of being read as 0, and a variable
// regular amount is flagged without being parsed.
ScheduleFormValues scheduleValuesOf(const LoanPlanFields& plan, const LoanPlanInput& input) {
    ScheduleFormValues v;
    v.amount = input.amount;
    v.lendingDate = input.lendingDate;
    v.regularVariable = regularIsVariable(plan);
    if (!v.regularVariable && !plan.regular.trimmed().isEmpty())
        v.regular = planMoney(plan.regular);
    if (!plan.odd.trimmed().isEmpty())
        v.odd = planMoney(plan.odd);
    v.position = plan.position;
    v.interval = plan.interval;
    v.lastDueDate = input.lastDueDate;
    return v;
}

} // namespace

LoanFormSave loanFormSave(const LoanFormInput& in, const JalaliDate& today) {
    LoanFormSave out;
    const LoanPlanInput plan = loanPlanInput(in.plan);
    const JalaliDate lending = chosenDateToSave(plan.lendingDate);
    const qint64 fee = planMoney(in.feeAmount);

    // The fee as an income of the loan-fee type, above 0 only.
    if (fee >= 1) {
        IncomeExpense c;
        c.fundAccountID = in.feeAccountId.value_or(0);
        c.type = incomeExpenseLoanFeeType;
        c.amount = fee;
        c.date = lending;
        out.contribution = c;
    }

    Loan loan;
    loan.id = in.loanId;
    loan.fundAccountID = in.loanAccount.id;
    loan.installmentsFundAccountID = in.installmentsAccountId;
    loan.memberID = in.borrower.id;
    loan.type = in.emergency ? loanwords::emergency : loanwords::ordinary;
    loan.amount = plan.amount;
    // A starting value: each path below that sends the loan sets out.row.balance again.
    loan.balance = plan.amount;
    loan.installmentCount = plan.count;
    // The link to the recorded fee is kept only while a fee remains in the field.
    if (fee >= 1 && in.loaded)
        loan.contributionID = in.loaded->details.contributionID;
    loan.lendingDate = lending;
    loan.trackingCode = fieldTextOrNull(in.trackingCode);
    loan.description = fieldTextOrNull(in.description);

    // The paid figures come from the row the form was opened on; opened by id alone, they start at
    // 0 and none.
    const std::optional<LoanListItem>& editedRow = in.loaded ? in.loaded->row : std::nullopt;
    std::optional<LoanContribution> rowFee;
    if (out.contribution)
        rowFee = LoanContribution{out.contribution->fundAccountID, out.contribution->amount};
    out.row = makeLoanListItem(loan, in.loanAccount, memberRefFrom(in.borrower), rowFee,
                               editedRow ? editedRow->paidInstallmentCount : 0,
                               editedRow ? editedRow->lastInstallmentPaymentDate : std::nullopt);

    if (!in.loaded) {
        const LoanSchedule schedule = buildNewLoanSchedule(plan, today);
        out.installments = schedule.installments;
        takeFigures(out.row, schedule.figures);
        return out;
    }

    const LoanDetails& loaded = in.loaded->details;
    // An unchanged fee is not sent again.
    if (out.contribution && loaded.contribution && loaded.contribution->amount == out.contribution->amount &&
        loaded.contribution->fundAccountID == out.contribution->fundAccountID)
        out.contribution.reset();

    out.change = decideScheduleChange(loaded, in.loaded->plan, scheduleValuesOf(in.plan, plan));
    if (out.change.any()) {
        out.confirmSubject = scheduleChangeSubject(out.change, int(loaded.installments.size()));
        const LoanSchedule schedule =
            rebuildLoanSchedule(plan, loaded.installments, out.change.amounts, out.change.dates, today);
        out.installments = schedule.installments;
        takeFigures(out.row, schedule.figures);
        return out;
    }
    // Checked after an unchanged fee was dropped above, so a contribution still present is a new
    // or altered fee and has to be sent.
    if (isLoanUnchanged(loan, loaded) && !out.contribution) {
        out.closeWithoutResult = true;
        return out;
    }
    // The balance moves by as much as the amount: 600 left of 1,000, raised to 1,200, gives 600 +
    // 1,200 - 1,000 = 800.
    out.row.balance = loaded.balance + plan.amount - loaded.amount;
    // The schedule stays as it was, so its figures are carried over from the opening row, if there
    // is one.
    if (editedRow) {
        out.row.deferredInstallmentCount = editedRow->deferredInstallmentCount;
        out.row.nextInstallmentID = editedRow->nextInstallmentID;
        out.row.nextInstallmentAmount = editedRow->nextInstallmentAmount;
        out.row.nextInstallmentDueDate = editedRow->nextInstallmentDueDate;
        out.row.lastInstallmentDueDate = editedRow->lastInstallmentDueDate;
    }
    return out;
}

} // namespace pelvora

// The forms over fuzzed records: each record filled into its form (editable and read-only, rials and
// tomans) and, when editable, saved unchanged, as the form sends it (a read-only form has no save).
// FormatError is the save's refusal of a text it cannot read (the form shows it as a field's error).

#include "fuzz_input.h"
#include "screen_records.h"

#include "core/l10n/format_error.h"
#include "features/ledger/accounts/fund_account_form_body.h"
#include "features/ledger/deposits/deposit_form_body.h"
#include "features/ledger/income_expense/income_expense_form_body.h"
#include "features/ledger/transfers/transfer_form_body.h"
#include "features/loans/installments/installment_form_body.h"
#include "features/loans/turns/loan_turn_form_body.h"
#include "features/members/form/member_form_body.h"
#include "features/requests/forms/request_form_body.h"

namespace {

// Runs one save and accepts FormatError as a valid outcome, so that the remaining records still
// get their turn.
template <class F> void saved(F&& save) {
    pelvora::fuzz::tolerate<pelvora::FormatError>(std::forward<F>(save));
}

// The save of a filled form: only an editable one is ever saved.
template <class F> void savedUnlessReadOnly(bool readOnly, F&& save) {
    if (!readOnly)
        saved(std::forward<F>(save));
}

} // namespace

// Takes the records through four passes, two currencies times editable and read-only. Filling
// happens in every pass, as a read-only form must also show its record; saves that depend on the
// mode go through savedUnlessReadOnly. The request forms have no read-only variant here, so they
// use saved directly and repeat the same work in both modes.
PELVORA_FUZZ_TARGET(form_bodies) {
    using namespace pelvora;
    const fuzz::ScreenRecords r = fuzz::screenRecordsOf(fuzz::bytesOf(data, size));
    // A fixed date instead of the clock, so that the same input gives the same run each time.
    const JalaliDate today(1403, 7, 9);
    for (const Currency currency : {Currency::rial, Currency::toman})
        for (const bool readOnly : {false, true}) {
            for (const DepositDetails& d : r.depositDetails) {
                const DepositFormValues values = depositFormFill(d, currency, readOnly);
                // The same filled values are saved both as a deposit and as a withdrawal,
                // whichever the record was.
                for (const bool withdrawal : {false, true})
                    savedUnlessReadOnly(
                        readOnly, [&] { (void)depositSaveBody(values, withdrawal, d.id, d.fundAccountID); });
                (void)depositTotalText(currency, values.amount, 3);
            }
            for (const DepositRequestContent& c : r.depositRequests) {
                // A request opens a new deposit, so the save below has no record id, and it passes
                // a fixed 1 for the account.
                const DepositFormValues values = newDepositFormValues(currency, std::nullopt, c, today);
                saved([&] { (void)depositSaveBody(values, false, std::nullopt, 1); });
                const RequestFormValues request = depositRequestFormValues(c, currency);
                saved([&] { (void)requestTotalText(currency, request.amount, int(c.members.size())); });
                for (const bool withdrawal : {false, true})
                    saved([&] { (void)buildDepositRequestContent(request, withdrawal); });
            }
            for (const InstallmentRequestContent& c : r.installmentRequests) {
                const RequestFormValues request = installmentRequestFormValues(c, currency);
                saved([&] { (void)buildInstallmentRequestContent(request, c.installmentID); });
                // When the input also holds an installment, its form is filled with the request on
                // top. The same form without a request is covered further down.
                if (r.installmentDetails) {
                    const InstallmentFormValues values =
                        installmentFormFill(*r.installmentDetails, c, currency, readOnly);
                    savedUnlessReadOnly(readOnly,
                                        [&] { (void)installmentOfForm(values, r.installmentDetails->id); });
                }
            }
            // Filling sits inside the tolerated call here, so a FormatError from either the
            // filling or the building is accepted.
            for (const LoanRequestContent& c : r.loanRequests)
                saved([&] { (void)buildLoanRequestContent(loanRequestFormValues(c, currency)); });
            for (const IncomeExpenseDetails& d : r.incomeExpenseDetails) {
                const IncomeExpenseFormValues values = incomeExpenseFormFill(d, currency, readOnly);
                // Each record is saved under all three modes, since the mode is an argument of the
                // save and not taken from the record.
                for (const auto kind :
                     {SaveIncomeExpenseScreenMode::income, SaveIncomeExpenseScreenMode::expense,
                      SaveIncomeExpenseScreenMode::loanContribution})
                    savedUnlessReadOnly(readOnly, [&] {
                        (void)incomeExpenseSaveRecord(values, kind, d.id, d.fundAccountID);
                    });
            }
            for (const TransferDetails& d : r.transferDetails) {
                const TransferFormValues values = transferFormFill(d, currency, readOnly);
                savedUnlessReadOnly(readOnly, [&] {
                    (void)transferSaveRecord(values, d.id, d.fundAccountFromID, d.fundAccountToID);
                });
            }
            // Outside the request loop, so that the installment form is also run when the input
            // has no installment request.
            if (r.installmentDetails) {
                const InstallmentFormValues values =
                    installmentFormFill(*r.installmentDetails, std::nullopt, currency, readOnly);
                savedUnlessReadOnly(readOnly,
                                    [&] { (void)installmentOfForm(values, r.installmentDetails->id); });
            }
            if (r.turnDetails) {
                const LoanTurnFormValues values = loanTurnFormFill(*r.turnDetails, currency, readOnly);
                savedUnlessReadOnly(readOnly, [&] { (void)loanTurnSaveBody(values, r.turnDetails->id); });
            }
            for (const FundAccount& account : r.accounts) {
                const auto fill = fundAccountFormFill(account, readOnly);
                // Not wrapped in saved: a FormatError from this conversion is not an accepted
                // outcome, unlike in the forms above.
                if (!readOnly)
                    (void)fundAccountFromForm(fill, account.fundID, account.id);
            }
            for (const MemberDetails& d : r.memberDetails)
                for (const bool ownProfile : {false, true}) {
                    // Filled before the read-only check, so that both kinds of profile are also
                    // filled for display; only the steps after it belong to saving.
                    const MemberFormFill fill = memberFormFill(d, readOnly, ownProfile);
                    if (readOnly)
                        continue;
                    // The dates are checked first and a form with a date error goes no further, so
                    // memberFormBody sees only texts that passed. Whether the member has withdrawn
                    // is part of the check.
                    const MemberDateErrors errors = memberDateErrors(fill.texts, bool(d.withdrawalDate));
                    if (errors.any())
                        continue;
                    // Built from the filled form plus the record's own ids, so this is a save of
                    // an existing member with nothing edited.
                    MemberFormInput input;
                    input.fundId = d.fundID;
                    input.memberId = d.id;
                    input.withdrawn = bool(d.withdrawalDate);
                    input.texts = fill.texts;
                    input.permissions = fill.permissions;
                    saved([&] { (void)memberFormBody(input); });
                }
        }
    return 0;
}

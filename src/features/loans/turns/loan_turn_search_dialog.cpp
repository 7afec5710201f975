/*
 * Assembles the loan-turn search dialog from the shared search dialog template and the conversions
 * between filter and fields. The dialog starts with the fields of the given filter, and its inputs
 * write back into that same field state. A callback turns the state into a filter, while the
 * filter for clearing is computed up front.
 */
#include "features/loans/turns/loan_turn_search_dialog.h"

#include "features/loans/turns/loan_turn_texts.h"
#include "features/members/picker/member_select_field.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_field_reading.h"
#include "ui_kit/forms/form_field.h"

namespace pelvora {

namespace ttx = loan_turn_texts;

SearchDialogBase* loanTurnSearchDialog(const MemberPickerUseCases& members, const TokenFundClaim& claim,
                                       const LoanTurnFilter& filter, QWidget* parent) {
    // One flag both goes to the member field and decides whether a ticked group reaches the
    // filter, so the two cannot disagree.
    const bool readable = claim.permissions.loanTurns != AccessLevel::none;
    // The filter and the flag are captured by value because the callback is used after this
    // function has returned.
    auto build = [filter, readable](const LoanTurnSearchFields& fields) {
        return searchFilterOr<LoanTurnFilter>(QStringLiteral("شناسه یا تاریخ وارد شده نامعتبر است."),
                                              [&] { return applyLoanTurnSearch(fields, filter, readable); });
    };
    auto* dialog = new SearchDialog<LoanTurnFilter, LoanTurnSearchFields>(
        QStringLiteral("loanTurnSearchDialog"), ttx::searchTitle, loanTurnSearchFields(filter),
        {build, clearedLoanTurnFilter(filter)}, parent, SearchDialogBase::Width::narrow);
    dialog->useFieldGrid(QStringLiteral("loanTurnSearchFields"));
    addSearchMemberField(dialog, members, claim, dialog->state().member, dialog->state().group, readable,
                         [](const SearchMemberChoice& choice, LoanTurnSearchFields& f) {
                             // Member and group are written together, so a new choice cannot keep
                             // the group of the previous one; a choice without a group counts as
                             // unticked.
                             f.member = choice.member();
                             f.group = choice.group().value_or(false);
                         });

    QWidget* fields = dialog->fieldsWidget();
    QLineEdit* turnId = dialog->makeIdEdit(QStringLiteral("turnId"), &LoanTurnSearchFields::turnId);
    QLineEdit* loanId = dialog->makeIdEdit(QStringLiteral("loanId"), &LoanTurnSearchFields::loanId);
    dialog->addField(searchFieldPair(new FormField(ttx::turnId, turnId, fields),
                                     new FormField(ttx::loanId, loanId, fields), fields));
    dialog->addDateRange(&LoanTurnSearchFields::dateFrom, &LoanTurnSearchFields::dateTo,
                         {QStringLiteral("تاریخ نوبت"), QStringLiteral("date")}, true);
    return dialog;
}

} // namespace pelvora

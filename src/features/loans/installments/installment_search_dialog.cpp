/*
 * Assembles the installment search dialog from the shared search parts and binds each input to a
 * member of the field struct. The starting texts come from the current filter, and a builder turns
 * the edited fields back into a filter. Loan access decides whether account chips are offered and
 * whether a member's group can take part in the search.
 */
#include "features/loans/installments/installment_search_dialog.h"

#include "features/loans/installments/installment_texts.h"
#include "features/members/picker/member_select_field.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_field_reading.h"
#include "ui_kit/forms/form_field.h"

namespace pelvora {

namespace itx = installment_texts;

SearchDialogBase* installmentSearchDialog(const SearchUseCases& useCases, const TokenFundClaim& claim,
                                          const InstallmentFilter& filter, QWidget* parent) {
    const Currency currency = useCases.currency();
    const bool readable = claim.permissions.loans != AccessLevel::none;
    // Keeps its own copies of the filter and the flag, since it runs long after this function has
    // returned. Unreadable text makes applyInstallmentSearch throw, which is why the call is
    // wrapped together with an error message.
    auto build = [filter, readable](const InstallmentSearchFields& fields) {
        return searchFilterOr<InstallmentFilter>(QStringLiteral("مقدار وارد شده نامعتبر است."), [&] {
            return applyInstallmentSearch(fields, filter, readable);
        });
    };
    // The cleared filter is computed now, from the filter at opening, so it keeps the paid set of
    // that moment.
    auto* dialog = new SearchDialog<InstallmentFilter, InstallmentSearchFields>(
        QStringLiteral("installmentSearchDialog"), itx::searchTitle,
        installmentSearchFields(filter, currency), {build, clearedInstallmentFilter(filter)}, parent);
    dialog->useFieldGrid(QStringLiteral("installmentSearchFields"));
    if (readable)
        dialog->addAccountChips(QStringLiteral("fundAccounts"), useCases.accounts, claim.fundId,
                                &InstallmentSearchFields::accounts);
    // The group is tied to the member: with no member chosen it becomes false, whatever the switch
    // said, and a choice without a group value counts as false too.
    addSearchMemberField(dialog, useCases.members, claim, dialog->state().member, dialog->state().group,
                         readable, [](const SearchMemberChoice& choice, InstallmentSearchFields& f) {
                             f.member = choice.member();
                             f.group = f.member && choice.group().value_or(false);
                         });

    QLineEdit* loanId = dialog->makeIdEdit(QStringLiteral("loanId"), &InstallmentSearchFields::loanId);
    dialog->addField(new FormField(itx::loanId, loanId, dialog->fieldsWidget()));
    dialog->addIdLine(itx::installmentId, QStringLiteral("installmentId"),
                      &InstallmentSearchFields::installmentId, &InstallmentSearchFields::trackingCode);
    dialog->addDateRange(&InstallmentSearchFields::dueFrom, &InstallmentSearchFields::dueTo,
                         {QStringLiteral("سررسید قسط"), QStringLiteral("dueDate")});
    dialog->addDateRange(&InstallmentSearchFields::paymentFrom, &InstallmentSearchFields::paymentTo,
                         {QStringLiteral("تاریخ پرداخت"), QStringLiteral("paymentDate")});
    // Has to be the same currency that installmentSearchFields used for the starting texts, or the
    // shown amounts and the inputs would disagree.
    dialog->addAmountRange(currency, &InstallmentSearchFields::minAmount,
                           &InstallmentSearchFields::maxAmount);
    return dialog;
}

} // namespace pelvora

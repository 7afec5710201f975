/*
 * Assembles the deposit search dialog from the current filter and the user's permissions. The
 * fields work on one shared DepositSearchInput: it is filled from the filter at the start, each
 * field is tied to its members, and the search callback turns it into a new filter through
 * buildDepositFilter. The permission on deposits decides whether the manager's fields are there
 * and whether a group search is accepted.
 */
#include "features/ledger/deposits/deposit_search_dialog.h"

#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_select_field.h"
#include "features/members/picker/search_member_field.h"

namespace pelvora {

namespace ltx = ledger_texts;

SearchDialogBase* depositSearchDialog(const SearchUseCases& useCases, const TokenFundClaim& claim,
                                      const DepositFilter& filter, QWidget* parent) {
    const bool managerView = claim.permissions.deposits != AccessLevel::none;
    // Read once, so the amounts already filled in and the amount fields added below use the same
    // currency.
    const Currency currency = useCases.currency();
    auto* dialog = new SearchDialog<DepositFilter, DepositSearchInput>(
        QStringLiteral("depositSearchDialog"), ltx::depositSearch, depositSearchInput(filter, currency),
        {[filter, managerView](const DepositSearchInput& in) {
             return buildDepositFilter(in, filter, managerView);
         },
         clearedDepositFilter(filter)},
        parent);
    dialog->useFieldGrid(QStringLiteral("depositSearchFields"));
    if (managerView)
        dialog->addAccountChips(QStringLiteral("fundAccounts"), useCases.accounts, claim.fundId,
                                &DepositSearchInput::accounts);

    const QList<MemberBrief>& chosen = dialog->state().members;
    // The field starts from the member and group box already in the dialog's state, so reopening
    // the search shows the earlier choice.
    addSearchMemberField(dialog, useCases.members, claim,
                         chosen.isEmpty() ? std::nullopt : std::optional<MemberBrief>(chosen.first()),
                         dialog->state().group, managerView,
                         [](const SearchMemberChoice& choice, DepositSearchInput& in) {
                             in.members = choice.members();
                             // A choice without a group value counts as the box not being ticked.
                             in.group = choice.group().value_or(false);
                         });

    dialog->addIdLine(ltx::id, QStringLiteral("depositId"), &DepositSearchInput::id,
                      &DepositSearchInput::trackingCode);
    dialog->addDateRange(&DepositSearchInput::paymentDateFrom, &DepositSearchInput::paymentDateTo,
                         {QStringLiteral("تاریخ"), QStringLiteral("paymentDate")});
    // These two hold month texts, unlike the payment dates above, which are full days.
    dialog->addDateRange(&DepositSearchInput::forDateFrom, &DepositSearchInput::forDateTo,
                         {QStringLiteral("بابت"), QStringLiteral("forDate")}, true);
    dialog->addAmountRange(currency, &DepositSearchInput::minAmount, &DepositSearchInput::maxAmount);
    return dialog;
}

} // namespace pelvora

#include "features/ledger/deposits/deposit_search_dialog.h"

#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_select_field.h"

namespace pelvora {

namespace ltx = ledger_texts;

DepositSearchDialog::DepositSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts,
                                         const TokenFundClaim& claim, const DepositFilter& filter,
                                         QWidget* parent)
    : SearchDialog(ltx::depositSearch, filter, depositSearchInput(filter, currency()), parent),
      managerView_(claim.permissions.deposits != AccessLevel::none) {
    setObjectName(QStringLiteral("depositSearchDialog"));
    useFieldGrid(QStringLiteral("depositSearchFields"));
    if (managerView_)
        chips_ = addAccountChips(QStringLiteral("fundAccounts"), std::move(accounts), claim.fundId,
                                 &DepositSearchInput::accounts);

    const std::optional<MemberBrief> start =
        state().members.isEmpty() ? std::nullopt : std::optional<MemberBrief>(state().members.first());
    addField(
        members_.makeField(claim.fundId, start, state().group, managerView_, claim.memberId, fieldsWidget()));
    onRead([this](DepositSearchInput& in) {
        in.members = members_.members();
        in.group = members_.group().value_or(false);
    });

    addIdLine(ltx::id, QStringLiteral("depositId"), &DepositSearchInput::id,
              &DepositSearchInput::trackingCode);
    payment_ = addDatePair({QStringLiteral("تاریخ از"), QStringLiteral("paymentDateFrom")},
                           {QStringLiteral("تاریخ تا"), QStringLiteral("paymentDateTo")}, false,
                           &DepositSearchInput::paymentDateFrom, &DepositSearchInput::paymentDateTo);
    months_ = addDatePair({QStringLiteral("بابت از"), QStringLiteral("forDateFrom")},
                          {QStringLiteral("بابت تا"), QStringLiteral("forDateTo")}, true,
                          &DepositSearchInput::forDateFrom, &DepositSearchInput::forDateTo);
    addAmountRange(currency(), &DepositSearchInput::minAmount, &DepositSearchInput::maxAmount);
}

std::variant<DepositFilter, QString> DepositSearchDialog::builtFilter(const DepositSearchInput& input) const {
    return buildDepositFilter(input, incoming(), managerView_);
}

} // namespace pelvora

#include "features/loans/installments/installment_search_dialog.h"

#include "features/loans/installments/installment_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/search_field_reading.h"
#include "ui_kit/forms/form_field.h"

namespace pelvora {

namespace itx = installment_texts;

InstallmentSearchDialog::InstallmentSearchDialog(const GetCurrencyUseCase& currency,
                                                 AccountChipsUseCases accounts, const TokenFundClaim& claim,
                                                 const InstallmentFilter& filter, QWidget* parent)
    : SearchDialog(itx::searchTitle, filter, installmentSearchFields(filter, currency()), parent),
      readable_(claim.permissions.loans != AccessLevel::none) {
    setObjectName(QStringLiteral("installmentSearchDialog"));
    useFieldGrid(QStringLiteral("installmentSearchFields"));
    if (readable_)
        chips_ = addAccountChips(QStringLiteral("fundAccounts"), std::move(accounts), claim.fundId,
                                 &InstallmentSearchFields::accounts);

    addField(members_.makeField(claim.fundId, state().member, state().group, readable_, claim.memberId,
                                fieldsWidget()));
    onRead([this](InstallmentSearchFields& f) {
        f.member = members_.member();
        f.group = f.member && members_.group().value_or(false);
    });

    loanId_ = makeIdEdit(QStringLiteral("loanId"), &InstallmentSearchFields::loanId);
    addField(new FormField(itx::loanId, loanId_, fieldsWidget()));
    addIdLine(itx::installmentId, QStringLiteral("installmentId"), &InstallmentSearchFields::installmentId,
              &InstallmentSearchFields::trackingCode);
    due_ = addDatePair({QStringLiteral("سررسید قسط از"), QStringLiteral("dueDateFrom")},
                       {QStringLiteral("سررسید قسط تا"), QStringLiteral("dueDateTo")}, false,
                       &InstallmentSearchFields::dueFrom, &InstallmentSearchFields::dueTo);
    payment_ = addDatePair({QStringLiteral("تاریخ پرداخت از"), QStringLiteral("paymentDateFrom")},
                           {QStringLiteral("تاریخ پرداخت تا"), QStringLiteral("paymentDateTo")}, false,
                           &InstallmentSearchFields::paymentFrom, &InstallmentSearchFields::paymentTo);
    addAmountRange(currency(), &InstallmentSearchFields::minAmount, &InstallmentSearchFields::maxAmount);
}

std::variant<InstallmentFilter, QString>
InstallmentSearchDialog::builtFilter(const InstallmentSearchFields& fields) const {
    return searchFilterOr<InstallmentFilter>(QStringLiteral("مقدار وارد شده نامعتبر است."), [&] {
        return applyInstallmentSearch(fields, incoming(), readable_);
    });
}

QCoro::Task<std::optional<InstallmentFilter>>
openInstallmentSearch(const QWidget* context, GetCurrencyUseCase currency, AccountChipsUseCases accounts,
                      TokenFundClaim claim, InstallmentFilter filter) {
    return showDialog<InstallmentSearchDialog>(context, [currency, accounts, claim, filter] {
        return new InstallmentSearchDialog(currency, accounts, claim, filter);
    });
}

} // namespace pelvora

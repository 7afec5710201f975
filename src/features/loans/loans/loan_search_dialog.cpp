#include "features/loans/loans/loan_search_dialog.h"

#include "features/loans/loan_texts.h"
#include "features/members/picker/member_select_field.h"
#include "ui_kit/dialogs/search_field_reading.h"

namespace pelvora {

namespace ltx = loan_texts;

LoanSearchDialog::LoanSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts,
                                   const TokenFundClaim& claim, const LoanFilter& filter, QWidget* parent)
    : SearchDialog(ltx::search, filter, loanSearchFields(filter, currency()), parent),
      managerView_(claim.permissions.loans != AccessLevel::none) {
    setObjectName(QStringLiteral("loanSearchDialog"));
    useFieldGrid(QStringLiteral("loanSearchFields"));
    if (managerView_)
        chips_ = addAccountChips(QStringLiteral("fundAccounts"), std::move(accounts), claim.fundId,
                                 &LoanSearchFields::accounts);

    addField(members_.makeField(claim.fundId, state().member, state().group.value_or(false), managerView_,
                                claim.memberId, fieldsWidget()));
    onRead([this](LoanSearchFields& f) {
        f.member = members_.member();
        f.group = f.member ? std::optional<bool>(members_.group().value_or(false)) : std::nullopt;
    });

    addIdLine(ltx::id, QStringLiteral("loanId"), &LoanSearchFields::id, &LoanSearchFields::trackingCode);
    lending_ = addDatePair({QStringLiteral("تاریخ اعطا از"), QStringLiteral("lendingDateFrom")},
                           {QStringLiteral("تاریخ اعطا تا"), QStringLiteral("lendingDateTo")}, false,
                           &LoanSearchFields::lendingFrom, &LoanSearchFields::lendingTo);
    due_ = addDatePair({QStringLiteral("سررسید وام از"), QStringLiteral("loanDueDateFrom")},
                       {QStringLiteral("سررسید وام تا"), QStringLiteral("loanDueDateTo")}, false,
                       &LoanSearchFields::dueFrom, &LoanSearchFields::dueTo);
    settlement_ = addDatePair({QStringLiteral("تاریخ تسویه از"), QStringLiteral("settlementDateFrom")},
                              {QStringLiteral("تاریخ تسویه تا"), QStringLiteral("settlementDateTo")}, false,
                              &LoanSearchFields::settlementFrom, &LoanSearchFields::settlementTo);
    addAmountRange(currency(), &LoanSearchFields::minAmount, &LoanSearchFields::maxAmount,
                   QStringLiteral("حداقل مبلغ وام"), QStringLiteral("حداکثر مبلغ وام"));
    balance_ = addMoneyPair({QStringLiteral("حداقل مانده وام"), QStringLiteral("minBalance")},
                            {QStringLiteral("حداکثر مانده وام"), QStringLiteral("maxBalance")}, currency(),
                            &LoanSearchFields::minBalance, &LoanSearchFields::maxBalance);
}

std::variant<LoanFilter, QString> LoanSearchDialog::builtFilter(const LoanSearchFields& fields) const {
    return searchFilterOr<LoanFilter>(
        QStringLiteral("تاریخ یا مبلغ وارد شده نامعتبر است."), [&]() -> std::variant<LoanFilter, QString> {
            LoanSearchOutcome outcome = applyLoanSearch(fields, incoming(), managerView_);
            if (outcome.error)
                return *outcome.error;
            if (outcome.filter)
                return std::move(*outcome.filter);
            return QString();
        });
}

} // namespace pelvora

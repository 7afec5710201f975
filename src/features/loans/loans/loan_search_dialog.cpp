/*
 * Builds the loan search dialog by wiring a plain LoanSearchFields value to its input widgets. The
 * incoming filter is turned into opening field texts, the widgets edit those fields through member
 * pointers, and a callback turns them back into a filter or an error text. The conversions
 * themselves sit in loanSearchFields, applyLoanSearch and clearedLoanFilter, so this code only
 * decides which inputs appear and in which order.
 */
#include "features/loans/loans/loan_search_dialog.h"

#include "features/loans/loan_texts.h"
#include "features/members/picker/member_select_field.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_field_reading.h"

namespace pelvora {

namespace ltx = loan_texts;

namespace {

// Adapts applyLoanSearch to the dialog's callback: a filter means success, a string is the message
// to show. The text handed to searchFilterOr is for dates or amounts that cannot be read, which
// applyLoanSearch reports by throwing.
std::variant<LoanFilter, QString> builtLoanFilter(const LoanSearchFields& fields, const LoanFilter& incoming,
                                                  bool managerView) {
    return searchFilterOr<LoanFilter>(
        QStringLiteral("تاریخ یا مبلغ وارد شده نامعتبر است."), [&]() -> std::variant<LoanFilter, QString> {
            LoanSearchOutcome outcome = applyLoanSearch(fields, incoming, managerView);
            // The error is tested first, so an outcome carrying both an error and a filter counts
            // as refused.
            if (outcome.error)
                return *outcome.error;
            if (outcome.filter)
                return std::move(*outcome.filter);
            return QString();
        });
}

} // namespace

SearchDialogBase* loanSearchDialog(const SearchUseCases& useCases, const TokenFundClaim& claim,
                                   const LoanFilter& filter, QWidget* parent) {
    const Currency currency = useCases.currency();
    // Any access to loans other than none gives the manager view, so read access is enough.
    const bool managerView = claim.permissions.loans != AccessLevel::none;
    SearchFilters<LoanFilter, LoanSearchFields> filters{
        [filter, managerView](const LoanSearchFields& fields) {
            // The filter is captured by value because this callback runs after loanSearchDialog
            // has returned, when the caller's reference may be gone.
            return builtLoanFilter(fields, filter, managerView);
        },
        clearedLoanFilter(filter)};
    auto* dialog = new SearchDialog<LoanFilter, LoanSearchFields>(
        QStringLiteral("loanSearchDialog"), ltx::search, loanSearchFields(filter, currency),
        std::move(filters), parent);
    dialog->useFieldGrid(QStringLiteral("loanSearchFields"));
    if (managerView)
        dialog->addAccountChips(QStringLiteral("fundAccounts"), useCases.accounts, claim.fundId,
                                &LoanSearchFields::accounts);
    addSearchMemberField(
        dialog, useCases.members, claim, dialog->state().member, dialog->state().group.value_or(false),
        managerView, [](const SearchMemberChoice& choice, LoanSearchFields& f) {
            f.member = choice.member();
            // Keeps the rule that group is empty without a member: a member with no group choice
            // gives false, no member gives nullopt.
            f.group = f.member ? std::optional<bool>(choice.group().value_or(false)) : std::nullopt;
        });

    dialog->addIdLine(ltx::id, QStringLiteral("loanId"), &LoanSearchFields::id,
                      &LoanSearchFields::trackingCode);
    dialog->addDateRange(&LoanSearchFields::lendingFrom, &LoanSearchFields::lendingTo,
                         {QStringLiteral("تاریخ اعطا"), QStringLiteral("lendingDate")});
    dialog->addDateRange(&LoanSearchFields::dueFrom, &LoanSearchFields::dueTo,
                         {QStringLiteral("سررسید وام"), QStringLiteral("loanDueDate")});
    dialog->addDateRange(&LoanSearchFields::settlementFrom, &LoanSearchFields::settlementTo,
                         {QStringLiteral("تاریخ تسویه"), QStringLiteral("settlementDate")});
    dialog->addAmountRange(currency, &LoanSearchFields::minAmount, &LoanSearchFields::maxAmount,
                           QStringLiteral("حداقل مبلغ وام"), QStringLiteral("حداکثر مبلغ وام"));
    dialog->addMoneyPair({QStringLiteral("حداقل مانده وام"), QStringLiteral("minBalance")},
                         {QStringLiteral("حداکثر مانده وام"), QStringLiteral("maxBalance")}, currency,
                         &LoanSearchFields::minBalance, &LoanSearchFields::maxBalance);
    return dialog;
}

} // namespace pelvora

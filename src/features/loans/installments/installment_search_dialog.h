#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/installments/installment_search_body.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

class MemberSelectField;

// `InstallmentSearchDialog`: the installments list's filter as fields. With loans access read or readWrite
// it shows the account chips and the "گروه" box; without, the member picker lists the signed-in member's
// group only. "جست‌وجو" (or Enter in a text field) closes with the filter of the fields,
// "پاک‌کردن" with one holding only the paid set, "انصراف" with nothing. The paid set is never
// changed here.
class InstallmentSearchDialog : public SearchDialog<InstallmentFilter, InstallmentSearchFields> {
    Q_OBJECT
public:
    InstallmentSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts,
                            const TokenFundClaim& claim, const InstallmentFilter& filter,
                            QWidget* parent = nullptr);

    bool loansReadable() const { return readable_; }

    // Null without loans access.
    AccountFilterChips* accountChips() const { return chips_; }
    MemberSelectField* memberField() const { return members_.field(); }
    QLineEdit* loanIdEdit() const { return loanId_; }
    QLineEdit* installmentIdEdit() const { return idEdit(); }
    JalaliDateField* dueDateFrom() const { return due_.from; }
    JalaliDateField* dueDateTo() const { return due_.to; }
    JalaliDateField* paymentDateFrom() const { return payment_.from; }
    JalaliDateField* paymentDateTo() const { return payment_.to; }

private:
    std::variant<InstallmentFilter, QString>
    builtFilter(const InstallmentSearchFields& fields) const override;
    InstallmentFilter clearedFilter() const override { return clearedInstallmentFilter(incoming()); }

    bool readable_;
    SearchMemberChoice members_;
    AccountFilterChips* chips_ = nullptr;
    QLineEdit* loanId_ = nullptr;
    SearchPair<JalaliDateField> due_{};
    SearchPair<JalaliDateField> payment_{};
};

// Opens the dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<InstallmentFilter>>
openInstallmentSearch(const QWidget* context, GetCurrencyUseCase currency, AccountChipsUseCases accounts,
                      TokenFundClaim claim, InstallmentFilter filter);

} // namespace pelvora

#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/installments/installment_search_body.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/search_dialog_parts.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace pelvora {

class AccountFilterChips;
class FundAccountRepository;
class JalaliDateField;
class MemberSelectField;
class MoneyField;

// `InstallmentSearchDialog`: the installments list's filter as fields. With loans access read or readWrite
// it shows the account chips and the "گروه" box; without, the member picker lists the signed-in member's
// group only. "جست‌وجو" (or Enter in a text field) closes with the filter of the fields,
// "پاک‌کردن" with one holding only the paid set, "انصراف" with nothing. The paid set is never
// changed here.
class InstallmentSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = InstallmentFilter;
    // `accounts` null: the program's fund-account repository.
    InstallmentSearchDialog(GetCurrencyUseCase currency, TokenFundClaim claim, InstallmentFilter filter,
                            std::shared_ptr<FundAccountRepository> accounts = nullptr,
                            SearchDialogParts parts = {});

    bool loansReadable() const { return readable_; }
    InstallmentSearchFields fields() const;

    // Null without loans access.
    AccountFilterChips* accountChips() const { return chips_; }
    MemberSelectField* memberField() const { return member_; }
    QLineEdit* loanIdEdit() const { return loanId_; }
    QLineEdit* installmentIdEdit() const { return installmentId_; }
    QLineEdit* trackingCodeEdit() const { return trackingCode_; }
    JalaliDateField* dueDateFrom() const { return dueFrom_; }
    JalaliDateField* dueDateTo() const { return dueTo_; }
    JalaliDateField* paymentDateFrom() const { return paymentFrom_; }
    JalaliDateField* paymentDateTo() const { return paymentTo_; }
    MoneyField* minAmount() const { return minAmount_; }
    MoneyField* maxAmount() const { return maxAmount_; }
    QPushButton* searchButton() const { return parts_.search; }
    QPushButton* clearButton() const { return parts_.clear; }
    QPushButton* cancelButton() const { return parts_.cancel; }

    void search();

private:
    TokenFundClaim claim_;
    InstallmentFilter incoming_;
    Currency currency_;
    bool readable_;
    SearchDialogParts parts_;
    InstallmentSearchFields start_;
    QList<FundAccountRef> accounts_;
    std::shared_ptr<QList<MemberBrief>> members_;
    std::optional<bool> group_;
    AccountFilterChips* chips_ = nullptr;
    MemberSelectField* member_ = nullptr;
    QLineEdit* loanId_ = nullptr;
    QLineEdit* installmentId_ = nullptr;
    QLineEdit* trackingCode_ = nullptr;
    JalaliDateField* dueFrom_ = nullptr;
    JalaliDateField* dueTo_ = nullptr;
    JalaliDateField* paymentFrom_ = nullptr;
    JalaliDateField* paymentTo_ = nullptr;
    MoneyField* minAmount_ = nullptr;
    MoneyField* maxAmount_ = nullptr;
};

// Opens the dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<InstallmentFilter>> openInstallmentSearch(const QWidget* context,
                                                                    GetCurrencyUseCase currency,
                                                                    TokenFundClaim claim,
                                                                    InstallmentFilter filter);

} // namespace pelvora

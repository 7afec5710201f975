#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/loans/loan_search_body.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace pelvora {

class AccountFilterChips;
class FundAccountRepository;
class JalaliDateField;
class MemberSelectField;
class MoneyField;

// `LoanSearchDialog`: the manager view (read or readWrite on loans: the account chips and the "گروه" box) or
// the own view (the member picks among the group they lead). "جست‌وجو" (or Enter in a text field)
// closes with the filter of the fields unless a settlement date comes with a balance bound of 1 or more,
// "پاک‌کردن" with the cleared filter (the type chips kept), "انصراف" with nothing.
class LoanSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = LoanFilter;
    // `accounts` null: the program's fund-account repository.
    LoanSearchDialog(GetCurrencyUseCase currency, TokenFundClaim claim, LoanFilter filter,
                     std::shared_ptr<FundAccountRepository> accounts = nullptr, QWidget* parent = nullptr);

    bool isManagerView() const { return managerView_; }
    LoanSearchFields fields() const;

    // Null in the own view.
    AccountFilterChips* accountChips() const { return chips_; }
    MemberSelectField* memberField() const { return member_; }
    QLineEdit* idEdit() const { return id_; }
    QLineEdit* trackingCodeEdit() const { return trackingCode_; }
    JalaliDateField* lendingDateFrom() const { return dates_[0]; }
    JalaliDateField* lendingDateTo() const { return dates_[1]; }
    JalaliDateField* loanDueDateFrom() const { return dates_[2]; }
    JalaliDateField* loanDueDateTo() const { return dates_[3]; }
    JalaliDateField* settlementDateFrom() const { return dates_[4]; }
    JalaliDateField* settlementDateTo() const { return dates_[5]; }
    MoneyField* minAmount() const { return money_[0]; }
    MoneyField* maxAmount() const { return money_[1]; }
    MoneyField* minBalance() const { return money_[2]; }
    MoneyField* maxBalance() const { return money_[3]; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }

    void search();

private:
    struct Parts;
    LoanSearchDialog(TokenFundClaim claim, LoanFilter filter, std::unique_ptr<Parts> parts, QWidget* parent);

    TokenFundClaim claim_;
    LoanFilter incoming_;
    bool managerView_;
    std::shared_ptr<LoanSearchFields> state_;
    std::shared_ptr<QList<MemberBrief>> members_;
    AccountFilterChips* chips_ = nullptr;
    MemberSelectField* member_ = nullptr;
    QLineEdit* id_ = nullptr;
    QLineEdit* trackingCode_ = nullptr;
    JalaliDateField* dates_[6] = {};
    MoneyField* money_[4] = {};
    QPushButton* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pelvora

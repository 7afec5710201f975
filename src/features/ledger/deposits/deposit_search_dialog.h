#pragma once

#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/ledger/deposits/deposit_search_body.h"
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

// `DepositSearchDialog`: the manager view (read or readWrite on deposits: the account chips and the "گروه"
// box) or the own view (a member picks among the group they lead). "جست‌وجو" (or Enter in a text
// field)
// closes with the filter of the fields unless the months are in the wrong order, "پاک‌کردن" with the
// cleared filter, "انصراف" with nothing.
class DepositSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = DepositFilter;
    // `accounts` null: the program's fund-account repository.
    DepositSearchDialog(GetCurrencyUseCase currency, TokenFundClaim claim, DepositFilter filter,
                        std::shared_ptr<FundAccountRepository> accounts = nullptr, QWidget* parent = nullptr);

    bool isManagerView() const { return managerView_; }
    DepositSearchInput input() const;

    // Null in the own view.
    AccountFilterChips* accountChips() const { return chips_; }
    MemberSelectField* memberField() const { return member_; }
    QLineEdit* idEdit() const { return id_; }
    QLineEdit* trackingCodeEdit() const { return trackingCode_; }
    JalaliDateField* paymentDateFrom() const { return paymentFrom_; }
    JalaliDateField* paymentDateTo() const { return paymentTo_; }
    JalaliDateField* forDateFrom() const { return monthFrom_; }
    JalaliDateField* forDateTo() const { return monthTo_; }
    MoneyField* minAmount() const { return minAmount_; }
    MoneyField* maxAmount() const { return maxAmount_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }

    void search();

private:
    struct Parts;
    DepositSearchDialog(TokenFundClaim claim, DepositFilter filter, std::unique_ptr<Parts> parts,
                        QWidget* parent);

    TokenFundClaim claim_;
    DepositFilter incoming_;
    bool managerView_;
    std::shared_ptr<DepositSearchInput> state_;
    std::shared_ptr<QList<MemberBrief>> members_;
    std::optional<bool> group_;
    AccountFilterChips* chips_ = nullptr;
    MemberSelectField* member_ = nullptr;
    QLineEdit* id_ = nullptr;
    QLineEdit* trackingCode_ = nullptr;
    JalaliDateField* paymentFrom_ = nullptr;
    JalaliDateField* paymentTo_ = nullptr;
    JalaliDateField* monthFrom_ = nullptr;
    JalaliDateField* monthTo_ = nullptr;
    MoneyField* minAmount_ = nullptr;
    MoneyField* maxAmount_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pelvora

#pragma once

#include "api/settings/settings_use_cases.h"
#include "features/ledger/transfers/transfer_search_body.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace pelvora {

class AccountFilterChips;
class FundAccountRepository;
class JalaliDateField;
class MoneyField;

// `TransferSearchDialog`: the source accounts and, under a row of arrows, the destination accounts as chips;
// the id and tracking code, the date and amount ranges. "جست‌وجو" (or Enter in a text field) closes
// with the filter of the fields, "پاک‌کردن" with the empty filter, "انصراف" with nothing.
class TransferSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = TransferFilter;
    // `accounts` null: the program's fund-account repository.
    TransferSearchDialog(GetCurrencyUseCase currency, qint64 fundId, TransferFilter filter,
                         std::shared_ptr<FundAccountRepository> accounts = nullptr,
                         QWidget* parent = nullptr);

    TransferSearchInput input() const;

    AccountFilterChips* fromChips() const { return fromChips_; }
    AccountFilterChips* toChips() const { return toChips_; }
    QLineEdit* idEdit() const { return id_; }
    QLineEdit* trackingCodeEdit() const { return trackingCode_; }
    JalaliDateField* dateFrom() const { return dateFrom_; }
    JalaliDateField* dateTo() const { return dateTo_; }
    MoneyField* minAmount() const { return minAmount_; }
    MoneyField* maxAmount() const { return maxAmount_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }

    void search();

private:
    struct Parts;
    TransferSearchDialog(qint64 fundId, TransferFilter filter, std::unique_ptr<Parts> parts, QWidget* parent);

    std::shared_ptr<QList<FundAccountRef>> from_;
    std::shared_ptr<QList<FundAccountRef>> to_;
    AccountFilterChips* fromChips_ = nullptr;
    AccountFilterChips* toChips_ = nullptr;
    QLineEdit* id_ = nullptr;
    QLineEdit* trackingCode_ = nullptr;
    JalaliDateField* dateFrom_ = nullptr;
    JalaliDateField* dateTo_ = nullptr;
    MoneyField* minAmount_ = nullptr;
    MoneyField* maxAmount_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pelvora

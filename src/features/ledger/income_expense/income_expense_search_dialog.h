#pragma once

#include "api/settings/settings_use_cases.h"
#include "features/ledger/income_expense/income_expense_search_body.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace pelvora {

class AccountFilterChips;
class FundAccountRepository;
class JalaliDateField;
class MoneyField;

// `IncomeExpenseSearchDialog`: the fund's accounts as chips, the title, id and tracking code, the date and
// amount ranges. "جست‌وجو" (or Enter in a text field) closes with the filter of the fields,
// "پاک‌کردن" with the type set alone, "انصراف" with nothing.
class IncomeExpenseSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = IncomeExpenseFilter;
    // `accounts` null: the program's fund-account repository.
    IncomeExpenseSearchDialog(GetCurrencyUseCase currency, qint64 fundId, IncomeExpenseFilter filter,
                              std::shared_ptr<FundAccountRepository> accounts = nullptr,
                              QWidget* parent = nullptr);

    IncomeExpenseSearchInput input() const;

    AccountFilterChips* accountChips() const { return chips_; }
    QLineEdit* titleEdit() const { return title_; }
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
    IncomeExpenseSearchDialog(qint64 fundId, IncomeExpenseFilter filter, std::unique_ptr<Parts> parts,
                              QWidget* parent);

    IncomeExpenseFilter incoming_;
    std::shared_ptr<QList<FundAccountRef>> accounts_;
    AccountFilterChips* chips_ = nullptr;
    QLineEdit* title_ = nullptr;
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

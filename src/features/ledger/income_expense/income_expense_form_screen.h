#pragma once

#include "api/ledger/income_expense_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/income_expense/income_expense_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <optional>

namespace pelvora {

struct IncomeExpenseFormUseCases {
    GetIncomeExpenseUseCase getEntry;
    SaveIncomeExpenseUseCase save;
    GetCurrencyUseCase getCurrency;
    AccountDropdownUseCases accounts;
    static IncomeExpenseFormUseCases fromContainer();
};

struct IncomeExpenseFormArgs {
    qint64 fundId = 0;
    SaveIncomeExpenseScreenMode mode = SaveIncomeExpenseScreenMode::income;
    std::optional<qint64> entryId;
    bool readOnly = false;
};

// `IncomeExpenseFormScreen`: books, edits or shows an income or an expense, or edits or shows a loan fee (its
// borrower shown, no title), on the form skeleton. Closes with the saved row.
class IncomeExpenseFormScreen : public RecordFormPage<IncomeExpenseFormUseCases, IncomeExpenseFormArgs,
                                                      IncomeExpenseDetails, IncomeExpenseListItem> {
    Q_OBJECT
public:
    IncomeExpenseFormScreen(IncomeExpenseFormUseCases useCases, IncomeExpenseFormArgs args,
                            QWidget* parent = nullptr);

    IncomeExpenseFormValues values() const;
    const std::optional<FundAccountRef>& account() const { return account_; }

    // Null outside the loan-fee mode.
    QLineEdit* borrowerEdit() const { return borrower_; }
    AccountDropdownField* accountField() const { return accountField_; }
    // Null in the loan-fee mode.
    QLineEdit* titleEdit() const { return title_; }
    MoneyField* amountField() const { return amount_; }
    JalaliDateField* dateField() const { return date_; }

protected:
    QCoro::Task<IncomeExpenseDetails> fetchRecord() override;
    void fillRecord(const IncomeExpenseDetails& details) override;
    QCoro::Task<void> save() override;

private:
    void buildFields();
    void applyValues(const IncomeExpenseFormValues& values);

    std::optional<FundAccountRef> account_;
    std::optional<IncomeExpenseLoanRef> loan_;

    QLineEdit* borrower_ = nullptr;
    AccountDropdownField* accountField_ = nullptr;
    QLineEdit* title_ = nullptr;
    MoneyField* amount_ = nullptr;
    JalaliDateField* date_ = nullptr;
};

} // namespace pelvora

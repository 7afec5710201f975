#pragma once

#include "api/settings/settings_use_cases.h"
#include "features/ledger/income_expense/income_expense_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// `IncomeExpenseSearchDialog`: the fund's accounts as chips, the title, id and tracking code, the date and
// amount ranges. "جست‌وجو" (or Enter in a text field) closes with the filter of the fields,
// "پاک‌کردن" with the type set alone, "انصراف" with nothing.
class IncomeExpenseSearchDialog : public SearchDialog<IncomeExpenseFilter, IncomeExpenseSearchInput> {
    Q_OBJECT
public:
    IncomeExpenseSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts,
                              qint64 fundId, const IncomeExpenseFilter& filter, QWidget* parent = nullptr);

    AccountFilterChips* accountChips() const { return chips_; }
    QLineEdit* titleEdit() const { return title_; }
    JalaliDateField* dateFrom() const { return dates_.from; }
    JalaliDateField* dateTo() const { return dates_.to; }

private:
    std::variant<IncomeExpenseFilter, QString>
    builtFilter(const IncomeExpenseSearchInput& input) const override {
        return buildIncomeExpenseFilter(input, incoming());
    }
    IncomeExpenseFilter clearedFilter() const override { return clearedIncomeExpenseFilter(incoming()); }

    AccountFilterChips* chips_ = nullptr;
    QLineEdit* title_ = nullptr;
    SearchPair<JalaliDateField> dates_{};
};

} // namespace pelvora

#pragma once

#include "features/ledger/income_expense/income_expense_search_body.h"
#include "features/lists/search_use_cases.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// The income and expense search: the fund's accounts as chips, the title, id and tracking code, the date and
// amount ranges. "جست‌وجو" (or Enter in a text field) closes with the filter of the fields,
// "پاک‌کردن" with the type set alone, "انصراف" with nothing.
SearchDialogBase* incomeExpenseSearchDialog(const SearchUseCases& useCases, qint64 fundId,
                                            const IncomeExpenseFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

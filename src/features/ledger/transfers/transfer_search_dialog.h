#pragma once

#include "features/ledger/transfers/transfer_search_body.h"
#include "features/lists/search_use_cases.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// The transfer search: the source accounts and, under a row of arrows, the destination accounts as chips;
// the id and tracking code, the date and amount ranges. "جست‌وجو" (or Enter in a text field) closes
// with the filter of the fields, "پاک‌کردن" with the empty filter, "انصراف" with nothing.
SearchDialogBase* transferSearchDialog(const SearchUseCases& useCases, qint64 fundId,
                                       const TransferFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

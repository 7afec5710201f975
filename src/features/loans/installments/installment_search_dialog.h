#pragma once

#include "core/session/session_store.h"
#include "features/lists/search_use_cases.h"
#include "features/loans/installments/installment_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// The installment search: the installments list's filter as fields. With loans access read or readWrite it
// shows the account chips and the "گروه" box; without, the member picker lists the signed-in member's
// group only. "جست‌وجو" (or Enter in a text field) closes with the filter of the fields,
// "پاک‌کردن" with one holding only the paid set, "انصراف" with nothing. The paid set is never
// changed here.
SearchDialogBase* installmentSearchDialog(const SearchUseCases& useCases, const TokenFundClaim& claim,
                                          const InstallmentFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

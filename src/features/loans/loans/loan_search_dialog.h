#pragma once

#include "core/session/session_store.h"
#include "features/lists/search_use_cases.h"
#include "features/loans/loans/loan_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// The loan search: the manager view (read or readWrite on loans: the account chips and the "گروه" box) or
// the own view (the member picks among the group they lead). "جست‌وجو" (or Enter in a text field)
// closes with the filter of the fields unless a settlement date comes with a balance bound of 1 or more,
// "پاک‌کردن" with the cleared filter (the type chips kept), "انصراف" with nothing.
SearchDialogBase* loanSearchDialog(const SearchUseCases& useCases, const TokenFundClaim& claim,
                                   const LoanFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

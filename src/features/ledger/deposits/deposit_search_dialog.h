#pragma once

#include "core/session/session_store.h"
#include "features/ledger/deposits/deposit_search_body.h"
#include "features/lists/search_use_cases.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// The deposit search: the manager view (read or readWrite on deposits: the account chips and the "گروه"
// box) or the own view (a member picks among the group they lead). "جست‌وجو" (or Enter in a text
// field) closes with the filter of the fields unless the months are in the wrong order, "پاک‌کردن"
// with the cleared filter, "انصراف" with nothing.
SearchDialogBase* depositSearchDialog(const SearchUseCases& useCases, const TokenFundClaim& claim,
                                      const DepositFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

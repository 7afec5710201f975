#pragma once

#include "api/members/member_picker_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/turns/loan_turn_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

#include <optional>

namespace pelvora {

// The loan turn search: member (with "گروه" for a reader of loan turns; otherwise among the members the
// signed-in member leads), turn and loan ids, the months of the turn date. "جست‌وجو" (or Enter in an
// id field) closes with the filter of the fields and the list's status set, "پاک‌کردن" with the
// status set alone, "انصراف" with nothing.
SearchDialogBase* loanTurnSearchDialog(const MemberPickerUseCases& members, const TokenFundClaim& claim,
                                       const LoanTurnFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

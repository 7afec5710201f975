#pragma once

#include "api/members/member_picker_use_cases.h"
#include "core/session/session_store.h"
#include "features/requests/search/request_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// The request search: the status chips, the requester (manager view only, among members with a user) and the
// request-date range. "جست‌وجو" closes with the new filter, "پاک‌کردن" with the type chips
// alone, "انصراف" with nothing.
SearchDialogBase* requestSearchDialog(const MemberPickerUseCases& members, const TokenFundClaim& claim,
                                      const RequestFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora

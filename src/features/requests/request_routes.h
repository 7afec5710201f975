#pragma once

#include "api/members/member_picker_use_cases.h"
#include "core/session/session_store.h"
#include "model/requests/fund_request.h"
#include "model/requests/request_filter.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// Typed openers of the requests section's search dialog and request forms (their services from the
// container).

// The search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<RequestFilter>> openRequestSearch(const QWidget* context,
                                                            MemberPickerUseCases members,
                                                            TokenFundClaim claim, RequestFilter filter);

// A request form: new (no request) or on a pending request of its type. Answers the new or changed row;
// none when left without saving.
enum class RequestFormKind { deposit, withdrawal, installment, loan };
struct RequestFormRequest {
    RequestFormKind kind = RequestFormKind::deposit;
    TokenFundClaim claim;
    std::optional<qint64> userId;
    std::optional<FundRequestItem> request = std::nullopt;
};
QCoro::Task<std::optional<FundRequestItem>> openRequestForm(const QWidget* context,
                                                            RequestFormRequest request);

} // namespace pelvora

#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/requests/request_repository.h"
#include "api/requests/request_use_cases.h"
#include "core/session/session_store.h"
#include "features/loans/installment_routes.h"
#include "features/requests/list/request_list_rows.h"
#include "model/funds/fund_id.h"
#include "model/requests/fund_request.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// The answers the request list starts from its row menu and its new-request menu, each awaited as a route
// of the context's navigator. Each returns what the list applies, or none when left without a result.

// The installment form approving an installment request: the request's id and content; the form edits the
// installment the content names (an id above 0), else adds one to the content's loan.
InstallmentFormRequest installmentApprovalForm(FundId fundId, qint64 requestId,
                                               const InstallmentRequestContent& content);

// Approval through the form that books the request (deposit or withdrawal, installment, loan, loan turn),
// handed the request's id and content: true when the form saved.
QCoro::Task<bool> approveThroughForm(const QWidget* context, TokenFundClaim claim, FundRequestItem row,
                                     RequestMenuEntry entry);

// The reply of a join approval, and whether the user was linked to a withdrawn member.
struct JoinAnswer {
    FundRequest reply;
    bool withdrawnMember = false;
};
// `approveJoinByPickingMember`: the picker of members without a user; its "تاییـد" links the chosen one.
QCoro::Task<std::optional<JoinAnswer>> approveJoinByPickingMember(const QWidget* context,
                                                                  const ApproveJoinRequestUseCase& approve,
                                                                  MemberPickerUseCases members, FundId fundId,
                                                                  qint64 requestId);
// `approveJoinByAddingMember`: the member form on the join request creates the new member.
QCoro::Task<std::optional<FundRequest>> approveJoinByAddingMember(const QWidget* context,
                                                                  TokenFundClaim claim, FundRequestItem row);
// `confirmRejectJoinRequest`: the danger confirmation whose "رد" sends the rejection.
QCoro::Task<std::optional<FundRequest>> confirmRejectJoinRequest(const QWidget* context,
                                                                 RejectJoinRequestUseCase reject,
                                                                 FundId fundId, qint64 requestId);
QCoro::Task<std::optional<FundRequestItem>> openRejectRequest(const QWidget* context,
                                                              const RejectRequestUseCase& reject,
                                                              std::optional<qint64> userId, FundId fundId,
                                                              const FundRequestItem& row);
QCoro::Task<std::optional<FundRequestItem>> openEditResponse(const QWidget* context,
                                                             const RespondToRequestUseCase& respond,
                                                             FundId fundId, const FundRequestItem& row);
QCoro::Task<std::optional<FundRequestItem>> openInviteUser(const QWidget* context,
                                                           const CreateJoinInvitationUseCase& invite,
                                                           const MemberPickerUseCases& members,
                                                           FundId fundId);
// `confirmDeleteOrCancelRequest`: true once the request is gone (a 404 counts as gone).
QCoro::Task<bool> confirmDeleteOrCancelRequest(const QWidget* context, const DeleteRequestUseCase& remove,
                                               FundId fundId, const FundRequestItem& row, bool asDelete);

} // namespace pelvora

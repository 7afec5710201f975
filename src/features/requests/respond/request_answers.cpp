/*
 * Carries out the answers to a request: approval through a prefilled form, linking or adding a
 * member for a join, rejection, editing an answer, inviting, and removal. Each function opens a
 * dialog or form and reports the outcome as a bool or an optional, where false or none means
 * nothing was completed. The list itself is not touched; the caller updates it from the result.
 * Actions run inside a dialog own copies of what they use, because they start after the opening
 * call has returned.
 */
#include "features/requests/respond/request_answers.h"

#include "features/ledger/ledger_routes.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/installment_routes.h"
#include "features/loans/loan_routes.h"
#include "features/loans/loan_turn_routes.h"
#include "features/members/form/member_form_routes.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/requests/request_texts.h"
#include "features/requests/respond/response_dialogs.h"
#include "features/requests/respond/response_rules.h"
#include "model/requests/request_words.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

#include <any>

namespace pelvora {

namespace {

// The member picker whose confirmation links the chosen member closes with the answer.
struct JoinAnswerPick {
    using Result = JoinAnswer;
};

namespace rtx = request_texts;

// The picker's "تاییـد": links the chosen member, then closes the dialog with the answer.
QCoro::Task<void> linkChosenMember(QWidget* context, ApproveJoinRequestUseCase approve, FundId fundId,
                                   qint64 requestId, QList<MemberBrief> chosen) {
    // Nothing chosen: return without closing, so the picker stays open.
    if (chosen.isEmpty())
        co_return;
    // Only the id is filled in; the remaining fields keep their defaults, so do not read this
    // Member as a full record.
    Member member;
    member.id = chosen.first().id;
    // Taken from the picked member before the call, because the reply is a FundRequest and
    // describes the request, not the member.
    const bool withdrawn = chosen.first().withdrawalDate.has_value();
    auto approving = approve(fundId, member, requestId);
    auto guardedApproval = guarded(context, std::move(approving));
    std::optional<FundRequest> reply = co_await std::move(guardedApproval);
    // Without a reply from the guarded call the dialog stays open and no answer is delivered, so
    // the user can pick again.
    if (!reply)
        co_return;
    // The tag has to be the one given to showDialog in approveJoinByPickingMember, since it names
    // the result type the dialog closes with.
    closeWithResultOf<JoinAnswerPick>(context, JoinAnswer{std::move(*reply), withdrawn});
}

// The join rejection, its reply kept for the list.
QCoro::Task<void> rejectInto(RejectJoinRequestUseCase reject, FundId fundId, qint64 requestId,
                             std::shared_ptr<std::optional<FundRequest>> into) {
    // The shared slot is written only after the call has finished; if it throws, the slot stays
    // empty.
    auto rejecting = reject(fundId, requestId);
    *into = co_await std::move(rejecting);
}

} // namespace

InstallmentFormRequest installmentApprovalForm(FundId fundId, qint64 requestId,
                                               const InstallmentRequestContent& content) {
    // The id ties the form to the request being approved and the content supplies its values; both
    // have to come from the same row.
    InstallmentFormRequest form{fundId};
    form.requestId = requestId;
    form.request = content;
    return form;
}

// Content and menu entry must both fit. A deposit and an installment share the approve entry, so
// the content tells them apart; a loan has two entries, so the entry picks between loan and turn.
// A pair that fits no branch, such as approve on a loan, opens nothing and gives false. The row is
// taken by value, so it stays alive while a form is open.
QCoro::Task<bool> approveThroughForm(const QWidget* context, TokenFundClaim claim, FundRequestItem row,
                                     RequestMenuEntry entry) {
    const FundId fund(claim.fundId);
    if (auto deposit = depositRequestContentOf(row); deposit && entry == RequestMenuEntry::approve) {
        // The second field is true for a withdrawal, which shares its content type and form with
        // deposits.
        DepositFormRequest form{fund, sameServerWord(row.type, requesttype::withdrawal), std::nullopt, false};
        form.requestId = row.id;
        form.request = *deposit;
        auto opening = openDepositForm(context, std::move(form));
        const std::optional<DepositListItem> saved = co_await std::move(opening);
        // The saved item is reduced to a yes or no; the caller marks the request row by itself.
        co_return saved.has_value();
    }
    if (auto loan = loanRequestContentOf(row); loan && entry == RequestMenuEntry::approveLoan) {
        LoanFormRequest form{fund};
        form.requestId = row.id;
        form.request = *loan;
        auto opening = openLoanForm(context, std::move(form));
        const std::optional<LoanListItem> saved = co_await std::move(opening);
        co_return saved.has_value();
    }
    if (auto loan = loanRequestContentOf(row); loan && entry == RequestMenuEntry::approveTurn) {
        LoanTurnFormRequest form{fund};
        form.loansShown = false;
        form.requestId = row.id;
        form.request = *loan;
        auto opening = openLoanTurnForm(context, std::move(form));
        const std::optional<LoanTurnListItem> saved = co_await std::move(opening);
        co_return saved.has_value();
    }
    if (auto installment = installmentRequestContentOf(row);
        installment && entry == RequestMenuEntry::approve) {
        auto opening = openInstallmentForm(context, installmentApprovalForm(fund, row.id, *installment));
        const std::optional<InstallmentListItem> saved = co_await std::move(opening);
        co_return saved.has_value();
    }
    co_return false;
}

QCoro::Task<std::optional<JoinAnswer>> approveJoinByPickingMember(const QWidget* context,
                                                                  const ApproveJoinRequestUseCase& approve,
                                                                  MemberPickerUseCases members, FundId fundId,
                                                                  qint64 requestId) {
    MemberPickerOptions options;
    options.title = rtx::pickMember;
    options.fundId = fundId.value();
    options.members = std::move(members);
    // Narrows the picker to members whose hasUser is false, and single allows one choice, which is
    // why linkChosenMember reads just the first.
    options.filter.hasUser = false;
    options.single = true;
    // The lambda is no coroutine itself: it passes copies to linkChosenMember, whose frame keeps
    // them, so the running action does not depend on the closure.
    options.confirmAction = [approve, fundId, requestId](QWidget* inside, QList<MemberBrief> chosen) {
        return linkChosenMember(inside, approve, fundId, requestId, std::move(chosen));
    };
    return showDialog<JoinAnswerPick>(context, [options] { return memberPickerDialog(options); });
}

QCoro::Task<std::optional<FundRequest>> approveJoinByAddingMember(const QWidget* context,
                                                                  TokenFundClaim claim, FundRequestItem row) {
    // Fetched before any waiting; without a navigator there is nowhere to push the member form.
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    MemberFormArgs args;
    args.claim = std::move(claim);
    args.joinRequest = std::move(row);
    auto opening = openMemberForm(navigator, std::move(args));
    std::optional<MemberFormResult> result = co_await std::move(opening);
    if (!result)
        co_return std::nullopt;
    // The form's result is a variant, and only a FundRequest in it means that the join was
    // answered; any other outcome counts as none.
    if (const auto* reply = std::get_if<FundRequest>(&*result))
        co_return *reply;
    co_return std::nullopt;
}

QCoro::Task<std::optional<FundRequest>> confirmRejectJoinRequest(const QWidget* context,
                                                                 RejectJoinRequestUseCase reject,
                                                                 FundId fundId, qint64 requestId) {
    // confirmListAction returns just a bool, so the reply travels through this slot, shared by the
    // action and this coroutine. The pointer is copied into the lambda, so both sides see the same
    // value.
    auto answer = std::make_shared<std::optional<FundRequest>>();
    ListActionDialogSetup setup = joinRejectionDialog();
    setup.action = [reject, fundId, requestId, answer] {
        return rejectInto(reject, fundId, requestId, answer);
    };
    auto asking = confirmListAction(context, std::move(setup));
    const bool done = co_await std::move(asking);
    // Not confirmed or not completed: the slot is not read.
    if (!done)
        co_return std::nullopt;
    co_return *answer;
}

QCoro::Task<std::optional<FundRequestItem>> openRejectRequest(const QWidget* context,
                                                              const RejectRequestUseCase& reject,
                                                              std::optional<qint64> userId, FundId fundId,
                                                              const FundRequestItem& row) {
    // The parameters are references, so the factory captures copies and can build the dialog
    // without relying on the caller's objects.
    return showDialog<RejectRequestDialog>(context, [reject, userId, fundId, row] {
        return new RejectRequestDialog(reject, userId, fundId, row);
    });
}

QCoro::Task<std::optional<FundRequestItem>> openEditResponse(const QWidget* context,
                                                             const RespondToRequestUseCase& respond,
                                                             FundId fundId, const FundRequestItem& row) {
    return showDialog<EditResponseDialog>(
        context, [respond, fundId, row] { return new EditResponseDialog(respond, fundId, row); });
}

QCoro::Task<std::optional<FundRequestItem>> openInviteUser(const QWidget* context,
                                                           const CreateJoinInvitationUseCase& invite,
                                                           const MemberPickerUseCases& members,
                                                           FundId fundId) {
    return showDialog<InviteUserDialog>(
        context, [invite, members, fundId] { return new InviteUserDialog(invite, members, fundId); });
}

// asDelete shapes just the dialog; delete and cancel both run the same use case on the same id. It
// should match what requestRemovalIsDelete gave for the menu, so that the question asked agrees
// with the entry tapped.
QCoro::Task<bool> confirmDeleteOrCancelRequest(const QWidget* context, const DeleteRequestUseCase& remove,
                                               FundId fundId, const FundRequestItem& row, bool asDelete) {
    ListActionDialogSetup setup = requestRemovalDialog(row, asDelete);
    setup.action = [remove, fundId, id = row.id] { return remove(fundId, id); };
    return confirmListAction(context, std::move(setup));
}

} // namespace pelvora

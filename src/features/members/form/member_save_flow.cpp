/*
 * Turns the state of a member form into one request, sends it, and leads the user through the
 * answers that can stop it. planMemberSave compares the form with the stored details and picks the
 * request without side effects; saveMemberForm asks the plan's question, runs the call and reacts
 * to two special status codes. The host shows the questions and marks the mobile field. Its
 * isShown is checked before a confirmed answer is acted on, because the form may have gone while
 * the dialog was open.
 */
#include "features/members/form/member_save_flow.h"

#include "api/members/member_api.h"
#include "features/members/member_texts.h"
#include "model/requests/request_words.h"

#include <exception>

namespace pelvora {

namespace {

// 428 leads to the move-user question, 412 to the mobile field's error and, for an unregistered
// number, the offer to save without one.
constexpr int memberUserLinkedStatus = 428;
constexpr int memberUnregisteredStatus = 412;

MemberLinkQuestion linkQuestion(const QString& title, const QString& text, std::optional<qint64> mobile) {
    return {title, text, mobile.value_or(0)};
}

// Without a sent mobile createdForUser stays empty. With one, it carries that number and the
// member's user id, or 0 when the member has none.
MemberJoinRequest memberSavedResult(const Member& member, const std::optional<qint64>& sentMobile) {
    MemberJoinRequest result;
    if (sentMobile) {
        User user;
        user.id = member.userID.value_or(0);
        user.mobile = *sentMobile;
        result.createdForUser = user;
    }
    return result;
}

MemberSaveOutcome closeMemberForm(MemberFormResult result) {
    return {MemberSaveOutcome::Kind::close, std::move(result)};
}

// handleMemberSaveError's answer: whether the caller still shows the error, and the outcome of a second
// attempt it ran.
struct MemberErrorHandling {
    // True by default, so an error that is not dealt with here is thrown again by saveMemberForm.
    bool show = true;
    std::optional<MemberSaveOutcome> nested;
};

QCoro::Task<MemberErrorHandling> handleMemberSaveError(std::shared_ptr<MemberSaveHost> host,
                                                       MemberSaveCalls calls, ApiException error,
                                                       bool approving) {
    if (error.statusCode != memberUnregisteredStatus || !host->isShown())
        co_return MemberErrorHandling{};
    bool show = true;
    if (isMobileNotRegistered(error)) {
        auto asking = host->confirmSaveWithoutMobile(error.message);
        const bool confirmed = co_await std::move(asking);
        if (confirmed && host->isShown()) {
            // The second run reads host->state() afresh, so the mobile must be cleared first.
            // Passing false also silences the plan's questions: if the member's user has number A
            // and B was refused, the emptied field differs from A, yet the user is not asked about
            // cutting that link again.
            host->clearMobile();
            auto again = saveMemberForm(host, calls, false);
            MemberSaveOutcome nested = co_await std::move(again);
            co_return MemberErrorHandling{false, nested};
        }
        // Declining counts as an answer, so the error is not thrown again, but the mobile field is
        // still marked below.
        show = false;
    }
    if (!host->isShown())
        co_return MemberErrorHandling{show, std::nullopt};
    host->setMobileError(approving ? std::nullopt : std::optional<QString>(error.message), true);
    co_return MemberErrorHandling{show, std::nullopt};
}

} // namespace

// Reads data.member.userID. The result is empty when a level is missing or is not an object, or
// when the id is not a JSON integer; a quoted "12" gives none.
std::optional<qint64> linkedUserIdOf(const ApiException& e) {
    if (!e.data || !e.data->is_object())
        return std::nullopt;
    const auto member = e.data->find("member");
    if (member == e.data->end() || !member->is_object())
        return std::nullopt;
    const auto user = member->find("userID");
    if (user == member->end() || !user->is_number_integer())
        return std::nullopt;
    qint64 id = 0;
    user->get_to(id);
    return id;
}

MemberSavePlan planMemberSave(const MemberSaveState& state, bool withMobile) {
    MemberSavePlan plan;
    plan.member = state.built.member;
    plan.profile = state.built.profile;
    const std::optional<qint64> mobile = state.built.mobile;
    if (!state.details) {
        if (state.joinRequest) {
            plan.request = MemberSaveRequest::approval;
            if (state.joinRequest->createdForUser)
                plan.mobile = state.joinRequest->createdForUser->mobile;
        } else {
            plan.request = MemberSaveRequest::create;
            plan.mobile = mobile;
        }
        return plan;
    }

    const MemberDetails& details = *state.details;
    bool keep = false;
    if (details.joinRequest && !details.joinRequest->status.isEmpty()) {
        std::optional<qint64> invited;
        if (details.joinRequest->createdForUser)
            invited = details.joinRequest->createdForUser->mobile;
        if (details.joinRequest->status == requeststatus::rejected) {
            if (!mobile) {
                keep = true;
            } else {
                // After a rejection, entering the invited number again asks first, while a
                // different number needs no question. Both drop the link to the old request.
                if (withMobile && mobile == invited)
                    plan.question =
                        linkQuestion(member_texts::inviteAgainTitle, member_texts::inviteAgainText, invited);
                plan.member.joinRequestID.reset();
            }
        } else if (mobile == invited) {
            keep = true;
        } else {
            // The number was changed or emptied while the request was not rejected, so the user is
            // asked about the invitation to the old number.
            if (withMobile)
                plan.question = linkQuestion(member_texts::cancelInvitationTitle,
                                             member_texts::cancelInvitationText, invited);
            plan.member.joinRequestID.reset();
        }
    } else {
        const std::optional<qint64> userMobile =
            details.user ? std::optional<qint64>(details.user->mobile) : std::nullopt;
        // Two empty optionals are equal, so a member without a user and with a blank field is kept
        // too. A first number for such a member raises no question, as there is no link to cut.
        if (mobile == userMobile)
            keep = true;
        else if (userMobile && withMobile)
            plan.question = linkQuestion(member_texts::cutUserTitle, member_texts::cutUserText, userMobile);
    }

    // Stays false when the mobile link is not kept, so such a save becomes an update even if no
    // other field differs.
    bool membershipUnchanged = false;
    if (keep) {
        // The stored user must be put back before memberUnchanged compares the two. The mobile is
        // emptied because the existing link stays and no number has to be sent.
        plan.member.userID = details.userID;
        plan.mobile.reset();
        membershipUnchanged = memberUnchanged(plan.member, details);
    } else {
        plan.mobile = mobile;
    }
    const bool profileUnchanged =
        sameMemberProfile(details.profile.value_or(MemberProfile{}), state.built.profile);
    // With the link kept, an edited profile alone gives profileOnly, an edited membership alone
    // gives update without a profile, and no edit gives nothing.
    if (membershipUnchanged && profileUnchanged) {
        plan.request = MemberSaveRequest::nothing;
    } else if (membershipUnchanged) {
        plan.request = MemberSaveRequest::profileOnly;
    } else {
        plan.request = MemberSaveRequest::update;
        if (profileUnchanged)
            plan.profile.reset();
    }
    return plan;
}

QCoro::Task<MemberSaveOutcome> saveMemberForm(std::shared_ptr<MemberSaveHost> host, MemberSaveCalls calls,
                                              bool withMobile) {
    host->setMobileError(std::nullopt, false);
    // The state is taken once, so the plan and the calls after a dialog work on the same values.
    const MemberSaveState state = host->state();
    const MemberSavePlan plan = planMemberSave(state, withMobile);
    if (plan.question) {
        auto asking = host->confirmMobileChange(*plan.question);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !host->isShown())
            co_return MemberSaveOutcome{};
    }
    // Shared with calls.save, and read again after the call to build the result or to repeat the
    // request.
    auto member = std::make_shared<Member>(plan.member);
    const FundId fundId(member->fundID);
    // C++ does not allow co_await inside a catch handler, so the error is kept here and the
    // dialogs run after the try block. The exception pointer lets the original be thrown again
    // later. Exceptions other than ApiException pass straight to the caller.
    std::optional<ApiException> failure;
    std::exception_ptr thrown;
    try {
        switch (plan.request) {
        case MemberSaveRequest::nothing:
            co_return MemberSaveOutcome{MemberSaveOutcome::Kind::leave, std::nullopt};
        case MemberSaveRequest::profileOnly: {
            auto updating = calls.updateProfile(fundId, *plan.profile);
            co_await std::move(updating);
            co_return closeMemberForm(memberSavedResult(*member, std::nullopt));
        }
        case MemberSaveRequest::update:
        case MemberSaveRequest::create: {
            auto saving = calls.save(member, plan.profile, plan.mobile);
            co_await std::move(saving);
            co_return closeMemberForm(memberSavedResult(*member, plan.mobile));
        }
        case MemberSaveRequest::approval: {
            auto answering = calls.approve(fundId, *member, state.joinRequest->id, plan.profile);
            FundRequest answered = co_await std::move(answering);
            co_return closeMemberForm(answered);
        }
        }
    } catch (const ApiException& e) {
        failure = copyApiException(e);
        thrown = std::current_exception();
    }
    if (!failure)
        co_return MemberSaveOutcome{};

    const bool approving = plan.request == MemberSaveRequest::approval;
    // An approval qualifies even without a mobile in the plan. Any other 428 falls through to
    // handleMemberSaveError, which leaves it to be thrown again.
    if (failure->statusCode == memberUserLinkedStatus && (plan.mobile || approving)) {
        if (!host->isShown())
            std::rethrow_exception(thrown);
        auto asking = host->confirmMoveUser(*failure, plan.mobile);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !host->isShown())
            co_return MemberSaveOutcome{};
        if (approving) {
            // The same join request approved again, now naming the user the 428 gave.
            member->userID = linkedUserIdOf(*failure);
            // The second attempt runs outside the try block, so a failure in it goes to the caller
            // without another question.
            auto again = calls.approve(fundId, *member, state.joinRequest->id, plan.profile);
            FundRequest answered = co_await std::move(again);
            co_return closeMemberForm(answered);
        }
        // The repository took the 428's user into the member.
        auto again = calls.save(member, plan.profile, std::nullopt);
        co_await std::move(again);
        co_return closeMemberForm(MemberJoinRequest{});
    }

    auto handling = handleMemberSaveError(host, calls, *failure, approving);
    MemberErrorHandling handled = co_await std::move(handling);
    // A nested outcome comes from a complete second run and replaces this one's. Otherwise the
    // error is thrown again, unless the user has already answered the question about it.
    if (handled.nested)
        co_return *handled.nested;
    if (handled.show)
        std::rethrow_exception(thrown);
    co_return MemberSaveOutcome{};
}

} // namespace pelvora

/*
 * Runs the request operations that need more than a plain forward to RequestRepository: they fill
 * in fixed statuses, take a 404 as success or insist on a member in the reply. Each operator()
 * copies the shared repository pointer into its coroutine before the first suspension, so the call
 * can finish even if the use case object is destroyed while the reply is awaited. Failures that
 * are not absorbed here reach the awaiting caller as exceptions.
 */
#include "api/requests/request_use_cases.h"

#include "core/net/api_exception.h"
#include "model/requests/request_words.h"

namespace pelvora {

namespace {
constexpr int notFound = 404;
} // namespace

QCoro::Task<void> DeleteRequestUseCase::operator()(FundId fundId, qint64 requestId) const {
    const auto repository = repository_;
    try {
        auto deleting = repository->deleteRequest(fundId, requestId);
        co_await std::move(deleting);
    } catch (const ApiException& e) {
        // A 404 ends the task normally; a 500, for instance, is rethrown.
        if (e.statusCode != notFound)
            throw;
    }
}

QCoro::Task<FundRequest> ApproveJoinRequestUseCase::operator()(FundId fundId, Member member, qint64 requestId,
                                                               std::optional<MemberProfile> profile) const {
    const auto repository = repository_;
    // Changes the coroutine's own copy, so the caller's profile keeps its avatarURL. This must
    // come before the profile is moved into the call below.
    if (profile && profile->pickedAvatar)
        profile->avatarURL = QStringLiteral("a");
    auto answering = repository->respondToJoinRequest(fundId, requestId, requeststatus::approved,
                                                      std::move(member), std::move(profile));
    co_return co_await std::move(answering);
}

QCoro::Task<FundRequest> RejectJoinRequestUseCase::operator()(FundId fundId, qint64 requestId) const {
    const auto repository = repository_;
    auto answering = repository->respondToJoinRequest(fundId, requestId, requeststatus::rejected,
                                                      std::nullopt, std::nullopt);
    co_return co_await std::move(answering);
}

// Unlike declining, accepting does not absorb a 404, since there would be no Member to return.
QCoro::Task<Member> AcceptInvitationUseCase::operator()(FundId fundId) const {
    const auto repository = repository_;
    auto answering = repository->respondToInvitation(fundId, requeststatus::approved);
    std::optional<Member> member = co_await std::move(answering);
    if (!member)
        throw ParseError("an accepted invitation without 'member'");
    co_return std::move(*member);
}

QCoro::Task<void> DeclineInvitationUseCase::operator()(FundId fundId) const {
    const auto repository = repository_;
    try {
        auto answering = repository->respondToInvitation(fundId, requeststatus::rejected);
        (void)co_await std::move(answering);
    } catch (const ApiException& e) {
        if (e.statusCode != notFound)
            throw;
    }
}

} // namespace pelvora

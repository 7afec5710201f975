#pragma once

#include "api/lists/list_use_cases.h"
#include "api/requests/request_repository.h"
#include "api/rest/repository_call.h"

#include <memory>

namespace pelvora {

// The use cases of requests, join requests and invitations, each holding RequestRepository.

// (fund id, filter, cursor)
using FetchRequestPageUseCase = RepositoryCall<&RequestRepository::fetchRequestPage>;
// (fund id, filter)
using GetRequestStatisticsUseCase = RepositoryCall<&RequestRepository::fetchRequestStatistics>;
// The request forms' save of a new request and of a changed one's content.
using CreateRequestUseCase = RepositoryCall<&RequestRepository::createRequest>;
using UpdateRequestContentUseCase = RepositoryCall<&RequestRepository::updateRequestContent>;
// The response dialogs' rejection and change of an answer.
using RejectRequestUseCase = RepositoryCall<&RequestRepository::rejectRequest>;
using RespondToRequestUseCase = RepositoryCall<&RequestRepository::respondToRequest>;

// Deletes (or cancels) a request; one that is already gone (404) counts as deleted.
class DeleteRequestUseCase {
public:
    explicit DeleteRequestUseCase(std::shared_ptr<RequestRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(FundId fundId, qint64 requestId) const;

private:
    std::shared_ptr<RequestRepository> repository_;
};

using RequestToJoinFundUseCase = RepositoryCall<&RequestRepository::requestToJoinFund>;
using FetchMyJoinRequestsUseCase = RepositoryCall<&RequestRepository::fetchMyJoinRequestPage>;
// (fund id, member id, mobile)
using CreateJoinInvitationUseCase = RepositoryCall<&RequestRepository::createJoinInvitation>;

// A manager's answers to a join request (the two operations of the join-request answer, one use case each).
// Approves, linking the existing member or creating the new one (id 0) with the profile; a profile with a
// picked avatar is sent with avatarURL "a".
class ApproveJoinRequestUseCase {
public:
    explicit ApproveJoinRequestUseCase(std::shared_ptr<RequestRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<FundRequest> operator()(FundId fundId, Member member, qint64 requestId,
                                        std::optional<MemberProfile> profile = std::nullopt) const;

private:
    std::shared_ptr<RequestRepository> repository_;
};

// Rejects: only {"request":{"status":"رد شده"}} is sent.
class RejectJoinRequestUseCase {
public:
    explicit RejectJoinRequestUseCase(std::shared_ptr<RequestRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<FundRequest> operator()(FundId fundId, qint64 requestId) const;

private:
    std::shared_ptr<RequestRepository> repository_;
};

// The invited user accepts the fund's pending invitation: the user's new member of the fund; a reply without
// it is a ParseError.
class AcceptInvitationUseCase {
public:
    explicit AcceptInvitationUseCase(std::shared_ptr<RequestRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<Member> operator()(FundId fundId) const;

private:
    std::shared_ptr<RequestRepository> repository_;
};

// The invited user declines; an invitation the server no longer has (404) counts as declined.
class DeclineInvitationUseCase {
public:
    explicit DeclineInvitationUseCase(std::shared_ptr<RequestRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(FundId fundId) const;

private:
    std::shared_ptr<RequestRepository> repository_;
};

} // namespace pelvora

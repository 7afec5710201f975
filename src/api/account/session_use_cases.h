#pragma once

#include "api/account/session_repository.h"
#include "core/session/session_store.h"

#include <memory>

namespace pelvora {

class GetUserSessionsUseCase {
public:
    explicit GetUserSessionsUseCase(std::shared_ptr<SessionRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<QList<UserSession>> operator()() const { return repository_->fetchSessions(); }

private:
    std::shared_ptr<SessionRepository> repository_;
};

class EndUserSessionUseCase {
public:
    explicit EndUserSessionUseCase(std::shared_ptr<SessionRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(QString id) const { return repository_->deleteSession(std::move(id)); }

private:
    std::shared_ptr<SessionRepository> repository_;
};

// Ends this device's session on the server; an ApiException (no connection included) is swallowed so that
// the local sign-out goes on. Other failures propagate.
class SignOutSessionUseCase {
public:
    explicit SignOutSessionUseCase(std::shared_ptr<SessionRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()() const;

private:
    std::shared_ptr<SessionRepository> repository_;
};

// Hands the claim stream to the fund home shell and the funds list.
class WatchFundClaimsUseCase {
public:
    explicit WatchFundClaimsUseCase(std::shared_ptr<SessionStore> store) : store_(std::move(store)) {}
    std::shared_ptr<FundClaimStream> watchFundClaims() { return store_->fundClaimStream(); }

private:
    std::shared_ptr<SessionStore> store_;
};

} // namespace pelvora

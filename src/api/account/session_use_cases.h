#pragma once

#include "api/account/session_repository.h"
#include "api/rest/repository_call.h"
#include "core/session/session_store.h"

#include <memory>

namespace pelvora {

using GetUserSessionsUseCase = RepositoryCall<&SessionRepository::fetchSessions>;
using EndUserSessionUseCase = RepositoryCall<&SessionRepository::deleteSession>;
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

// Whether a session token is stored: the root view's choice between the user home and the sign-in screen.
using SessionCheckUseCase = RepositoryCall<&SessionStore::hasStoredJwt>;

// Hands the claim stream to the fund home shell and the funds list.
using WatchFundClaimsUseCase = RepositoryCall<&SessionStore::fundClaimStream>;

} // namespace pelvora

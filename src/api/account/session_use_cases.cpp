#include "api/account/session_use_cases.h"

#include "core/net/api_exception.h"

namespace pelvora {

QCoro::Task<void> SignOutSessionUseCase::operator()() const {
    auto repository = repository_;
    try {
        auto signingOut = repository->signOutSession();
        co_await std::move(signingOut);
    } catch (const ApiException&) {
        // The server may not be reachable; signing out locally does not depend on it.
    }
}

} // namespace pelvora

/*
 * Fetches the device's push token and registers it with the session, in that order, as the second
 * step sends what the first one gave.
 */
#include "api/account/sync_push_token_use_case.h"

#include "core/net/api_exception.h"

namespace pelvora {

SyncPushTokenUseCase::SyncPushTokenUseCase(std::shared_ptr<PushTokenRegistrar> registrar,
                                           std::shared_ptr<PushMessaging> messaging)
    : registrar_(std::move(registrar)), messaging_(std::move(messaging)) {}

QCoro::Task<void> SyncPushTokenUseCase::operator()() const {
    // Copied first: the use case may be gone when this coroutine resumes.
    const auto registrar = registrar_;
    // Stays empty without messaging, and is still registered, as null.
    std::optional<QString> token;
    if (messaging_) {
        auto fetch = messaging_->fetchPushToken();
        token = co_await std::move(fetch);
    }
    // Covers the registration only; a failure while fetching the token propagates.
    try {
        {
            auto step = registrar->registerPushToken(token);
            co_await std::move(step);
        }
    } catch (const ApiException&) {
    }
}

} // namespace pelvora

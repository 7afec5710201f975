#include "core/logout.h"

#include "core/fire_and_forget.h"
#include "core/preferences.h"
#include "core/response_cache.h"
#include "core/session_store.h"

namespace pelvora {

QCoro::Task<void> UserLocalData::clearUserPrefs() {
    auto preferences = preferences_;
    auto task22 = preferences->remove(QStringLiteral("defaultFund"));
    co_await std::move(task22);
    auto task23 = preferences->remove(QStringLiteral("unreadSystemNotificationCount"));
    co_await std::move(task23);
}

Logout::Logout(std::shared_ptr<SessionStore> sessionStore, std::shared_ptr<UserLocalData> userLocalData,
               std::shared_ptr<LocalStore> localStore, std::shared_ptr<PushSignOut> push,
               std::shared_ptr<CrashReporter> crashReporter)
    : sessionStore_(std::move(sessionStore)), userLocalData_(std::move(userLocalData)),
      localStore_(std::move(localStore)), push_(std::move(push)), crashReporter_(std::move(crashReporter)) {}

QCoro::Task<bool> Logout::logout() {
    // Held locally: the sequence finishes even when its owner goes away meanwhile.
    auto sessionStore = sessionStore_;
    auto userLocalData = userLocalData_;
    auto localStore = localStore_;
    auto push = push_;
    auto reporter = crashReporter_;
    if (!co_await sessionStore->hasStoredJwt())
        co_return false;
    if (localStore)
        co_await localStore->clearResponseCache();
    co_await userLocalData->clearUserPrefs();
    co_await sessionStore->deleteJwt();
    if (push) {
        try {
            co_await push->deletePushToken();
        } catch (...) {
            // Every failure of the push clean-up is ignored.
        }
        fireAndForget(push->fetchPushToken(), QStringLiteral("fetchPushToken"), reporter);
    }
    co_return true;
}

} // namespace pelvora

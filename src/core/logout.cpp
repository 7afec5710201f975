/*
 * Signs the user out by wiping local data in a fixed order: response cache, preferences, token,
 * in-memory state, then the push token. Without a stored token nothing is touched and the answer
 * is false. The local store and the push service may be null; the session store and user data are
 * used unchecked.
 */
#include "core/logout.h"

#include "core/fire_and_forget.h"
#include "core/preference_keys.h"
#include "core/preferences.h"
#include "core/response_cache.h"
#include "core/session_store.h"

namespace pelvora {

// The local copy keeps the preferences alive across the suspensions, so no member is needed once
// the first await has begun.
QCoro::Task<void> UserLocalData::clearUserPrefs() {
    auto preferences = preferences_;
    auto removeDefaultFund = preferences->remove(prefkey::defaultFund);
    co_await std::move(removeDefaultFund);
    auto removeUnreadCount = preferences->remove(prefkey::unreadSystemNotificationCount);
    co_await std::move(removeUnreadCount);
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
    const auto clearers = memoryClearers_;
    auto hasToken = sessionStore->hasStoredJwt();
    if (!co_await std::move(hasToken))
        co_return false;
    if (localStore) {
        auto clearCache = localStore->clearResponseCache();
        co_await std::move(clearCache);
    }
    auto clearPrefs = userLocalData->clearUserPrefs();
    co_await std::move(clearPrefs);
    // Deleted after the cache and preferences: if clearing either throws, the token is still
    // stored and another logout gets past the check above.
    auto deleteToken = sessionStore->deleteJwt();
    co_await std::move(deleteToken);
    for (const auto& clear : clearers)
        clear();
    if (push) {
        try {
            auto deletePushToken = push->deletePushToken();
            co_await std::move(deletePushToken);
        } catch (...) {
            // Every failure of the push clean-up is ignored.
        }
        // Not awaited, so logout completes without waiting for the new push token.
        fireAndForget(push->fetchPushToken(), QStringLiteral("fetchPushToken"), reporter);
    }
    co_return true;
}

} // namespace pelvora

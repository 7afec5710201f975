#include "core/session/logout.h"

#include "core/base/crash_reporter.h"
#include "core/net/fire_and_forget.h"
#include "core/session/session_store.h"
#include "core/storage/local_store.h"

namespace pelvora {

Logout::Logout(std::shared_ptr<SessionStore> sessionStore, std::shared_ptr<UserPrefsClearer> userLocalData,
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
    // From here on, nothing that a request of this session brings back is kept.
    sessionStore->endSession();
    // A failed clean-up step never keeps the token: each step is tried, the token always goes, and the
    // failures are reported afterwards.
    QList<std::pair<ReportedError, QString>> failures;
    if (localStore) {
        try {
            auto clearCache = localStore->clearResponseCache();
            co_await std::move(clearCache);
        } catch (...) {
            failures.append(
                {ReportedError::fromCurrentException(), QStringLiteral("logout clearResponseCache")});
        }
    }
    try {
        auto clearPrefs = userLocalData->clearUserPrefs();
        co_await std::move(clearPrefs);
    } catch (...) {
        failures.append({ReportedError::fromCurrentException(), QStringLiteral("logout clearUserPrefs")});
    }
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
        fireAndForget(push->fetchPushToken(), QStringLiteral("fetchPushToken"), reporter);
    }
    if (!reporter)
        reporter = globalCrashReporter();
    if (reporter) {
        for (const auto& [error, step] : failures) {
            auto reporting = reporter->reportError(error, std::nullopt, step);
            co_await std::move(reporting);
        }
    }
    co_return true;
}

QCoro::Task<bool> Logout::logoutRefusedSession() {
    const auto listeners = refusedListeners_;
    auto signingOut = logout();
    const bool signedOut = co_await std::move(signingOut);
    if (signedOut)
        for (const auto& listener : listeners)
            listener();
    co_return signedOut;
}

} // namespace pelvora

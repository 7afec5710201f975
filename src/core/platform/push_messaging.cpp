/*
 * Keeps the device's push token and topic subscriptions in line with the push permission and with
 * whether a session is stored. A token refresh reported by the platform reaches the coordinator,
 * which registers the token when there is a session, then leaves one of the topics "visitor" and
 * "user" and joins the other. The messaging layer below it stores, for each topic, the token it
 * was subscribed with, and compares that record with the current token to decide whether the
 * platform must be called. Refreshes are followed only after start() has found or obtained
 * permission.
 */
#include "core/platform/push_messaging.h"

#include "core/base/crash_reporter.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "core/prefs/preferences.h"
#include "core/session/session_store.h"

namespace pelvora {

namespace {
// A provisional permission counts as granted. With denied or notDetermined, start() goes on to
// ask.
bool granted(PushPermission p) {
    return p == PushPermission::authorized || p == PushPermission::provisional;
}
} // namespace

PushMessaging::PushMessaging(std::shared_ptr<PushPlatform> platform,
                             std::shared_ptr<CrashReporter> crashReporter,
                             std::shared_ptr<Preferences> preferences)
    : platform_(std::move(platform)), crashReporter_(std::move(crashReporter)),
      preferences_(std::move(preferences)) {}

QCoro::Task<bool> PushMessaging::hasPushPermission() {
    auto query = platform_->permissionStatus();
    const PushPermission status = co_await std::move(query);
    co_return granted(status);
}

QCoro::Task<bool> PushMessaging::requestPushPermission() {
    auto request = platform_->requestPermission();
    const PushPermission status = co_await std::move(request);
    co_return granted(status);
}

// An absent result can mean no permission, no token at the platform, or a failed query. Callers
// cannot tell these apart.
QCoro::Task<std::optional<QString>> PushMessaging::fetchPushToken() {
    auto permission = hasPushPermission();
    if (!co_await std::move(permission))
        co_return std::nullopt;
    // Carries the error out of the catch block, because C++ allows no co_await inside a handler
    // and the report has to be awaited.
    std::optional<ReportedError> failure;
    std::optional<QString> token;
    try {
        auto current = platform_->currentToken();
        token = co_await std::move(current);
    } catch (const std::exception& e) {
        failure = ReportedError::fromException(e);
    }
    if (!failure)
        co_return token;
    if (crashReporter_) {
        auto step = crashReporter_->reportError(*failure);
        co_await std::move(step);
    }
    co_return std::nullopt;
}

// With "A" stored, a current token "A" changes nothing, "B" subscribes again and overwrites the
// record, and no token unsubscribes and removes it. Nothing stored and no token also compare
// equal, so the platform is left alone.
QCoro::Task<void> PushMessaging::subscribePushTopic(QString topic) {
    const QString key = topicKey(topic);
    const std::optional<QString> stored = preferences_->getString(key);
    auto fetch = fetchPushToken();
    const std::optional<QString> token = co_await std::move(fetch);
    if (stored == token)
        co_return;
    // The token is also absent when permission is missing. Returning here keeps the stored record
    // in that case.
    auto permission = hasPushPermission();
    if (!co_await std::move(permission))
        co_return;
    if (token) {
        {
            auto step = platform_->subscribeTopic(topic);
            co_await std::move(step);
        }
        {
            // Written only after the platform call succeeds: if that throws, the old record stays
            // and the next call tries again.
            auto step = preferences_->setString(key, *token);
            co_await std::move(step);
        }
    } else {
        {
            auto step = platform_->unsubscribeTopic(topic);
            co_await std::move(step);
        }
        {
            auto step = preferences_->remove(key);
            co_await std::move(step);
        }
    }
}

QCoro::Task<void> PushMessaging::unsubscribePushTopic(QString topic) {
    const QString key = topicKey(topic);
    // No stored token is taken to mean not subscribed.
    if (!preferences_->contains(key))
        co_return;
    auto permission = hasPushPermission();
    if (!co_await std::move(permission))
        co_return;
    {
        auto step = platform_->unsubscribeTopic(topic);
        co_await std::move(step);
    }
    {
        // Removed last, so that a failed unsubscribe keeps the record and can be repeated.
        auto step = preferences_->remove(key);
        co_await std::move(step);
    }
}

QCoro::Task<void> PushMessaging::deletePushToken() {
    try {
        auto remove = platform_->deleteToken();
        co_await std::move(remove);
    } catch (...) {
        // A token that cannot be deleted is replaced at the next refresh anyway.
    }
}

QCoro::Task<void> PushMessagingSignOut::deletePushToken() {
    return messaging_->deletePushToken();
}

QCoro::Task<void> PushMessagingSignOut::fetchPushToken() {
    auto fetch = messaging_->fetchPushToken();
    co_await std::move(fetch);
}

PushCoordinator::PushCoordinator(std::shared_ptr<PushMessaging> messaging,
                                 std::shared_ptr<SessionStore> sessionStore,
                                 std::shared_ptr<PushTokenRegistrar> registrar)
    : messaging_(std::move(messaging)), sessionStore_(std::move(sessionStore)),
      registrar_(std::move(registrar)) {}

QCoro::Task<void> PushCoordinator::start() {
    auto permission = messaging_->hasPushPermission();
    if (!co_await std::move(permission)) {
        auto request = messaging_->requestPushPermission();
        if (!co_await std::move(request))
            co_return;
    }
    // Tested after the awaits and set with no suspension in between, so overlapping calls on one
    // thread connect the signal once.
    if (listening_)
        co_return;
    listening_ = true;
    // The coroutine takes the token by value, since the signal's reference need not outlive the
    // slot call.
    connect(messaging_->platform(), &PushPlatform::tokenRefreshed, this, [this](const QString& token) {
        fireAndForget(onPushTokenRefresh(token), QStringLiteral("onPushTokenRefresh"));
    });
}

QCoro::Task<void> PushCoordinator::onPushTokenRefresh(QString token) {
    auto hasSession = sessionStore_->hasStoredJwt();
    if (co_await std::move(hasSession)) {
        try {
            {
                auto step = registrar_->registerPushToken(token);
                co_await std::move(step);
            }
        } catch (const ApiException&) {
            // The next refresh or start-up sends it again.
        }
        {
            // The old topic is left first; if that throws, the new one is not joined.
            auto step = messaging_->unsubscribePushTopic(QStringLiteral("visitor"));
            co_await std::move(step);
        }
        {
            auto step = messaging_->subscribePushTopic(QStringLiteral("user"));
            co_await std::move(step);
        }
    } else {
        {
            auto step = messaging_->unsubscribePushTopic(QStringLiteral("user"));
            co_await std::move(step);
        }
        {
            auto step = messaging_->subscribePushTopic(QStringLiteral("visitor"));
            co_await std::move(step);
        }
    }
}

} // namespace pelvora

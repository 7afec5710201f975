/*
 * Keeps the device's push token, its topic subscriptions and the server session in step. A refresh
 * signalled by the platform reaches the coordinator, which registers the token when a JWT is
 * stored and then moves the device between the "visitor" and "user" topics. For each topic the
 * preferences hold the token that the subscription was made with, so a later call can tell whether
 * it still applies. Refreshes are followed only after start() has found or obtained permission.
 */
#include "core/push_messaging.h"

#include "core/api_exception.h"
#include "core/crash_reporter.h"
#include "core/preferences.h"

namespace pelvora {

namespace {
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
    const PushPermission status = co_await platform_->permissionStatus();
    co_return granted(status);
}

QCoro::Task<bool> PushMessaging::requestPushPermission() {
    const PushPermission status = co_await platform_->requestPermission();
    co_return granted(status);
}

// Gives nothing both when permission is missing and when the platform call fails, so a caller that
// must tell the two apart has to check the permission itself.
QCoro::Task<std::optional<QString>> PushMessaging::fetchPushToken() {
    if (!co_await hasPushPermission())
        co_return std::nullopt;
    // Carries the error out of the handler, because co_await is not allowed inside a catch block.
    std::optional<ReportedError> failure;
    try {
        co_return co_await platform_->currentToken();
    } catch (const std::exception& e) {
        failure = ReportedError::fromException(e);
    }
    if (crashReporter_)
        co_await crashReporter_->reportError(*failure);
    co_return std::nullopt;
}

QCoro::Task<void> PushMessaging::subscribePushTopic(QString topic) {
    const QString key = topicKey(topic);
    const std::optional<QString> stored = preferences_->getString(key);
    const std::optional<QString> token = co_await fetchPushToken();
    // With "A" stored and "A" current nothing happens; with "A" stored and "B" current the topic
    // is subscribed again and "B" is stored. Two absent values are equal too, so nothing is done.
    if (stored == token)
        co_return;
    // A missing token may only mean missing permission; in that case the stored record is left
    // alone.
    if (!co_await hasPushPermission())
        co_return;
    if (token) {
        co_await platform_->subscribeTopic(topic);
        // Written after the subscription succeeds: if that call throws, the old record stays and
        // the next attempt still sees a difference.
        co_await preferences_->setString(key, *token);
    } else {
        co_await platform_->unsubscribeTopic(topic);
        co_await preferences_->remove(key);
    }
}

QCoro::Task<void> PushMessaging::unsubscribePushTopic(QString topic) {
    const QString key = topicKey(topic);
    if (!preferences_->contains(key))
        co_return;
    // Without permission the key is kept, so a later call can still unsubscribe.
    if (!co_await hasPushPermission())
        co_return;
    co_await platform_->unsubscribeTopic(topic);
    co_await preferences_->remove(key);
}

QCoro::Task<void> PushMessaging::deletePushToken() {
    try {
        co_await platform_->deleteToken();
    } catch (...) {
        // A token that cannot be deleted is replaced at the next refresh anyway.
    }
}

PushCoordinator::PushCoordinator(std::shared_ptr<PushMessaging> messaging, std::function<bool()> hasStoredJwt,
                                 std::shared_ptr<PushTokenRegistrar> registrar)
    : messaging_(std::move(messaging)), hasStoredJwt_(std::move(hasStoredJwt)),
      registrar_(std::move(registrar)) {}

QCoro::Task<void> PushCoordinator::start() {
    // The short-circuit asks the user only when permission is not already granted.
    if (!co_await messaging_->hasPushPermission() && !co_await messaging_->requestPushPermission())
        co_return;
    // Tested after the awaits, with no suspension before the flag is set, so overlapping calls
    // connect the signal once.
    if (listening_)
        co_return;
    listening_ = true;
    connect(messaging_->platform(), &PushPlatform::tokenRefreshed, this, [this](const QString& token) {
        auto task = onPushTokenRefresh(token);
        QCoro::connect(std::move(task), this, [] {});
    });
}

QCoro::Task<void> PushCoordinator::onPushTokenRefresh(QString token) {
    if (hasStoredJwt_()) {
        // An ApiException is swallowed here so that the topics below still move; other exception
        // types leave the coroutine before that.
        try {
            co_await registrar_->registerPushToken(token);
        } catch (const ApiException&) {
            // The next refresh or start-up sends it again.
        }
        co_await messaging_->unsubscribePushTopic(QStringLiteral("visitor"));
        co_await messaging_->subscribePushTopic(QStringLiteral("user"));
    } else {
        co_await messaging_->unsubscribePushTopic(QStringLiteral("user"));
        co_await messaging_->subscribePushTopic(QStringLiteral("visitor"));
    }
}

SyncPushTokenUseCase::SyncPushTokenUseCase(std::shared_ptr<PushTokenRegistrar> registrar,
                                           std::shared_ptr<PushMessaging> messaging)
    : registrar_(std::move(registrar)), messaging_(std::move(messaging)) {}

QCoro::Task<void> SyncPushTokenUseCase::syncPushToken() {
    // Stays empty without a messaging service, and is registered all the same.
    std::optional<QString> token;
    if (messaging_)
        token = co_await messaging_->fetchPushToken();
    try {
        co_await registrar_->registerPushToken(token);
    } catch (const ApiException&) {
    }
}

} // namespace pelvora

#pragma once

#include "core/base/json_kit.h"
#include "core/prefs/preference_keys.h"
#include "core/session/logout.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class CrashReporter;
class Preferences;
class SessionStore;

// The data map of one push message; the keys the program reads hold JSON texts.
struct PushMessage {
    QHash<QString, QString> data;
};

enum class PushPermission { authorized, denied, notDetermined, provisional };

// The platform's push-messaging service. No instance exists on a desktop without one.
class PushPlatform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<PushPermission> permissionStatus() = 0;
    virtual QCoro::Task<PushPermission> requestPermission() = 0;
    virtual QCoro::Task<std::optional<QString>> currentToken() = 0;
    virtual QCoro::Task<void> subscribeTopic(QString topic) = 0;
    virtual QCoro::Task<void> unsubscribeTopic(QString topic) = 0;
    virtual QCoro::Task<void> deleteToken() = 0;

signals:
    void tokenRefreshed(const QString& token);
    void messageReceived(const pelvora::PushMessage& message);
    void messageOpened(const pelvora::PushMessage& message);
};

// Sends the device's push token to the current session on the server.
class PushTokenRegistrar {
public:
    virtual ~PushTokenRegistrar() = default;
    virtual QCoro::Task<void> registerPushToken(std::optional<QString> token) = 0;
};

// Push token and topic bookkeeping over the platform service.
class PushMessaging {
public:
    PushMessaging(std::shared_ptr<PushPlatform> platform, std::shared_ptr<CrashReporter> crashReporter,
                  std::shared_ptr<Preferences> preferences);

    QCoro::Task<bool> hasPushPermission();
    QCoro::Task<bool> requestPushPermission();
    QCoro::Task<std::optional<QString>> fetchPushToken();
    QCoro::Task<void> subscribePushTopic(QString topic);
    QCoro::Task<void> unsubscribePushTopic(QString topic);
    QCoro::Task<void> deletePushToken(); // never fails

    PushPlatform* platform() const { return platform_.get(); }

    static QString topicKey(const QString& topic) { return prefkey::fcmTopicToken(topic); }

private:
    std::shared_ptr<PushPlatform> platform_;
    std::shared_ptr<CrashReporter> crashReporter_;
    std::shared_ptr<Preferences> preferences_;
};

// The push clean-up of sign-out: delete the device token, then fetch a new one.
class PushMessagingSignOut : public PushSignOut {
public:
    explicit PushMessagingSignOut(std::shared_ptr<PushMessaging> messaging)
        : messaging_(std::move(messaging)) {}
    QCoro::Task<void> deletePushToken() override;
    QCoro::Task<void> fetchPushToken() override;

private:
    std::shared_ptr<PushMessaging> messaging_;
};

// Follows the platform's token refreshes: registers the token with the session and moves the topics.
class PushCoordinator : public QObject {
    Q_OBJECT
public:
    PushCoordinator(std::shared_ptr<PushMessaging> messaging, std::shared_ptr<SessionStore> sessionStore,
                    std::shared_ptr<PushTokenRegistrar> registrar);

    QCoro::Task<void> start();
    QCoro::Task<void> onPushTokenRefresh(QString token);

private:
    std::shared_ptr<PushMessaging> messaging_;
    std::shared_ptr<SessionStore> sessionStore_;
    std::shared_ptr<PushTokenRegistrar> registrar_;
    bool listening_ = false;
};

} // namespace pelvora

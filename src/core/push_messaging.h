#pragma once

#include "core/json_kit.h"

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

    static QString topicKey(const QString& topic) { return topic + QStringLiteral("FcmTopicToken"); }

private:
    std::shared_ptr<PushPlatform> platform_;
    std::shared_ptr<CrashReporter> crashReporter_;
    std::shared_ptr<Preferences> preferences_;
};

// Follows the platform's token refreshes: registers the token with the session and moves the topics.
class PushCoordinator : public QObject {
    Q_OBJECT
public:
    PushCoordinator(std::shared_ptr<PushMessaging> messaging, std::function<bool()> hasStoredJwt,
                    std::shared_ptr<PushTokenRegistrar> registrar);

    QCoro::Task<void> start();
    QCoro::Task<void> onPushTokenRefresh(QString token);

private:
    std::shared_ptr<PushMessaging> messaging_;
    std::function<bool()> hasStoredJwt_;
    std::shared_ptr<PushTokenRegistrar> registrar_;
    bool listening_ = false;
};

// Sends the session the device's push token, or null without a push service.
class SyncPushTokenUseCase {
public:
    SyncPushTokenUseCase(std::shared_ptr<PushTokenRegistrar> registrar,
                         std::shared_ptr<PushMessaging> messaging); // messaging may be null
    QCoro::Task<void> syncPushToken();

private:
    std::shared_ptr<PushTokenRegistrar> registrar_;
    std::shared_ptr<PushMessaging> messaging_;
};

} // namespace pelvora

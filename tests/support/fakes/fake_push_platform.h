#pragma once

#include "core/platform/push_messaging.h"
#include "support/harness/fake_call.h"

#include <QStringList>

#include <stdexcept>

namespace pelvora::test {

// A push service whose answers are set by the test (`status`, `answer`, `token`), with a log of the
// permission requests, topic changes and token deletions it received (`calls`); deleting the token fails as
// offline. Each call records, can be held and can fail (its FakeCall).
class FakePushPlatform : public PushPlatform {
public:
    PushPermission status = PushPermission::authorized;
    PushPermission answer = PushPermission::denied;
    std::optional<QString> token = QStringLiteral("tok-1");
    QStringList calls;

    FakeCall<PushPermission> readPermission{[this](std::monostate&) { return status; }};
    FakeCall<PushPermission> askPermission{[this](std::monostate&) { return status = answer; }};
    FakeCall<std::optional<QString>> readToken{[this](std::monostate&) { return token; }};
    FakeCall<void, QString> subscribe;
    FakeCall<void, QString> unsubscribe;
    FakeCall<void> removeToken;

    FakePushPlatform() {
        askPermission.onCall = [this](std::monostate) { calls << QStringLiteral("request"); };
        subscribe.onCall = [this](const QString& topic) { calls << QStringLiteral("sub:") + topic; };
        unsubscribe.onCall = [this](const QString& topic) { calls << QStringLiteral("unsub:") + topic; };
        removeToken.onCall = [this](std::monostate) { calls << QStringLiteral("delete"); };
        removeToken.error = std::runtime_error("offline");
    }

    QCoro::Task<PushPermission> permissionStatus() override { return readPermission(); }
    QCoro::Task<PushPermission> requestPermission() override { return askPermission(); }
    QCoro::Task<std::optional<QString>> currentToken() override { return readToken(); }
    QCoro::Task<void> subscribeTopic(QString topic) override { return subscribe(topic); }
    QCoro::Task<void> unsubscribeTopic(QString topic) override { return unsubscribe(topic); }
    QCoro::Task<void> deleteToken() override { return removeToken(); }
};

} // namespace pelvora::test

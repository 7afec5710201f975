#pragma once

#include "core/platform/push_messaging.h"

#include <QStringList>

#include <stdexcept>

namespace pelvora::test {

// A push service whose answers are set by the test, with a log of the calls it received.
class FakePushPlatform : public PushPlatform {
public:
    PushPermission status = PushPermission::authorized;
    PushPermission answer = PushPermission::denied;
    std::optional<QString> token = QStringLiteral("tok-1");
    bool tokenFails = false;
    QStringList calls;

    QCoro::Task<PushPermission> permissionStatus() override { co_return status; }
    QCoro::Task<PushPermission> requestPermission() override {
        calls << QStringLiteral("request");
        status = answer;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> currentToken() override {
        if (tokenFails)
            throw std::runtime_error("no token service");
        co_return std::optional<QString>(token);
    }
    QCoro::Task<void> subscribeTopic(QString topic) override {
        calls << QStringLiteral("sub:") + topic;
        co_return;
    }
    QCoro::Task<void> unsubscribeTopic(QString topic) override {
        calls << QStringLiteral("unsub:") + topic;
        co_return;
    }
    QCoro::Task<void> deleteToken() override {
        calls << QStringLiteral("delete");
        throw std::runtime_error("offline");
    }
};

} // namespace pelvora::test

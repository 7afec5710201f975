#pragma once

#include "api/account/auth_use_cases.h"
#include "core/platform/push_messaging.h"

#include <memory>

namespace pelvora {

// SignInPushTopics over PushMessaging: unsubscribes "visitor" and subscribes "user", each started without
// waiting; their failures stay inside (PushMessaging reports what it must).
class PushTopicMover : public SignInPushTopics {
public:
    explicit PushTopicMover(std::shared_ptr<PushMessaging> messaging) : messaging_(std::move(messaging)) {}

    void startUserTopics() override {
        auto leaving = runQuietly(messaging_, QStringLiteral("visitor"), false);
        auto joining = runQuietly(messaging_, QStringLiteral("user"), true);
        Q_UNUSED(leaving);
        Q_UNUSED(joining);
    }

private:
    // A dropped QCoro task runs on to its end; this one lets no failure out.
    static QCoro::Task<void> runQuietly(std::shared_ptr<PushMessaging> messaging, QString topic,
                                        bool subscribe) {
        try {
            auto topicChange =
                subscribe ? messaging->subscribePushTopic(topic) : messaging->unsubscribePushTopic(topic);
            co_await std::move(topicChange);
        } catch (...) {
        }
    }

    std::shared_ptr<PushMessaging> messaging_;
};

} // namespace pelvora

#pragma once

#include "core/session/logout.h"

#include <QStringList>

#include <stdexcept>

namespace pelvora::test {

// The push side of sign-out: its calls go into a shared log, and deleting the token fails.
class RecordingPush : public PushSignOut {
public:
    explicit RecordingPush(QStringList* log) : log_(log) {}
    QCoro::Task<void> deletePushToken() override {
        log_->append("delete push token");
        throw std::runtime_error("push service down"); // ignored by sign-out
        co_return;
    }
    QCoro::Task<void> fetchPushToken() override {
        log_->append("fetch push token");
        co_return;
    }

private:
    QStringList* log_;
};

} // namespace pelvora::test

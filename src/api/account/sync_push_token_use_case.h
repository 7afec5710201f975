#pragma once

#include "core/platform/push_messaging.h"

#include <memory>

namespace pelvora {

// Sends the session the device's push token, or null without a push service.
class SyncPushTokenUseCase {
public:
    SyncPushTokenUseCase(std::shared_ptr<PushTokenRegistrar> registrar,
                         std::shared_ptr<PushMessaging> messaging); // messaging may be null
    QCoro::Task<void> operator()() const;

private:
    std::shared_ptr<PushTokenRegistrar> registrar_;
    std::shared_ptr<PushMessaging> messaging_;
};

} // namespace pelvora

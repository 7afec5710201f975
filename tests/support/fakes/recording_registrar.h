#pragma once

#include "core/platform/push_messaging.h"
#include "support/harness/fake_call.h"

namespace pelvora::test {

// Records the push tokens registered (`registration.calls`); each registration can be held or failed.
class RecordingRegistrar : public PushTokenRegistrar {
public:
    FakeCall<void, std::optional<QString>> registration;

    QCoro::Task<void> registerPushToken(std::optional<QString> token) override { return registration(token); }
};

} // namespace pelvora::test

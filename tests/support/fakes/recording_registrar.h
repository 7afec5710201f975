#pragma once

#include "core/net/api_exception.h"
#include "core/platform/push_messaging.h"

#include <QList>

namespace pelvora::test {

// Records the push tokens registered; fails with a 500 when told to.
class RecordingRegistrar : public PushTokenRegistrar {
public:
    QList<std::optional<QString>> sent;
    bool fails = false;
    QCoro::Task<void> registerPushToken(std::optional<QString> token) override {
        sent << token;
        if (fails)
            throw ApiException(500, QStringLiteral("خطای 500"));
        co_return;
    }
};

} // namespace pelvora::test

#pragma once

#include "api/account/session_repository.h"
#include "core/net/api_exception.h"

#include <stdexcept>

namespace pelvora::test {

// Counts sign-outs, which fail in the chosen way; every other call does nothing.
class FakeSessionRepository : public SessionRepository {
public:
    enum class Failure { none, api, connection, other } failure = Failure::none;
    int signOuts = 0;

    QCoro::Task<QList<UserSession>> fetchSessions() override { co_return {}; }
    QCoro::Task<void> deleteSession(QString) override { co_return; }
    QCoro::Task<void> registerPushToken(std::optional<QString>) override { co_return; }
    QCoro::Task<void> signOutSession() override {
        ++signOuts;
        switch (failure) {
        case Failure::api:
            throw ApiException(500, QStringLiteral("خطا"));
        case Failure::connection:
            throw ConnectionException(QStringLiteral("اتصال"));
        case Failure::other:
            throw std::runtime_error("bug");
        case Failure::none:
            break;
        }
        co_return;
    }
};

} // namespace pelvora::test

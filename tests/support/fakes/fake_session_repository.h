#pragma once

#include "api/account/session_repository.h"
#include "support/harness/fake_call.h"

#include <stdexcept>

namespace pelvora::test {

// The sessions in memory: every call records, can be held and can fail (its FakeCall); a sign-out fails in
// the chosen way (`failure`).
class FakeSessionRepository : public SessionRepository {
public:
    enum class Failure { none, api, connection, other } failure = Failure::none;

    FakeCall<QList<UserSession>> fetchAll;
    FakeCall<void, QString> remove;
    FakeCall<void, std::optional<QString>> registerToken;
    FakeCall<void> signOut{[this](std::monostate&) { fail(); }};

    QCoro::Task<QList<UserSession>> fetchSessions() override { return fetchAll(); }
    QCoro::Task<void> deleteSession(QString id) override { return remove(id); }
    QCoro::Task<void> registerPushToken(std::optional<QString> token) override {
        return registerToken(token);
    }
    QCoro::Task<void> signOutSession() override { return signOut(); }

private:
    void fail() const {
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
    }
};

} // namespace pelvora::test

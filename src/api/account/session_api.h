/*
 * Declares the session calls as coroutines over a shared client and a set of URLs, both fixed at
 * construction.
 */
#pragma once

#include "api/account/session_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

// A forward declaration is enough, since the header only holds a shared_ptr to it.
class ApiClient;

// SessionRepository over the REST API (/user/session).
class SessionApi : public SessionRepository {
public:
    SessionApi(std::shared_ptr<ApiClient> client, ApiUrls urls);

    QCoro::Task<QList<UserSession>> fetchSessions() override;
    QCoro::Task<void> deleteSession(QString id) override;
    QCoro::Task<void> signOutSession() override;
    QCoro::Task<void> registerPushToken(std::optional<QString> token) override;

private:
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
};

} // namespace pelvora

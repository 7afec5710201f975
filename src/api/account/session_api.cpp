/*
 * Lists and ends the user's sessions and registers the push token, all on one REST path whose HTTP
 * verb selects the action. Only the listing reads a reply body; the other calls just await
 * completion and let failures propagate.
 */
#include "api/account/session_api.h"

#include "api/account/account_wire.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"

namespace pelvora {

namespace {
const ApiPath kSession = ApiPath("user") / "session";
}

SessionApi::SessionApi(std::shared_ptr<ApiClient> client, ApiUrls urls)
    : client_(std::move(client)), urls_(std::move(urls)) {}

QCoro::Task<QList<UserSession>> SessionApi::fetchSessions() {
    auto request = client_->get(urls_.url(kSession));
    // Passed on as a function, so that staleFallback does the parsing.
    BodyReader<QList<UserSession>> read = readSessionsReply;
    auto reading = staleFallback<QList<UserSession>>(std::move(request), std::move(read));
    co_return co_await std::move(reading);
}

QCoro::Task<void> SessionApi::deleteSession(QString id) {
    auto client = client_;
    // The id becomes a further path segment; signOutSession sends the same verb without it, which
    // means this device's session.
    auto request = client->deleteResource(urls_.url(kSession.text(id)));
    co_await std::move(request);
}

QCoro::Task<void> SessionApi::signOutSession() {
    auto client = client_;
    auto request = client->deleteResource(urls_.url(kSession));
    co_await std::move(request);
}

QCoro::Task<void> SessionApi::registerPushToken(std::optional<QString> token) {
    auto client = client_;
    auto request = client->put(urls_.url(kSession), toJsonBytes(registerPushTokenBody(token)));
    co_await std::move(request);
}

} // namespace pelvora

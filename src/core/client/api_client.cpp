/*
 * Turns each call into an ApiRequest for api_steps::sendApiRequest, with the services, timing and
 * base URLs held in one shared ApiContext. The JSON verbs meet in jsonRequest and send; get goes
 * its own way, since it ties the reply to a session and attaches a freshCopy when there is a
 * cache. closeApiClient marks that same context closed, so steps still running see it, and aborts
 * what is in flight.
 */
#include "core/client/api_client.h"

#include "core/base/app_config.h"
#include "core/client/api_steps.h"

#include <QSysInfo>

#include <utility>

namespace pelvora {

std::optional<QByteArray> ApiResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    // Distinct from a header that is present with an empty value, which yields an empty array.
    return std::nullopt;
}

class ApiClient::Private {
public:
    api_steps::Context ctx = std::make_shared<api_steps::ApiContext>();
};

ApiClient::ApiClient(std::shared_ptr<Logout> logout, std::shared_ptr<SessionStore> sessionStore,
                     std::shared_ptr<ResponseCache> responseCache,
                     std::shared_ptr<ConnectivityMonitor> connectivity,
                     std::shared_ptr<CrashReporter> crashReporter, const QString& appVersion,
                     ApiTiming timing, QObject* parent, QUrl apiBase, QUrl importBase)
    : QObject(parent), d(std::make_unique<Private>()) {
    auto& c = *d->ctx;
    c.logout = std::move(logout);
    c.sessionStore = std::move(sessionStore);
    c.responseCache = std::move(responseCache);
    c.connectivity = std::move(connectivity);
    c.crashReporter = std::move(crashReporter);
    c.userAgent = QStringLiteral("Pelvora/%1 (%2)").arg(appVersion, QSysInfo::prettyProductName());
    c.appVersionHeader = QStringLiteral("Windows ") + appVersion;
    c.timing = std::move(timing);
    c.apiBase = std::move(apiBase);
    if (c.apiBase.isEmpty())
        c.apiBase = AppConfig::instance().apiBase;
    c.importBase = std::move(importBase);
    if (c.importBase.isEmpty())
        c.importBase = AppConfig::instance().importBase;
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares that class.
ApiClient::~ApiClient() = default;

QCoro::Task<ApiResponse> ApiClient::get(QUrl url, RawHeaders extraHeaders) {
    // A copy of the shared pointer keeps the context alive across the co_await, even if the client
    // is destroyed meanwhile.
    auto ctx = d->ctx;
    // Shared with the send and read again only after it ends, so the fresh copy is bound to the
    // session as the send left it.
    auto session = std::make_shared<api_steps::RequestSession>(
        api_steps::RequestSession{api_steps::sessionNumberOf(*ctx), false});
    auto sending = api_steps::sendApiRequest(
        ctx, api_steps::Outgoing{ApiRequest{"GET", url, std::move(extraHeaders), {}}, nullptr, session}, 1);
    // A failed send throws here, so only a successful reply gets a freshCopy.
    ApiResponse response = co_await std::move(sending);
    // The body replaces the cached copy only once the call's reader has read it, and only while the
    // session it was asked in stands.
    if (ctx->responseCache)
        response.freshCopy = api_steps::freshGetCopy(ctx, std::move(url), *session);
    co_return response;
}

namespace {
const QByteArray kJsonTextType = "text/plain; charset=utf-8";

ApiRequest jsonRequest(QByteArray method, QUrl url, std::optional<QByteArray> jsonText) {
    ApiRequest request{std::move(method), std::move(url), {}, std::move(jsonText)};
    // Tests for presence, not length: nullopt sends no Content-Type, while an empty but present
    // text still gets one.
    if (request.body)
        request.headers.append({"Content-Type", kJsonTextType});
    return request;
}
} // namespace

QCoro::Task<ApiResponse> ApiClient::post(QUrl url, std::optional<QByteArray> jsonText) {
    return send(jsonRequest("POST", std::move(url), std::move(jsonText)));
}

QCoro::Task<ApiResponse> ApiClient::put(QUrl url, std::optional<QByteArray> jsonText) {
    return send(jsonRequest("PUT", std::move(url), std::move(jsonText)));
}

QCoro::Task<ApiResponse> ApiClient::patch(QUrl url, std::optional<QByteArray> jsonText) {
    return send(jsonRequest("PATCH", std::move(url), std::move(jsonText)));
}

QCoro::Task<ApiResponse> ApiClient::deleteResource(QUrl url, std::optional<QByteArray> jsonText) {
    return send(jsonRequest("DELETE", std::move(url), std::move(jsonText)));
}

QCoro::Task<ApiResponse> ApiClient::postBytes(QUrl url, QByteArray bytes, QByteArray contentType) {
    return send(
        ApiRequest{"POST", std::move(url), {{"Content-Type", std::move(contentType)}}, std::move(bytes)});
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request, int attempt) {
    return api_steps::sendApiRequest(d->ctx, api_steps::Outgoing{std::move(request)}, attempt);
}

QCoro::Task<ApiResponse> ApiClient::sendMultipart(QUrl url, QHttpMultiPart* parts) {
    return api_steps::sendApiRequest(
        d->ctx, api_steps::Outgoing{ApiRequest{"POST", std::move(url), {}, {}}, parts}, 1);
}

void ApiClient::closeApiClient() {
    auto& c = *d->ctx;
    // Set before the aborts: requireResponseHead reads it to class a request cut off here as
    // TransportFailure::other rather than by its network error.
    c.closed = true;
    api_steps::releaseHeldRequests(c);
    // Iterates over a copy, because abort() emits finished() at once and code run by that signal
    // may change inFlight.
    const auto replies = c.inFlight;
    for (const auto& reply : replies)
        if (reply)
            reply->abort();
}

const QString& ApiClient::userAgent() const {
    return d->ctx->userAgent;
}

const QString& ApiClient::appVersionHeader() const {
    return d->ctx->appVersionHeader;
}

const QUrl& ApiClient::apiBase() const {
    return d->ctx->apiBase;
}

} // namespace pelvora

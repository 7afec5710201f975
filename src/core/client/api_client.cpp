#include "core/client/api_client.h"

#include "core/base/app_config.h"
#include "core/base/crash_reporter.h"
#include "core/base/first_frame.h"
#include "core/base/json_kit.h"
#include "core/client/transfer_guard.h"
#include "core/net/api_exception.h"
#include "core/net/api_messages.h"
#include "core/net/connectivity_monitor.h"
#include "core/net/fire_and_forget.h"
#include "core/net/network_access.h"
#include "core/net/remote_url_policy.h"
#include "core/net/request_log.h"
#include "core/net/transport_failure.h"
#include "core/session/logout.h"
#include "core/session/session_store.h"
#include "core/storage/response_cache.h"

#include <QByteArrayList>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <coroutine>
#include <utility>
#include <vector>

namespace pelvora {

std::optional<QByteArray> ApiResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

namespace {

const QByteArray kJsonTextType = "text/plain; charset=utf-8";
const QByteArray kBodilessType = "application/json";

void removeHeader(RawHeaders& headers, const QByteArray& name) {
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void setHeader(RawHeaders& headers, const QByteArray& name, const QByteArray& value) {
    removeHeader(headers, name);
    headers.append({name, value});
}

bool hasHeader(const RawHeaders& headers, const QByteArray& name) {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Removes anything of the URL's query from a library error text.
QString sanitizedErrorText(QString text, const QUrl& url) {
    const QString safe = reportableUrl(url);
    for (const auto& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty())
            text.replace(form, safe);
    return text;
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) {
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// transferTimeoutMs 0: no inactivity limit of Qt's own.
QNetworkRequest baseRequest(const QUrl& url, int transferTimeoutMs) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    return request;
}

// The charset that a content type names, empty when none.
QByteArray replyCharsetOf(const std::optional<QByteArray>& contentType) {
    QByteArray charset;
    if (contentType) {
        for (const auto& param : contentType->split(';')) {
            const auto trimmed = param.trimmed();
            if (trimmed.toLower().startsWith("charset=")) {
                charset = trimmed.mid(8).trimmed();
                if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                    charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    return charset;
}

// Decodes an error body by the charset of its content type; UTF-8 when it names none (or one unknown).
QString decodeBody(const QByteArray& body, const std::optional<QByteArray>& contentType) {
    const QByteArray charset = replyCharsetOf(contentType);
    QStringDecoder decoder(charset.isEmpty() ? QByteArray("UTF-8") : charset);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

} // namespace

QByteArray utf8Body(QByteArray body, const std::optional<QByteArray>& contentType) {
    const QByteArray charset = replyCharsetOf(contentType);
    if (charset.isEmpty())
        return body;
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid() || decoder.name() == QLatin1String("UTF-8"))
        return body;
    return QString(decoder.decode(body)).toUtf8();
}

ErrorEnvelope readErrorEnvelope(const QByteArray& body, const std::optional<QByteArray>& contentType) {
    ErrorEnvelope envelope;
    try {
        const Json json = parseJson(decodeBody(body, contentType).toUtf8());
        if (json.is_object()) {
            if (const auto m = json.find("message"); m != json.end() && m->is_string())
                envelope.message = QString::fromStdString(m->get<std::string>());
            if (const auto dt = json.find("data"); dt != json.end() && dt->is_object())
                envelope.data = *dt;
        }
    } catch (const ParseError&) {
        // Not JSON: no message and no data.
    }
    return envelope;
}

namespace {

// What a request in flight needs; shared so that it outlives the client object.
struct ApiContext {
    std::shared_ptr<Logout> logout;
    std::shared_ptr<SessionStore> sessionStore;
    std::shared_ptr<ResponseCache> responseCache;
    std::shared_ptr<ConnectivityMonitor> connectivity;
    std::shared_ptr<CrashReporter> crashReporter;
    QString userAgent;
    QString appVersionHeader;
    ApiTiming timing;
    QUrl apiBase;
    QUrl importBase;
    QList<QPointer<QNetworkReply>> inFlight;
    // Requests waiting for the first frame.
    std::vector<std::coroutine_handle<>> held;
    bool closed = false;
};

using Context = std::shared_ptr<ApiContext>;

void releaseHeldRequests(ApiContext& ctx) {
    for (std::coroutine_handle<> request : std::exchange(ctx.held, {}))
        request.resume();
}

// Setting up the network stack (and handling early replies) would hold up the first screen: a request made
// before that screen is painted goes out just after it, or fails at once when the client is closed first.
struct HeldUntilFirstFrame {
    Context ctx;
    bool await_ready() const noexcept { return ctx->closed || !firstFrameAwaited(); }
    void await_suspend(std::coroutine_handle<> request) {
        ctx->held.push_back(request);
        if (ctx->held.size() == 1)
            afterFirstFrame([weak = std::weak_ptr<ApiContext>(ctx)] {
                if (const Context c = weak.lock())
                    releaseHeldRequests(*c);
            });
    }
    void await_resume() const noexcept {}
};

// The session a request belongs to: the store's session number when it was made, and whether it went out
// with a token.
struct RequestSession {
    quint64 number = 0;
    bool withToken = false;
};

struct Outgoing {
    ApiRequest request;
    QHttpMultiPart* multipart = nullptr;               // owned by this value until sent
    std::shared_ptr<RequestSession> session = nullptr; // taken when first sent, kept by the resends
};

quint64 sessionNumberOf(const ApiContext& ctx) {
    return ctx.sessionStore ? ctx.sessionStore->sessionNumber() : 0;
}

// Whether what a request brings back may still be kept: its session has neither ended nor been replaced,
// and a request that went with a token finds one held still.
QCoro::Task<bool> sessionStands(Context ctx, RequestSession session) {
    if (!ctx->sessionStore)
        co_return true;
    if (sessionNumberOf(*ctx) != session.number)
        co_return false;
    if (!session.withToken)
        co_return true;
    auto tokenRead = ctx->sessionStore->readJwt();
    const std::optional<QString> token = co_await std::move(tokenRead);
    co_return token.has_value() && sessionNumberOf(*ctx) == session.number;
}

QCoro::Task<std::any> cachedResponseForRequest(Context ctx, const ApiRequest& request) {
    if (request.method != "GET" || !ctx->responseCache)
        co_return std::any();
    const auto [path, query] = cacheKeyOf(request.url);
    try {
        auto cacheRead = ctx->responseCache->readCachedResponse(path, query);
        auto cached = co_await std::move(cacheRead);
        if (cached)
            co_return std::any(std::move(*cached));
    } catch (const std::exception&) {
        // A cache that cannot be read has no copy to offer.
    }
    co_return std::any();
}

QCoro::Task<void> report(Context ctx, ReportedError error, const QUrl& url) {
    if (!ctx->crashReporter)
        co_return;
    try {
        auto reporting = ctx->crashReporter->reportError(std::move(error), std::nullopt, reportableUrl(url));
        co_await std::move(reporting);
    } catch (...) {
        // The caller's failure matters more than the report's.
    }
}

// Reports where the table says so; the exception to raise.
QCoro::Task<ConnectionException> transportException(Context ctx, const ApiRequest& request,
                                                    TransportFailure failure,
                                                    QNetworkReply::NetworkError error, QString errorText) {
    if (isReportedApiFailure(failure)) {
        ReportedError reported{QStringLiteral("QNetworkReply::") + networkErrorName(error),
                               sanitizedErrorText(std::move(errorText), request.url)};
        auto reporting = report(ctx, std::move(reported), request.url);
        co_await std::move(reporting);
    }
    auto cacheRead = cachedResponseForRequest(ctx, request);
    auto cached = co_await std::move(cacheRead);
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): returned for the caller to throw
    co_return ConnectionException(apiFailureMessage(failure), std::move(cached));
}

// The failure of a reply that the guard aborted.
QCoro::Task<ConnectionException> guardException(Context ctx, const ApiRequest& request,
                                                TransferGuard::Abort reason, qint64 maxBodyBytes) {
    if (reason == TransferGuard::Abort::uploadStalled || reason == TransferGuard::Abort::bodyStalled) {
        auto connectionError = transportException(ctx, request, TransportFailure::timedOut,
                                                  QNetworkReply::OperationCanceledError, QString());
        co_return co_await std::move(connectionError);
    }
    const bool tooLarge = reason == TransferGuard::Abort::tooLarge;
    ReportedError reported{tooLarge ? QStringLiteral("ResponseTooLarge") : QStringLiteral("ResponseDeadline"),
                           tooLarge ? QStringLiteral("the response body exceeded %1 bytes").arg(maxBodyBytes)
                                    : QStringLiteral("the response did not finish within the overall limit")};
    auto reporting = report(ctx, std::move(reported), request.url);
    co_await std::move(reporting);
    auto cacheRead = cachedResponseForRequest(ctx, request);
    auto cached = co_await std::move(cacheRead);
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): returned for the caller to throw
    co_return ConnectionException(apiFailureMessage(TransportFailure::other), std::move(cached));
}

class InFlight {
public:
    InFlight(ApiContext& ctx, QNetworkReply* reply) : ctx_(ctx), reply_(reply) {
        ctx_.inFlight.append(reply);
    }
    ~InFlight() {
        ctx_.inFlight.removeIf([this](const QPointer<QNetworkReply>& r) { return !r || r == reply_; });
    }

private:
    ApiContext& ctx_;
    QNetworkReply* reply_;
};

QCoro::Task<ApiResponse> sendApiRequest(Context ctx, Outgoing out, int attempt);

// 1. Connectivity: without a connection, the cached copy with the message.
QCoro::Task<void> requireConnection(Context ctx, const ApiRequest& request) {
    if (ctx->connectivity && ctx->connectivity->hasConnection())
        co_return;
    auto cacheRead = cachedResponseForRequest(ctx, request);
    auto cached = co_await std::move(cacheRead);
    throw ConnectionException(api_messages::noConnection, std::move(cached));
}

// 2. Headers: the token (to the API's and the import host's origins only), the program's own, and the type
// of a body that Qt does not type itself.
QCoro::Task<void> setRequestHeaders(Context ctx, ApiRequest& request, RequestSession& session,
                                    bool multipart) {
    std::optional<ReportedError> headerFailure;
    std::optional<QString> token;
    try {
        if (ctx->sessionStore) {
            auto tokenRead = ctx->sessionStore->readJwt();
            token = co_await std::move(tokenRead);
        }
    } catch (...) {
        headerFailure = ReportedError::fromCurrentException();
    }
    if (headerFailure) {
        auto reporting = report(ctx, *headerFailure, request.url);
        co_await std::move(reporting);
        auto cacheRead = cachedResponseForRequest(ctx, request);
        auto cached = co_await std::move(cacheRead);
        throw ConnectionException(api_messages::connectFailed, std::move(cached));
    }
    removeHeader(request.headers, "Authorization");
    session.withToken =
        token && (isSameOrigin(request.url, ctx->apiBase) || isSameOrigin(request.url, ctx->importBase));
    if (session.withToken)
        setHeader(request.headers, "Authorization", "Bearer " + token->toUtf8());
    setHeader(request.headers, "User-Agent", ctx->userAgent.toUtf8());
    setHeader(request.headers, "App-Version", ctx->appVersionHeader.toUtf8());
    // Qt would keep a content type set before a multipart body; it sets its own boundary type instead.
    if (!multipart && !hasHeader(request.headers, "Content-Type"))
        setHeader(request.headers, "Content-Type", kBodilessType);
}

// 3. Transfer: the request sent; a multipart body goes to the reply.
ReplyPtr sendOnWire(const ApiContext& ctx, const ApiRequest& request, std::unique_ptr<QHttpMultiPart> parts) {
    // A multipart upload has its inactivity limit from the guard, and only while its body is sent.
    QNetworkRequest wire = baseRequest(request.url, parts ? 0 : ctx.timing.transferTimeoutMs);
    for (const auto& [name, value] : request.headers)
        wire.setRawHeader(name, value);
    auto& manager = networkAccessManager();
    ReplyPtr reply;
    if (parts) {
        reply.reset(manager.post(wire, parts.get()));
        parts.release()->setParent(reply.get());
    } else if (request.body) {
        reply.reset(manager.sendCustomRequest(wire, request.method, *request.body));
    } else if (request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
        // An explicit empty body, so that "Content-Length: 0" tells the server there is nothing to wait for.
        reply.reset(manager.sendCustomRequest(wire, request.method, QByteArray()));
    } else {
        reply.reset(manager.sendCustomRequest(wire, request.method));
    }
    return reply;
}

// The failure of a transfer that the guard aborted, if it did.
QCoro::Task<void> requireNotAborted(Context ctx, const ApiRequest& request, const TransferGuard& guard) {
    const TransferGuard::Abort abort = guard.aborted();
    if (abort == TransferGuard::Abort::none)
        co_return;
    auto guardError = guardException(ctx, request, abort, ctx->timing.maxBodyBytes);
    auto e = co_await std::move(guardError);
    throw e;
}

// 4. No response head: aborted by the guard, timed out, or failed on the way.
QCoro::Task<void> requireResponseHead(Context ctx, const ApiRequest& request, QNetworkReply& reply,
                                      const TransferGuard& guard, bool timedOut) {
    auto aborted = requireNotAborted(ctx, request, guard);
    co_await std::move(aborted);
    if (!timedOut && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return;
    const auto error = reply.error();
    TransportFailure failure = TransportFailure::other;
    if (timedOut)
        failure = TransportFailure::timedOut;
    else if (ctx->closed)
        failure = TransportFailure::other;
    else if (error != QNetworkReply::NoError)
        failure = classifyNetworkError(error);
    auto connectionError = transportException(ctx, request, failure, error, reply.errorString());
    auto e = co_await std::move(connectionError);
    throw e;
}

// 5. Unauthorized: resend a plain request up to four times, then sign out. Once its session has ended
// (signed out meanwhile, or another user signed in), a request neither resends nor signs out again.
QCoro::Task<ApiResponse> answerUnauthorized(Context ctx, const ApiRequest& request,
                                            std::shared_ptr<RequestSession> session, bool multipart,
                                            int attempt) {
    if (sessionNumberOf(*ctx) != session->number)
        throw UnauthorizedException();
    if (!multipart && attempt < 5) {
        ApiRequest copy = request;
        const int waitMs = attempt * ctx->timing.retryUnitMs;
        if (ctx->timing.onRetryWait)
            ctx->timing.onRetryWait(attempt, waitMs);
        auto retryWait = QCoro::sleepFor(std::chrono::milliseconds(waitMs));
        co_await std::move(retryWait);
        if (sessionNumberOf(*ctx) != session->number)
            throw UnauthorizedException();
        auto retry = sendApiRequest(ctx, Outgoing{std::move(copy), nullptr, session}, attempt + 1);
        co_return co_await std::move(retry);
    }
    if (ctx->logout) {
        auto signingOut = ctx->logout->logoutRefusedSession();
        co_await std::move(signingOut);
    }
    throw UnauthorizedException();
}

// 6. A refreshed token: only from a successful reply of the API's origin, and only one that reads as a token.
QCoro::Task<void> keepRefreshedToken(Context ctx, const ApiRequest& request, RequestSession session,
                                     const ApiResponse& response) {
    const auto jwt = response.header("jwt");
    if (!jwt || !ctx->sessionStore)
        co_return;
    const QString refreshed = QString::fromUtf8(*jwt);
    auto standing = sessionStands(ctx, session);
    const bool sessionStood = co_await std::move(standing);
    // Taken whatever the status (a refused call may still renew the session), but only from the API's own
    // origin; a 401 never reaches here.
    const char* refusal = nullptr;
    if (!isSameOrigin(request.url, ctx->apiBase))
        refusal = "another origin";
    else if (!decodeJwtPayload(refreshed))
        refusal = "a value that is not a token";
    else if (!sessionStood)
        refusal = "a session that has ended";
    if (refusal) {
        qCWarning(lcNet).noquote() << "refreshed token refused, from" << refusal << "at"
                                   << reportableUrl(request.url);
        co_return;
    }
    auto tokenSave = ctx->sessionStore->saveJwt(refreshed);
    co_await std::move(tokenSave);
}

// The body (bounded by the inactivity limit, the overall limit and the size cap).
QCoro::Task<QByteArray> readReplyBody(Context ctx, const ApiRequest& request, QNetworkReply& reply,
                                      TransferGuard& guard, int status) {
    auto bodyWait = awaitReplyFinished(&reply);
    co_await std::move(bodyWait);
    auto aborted = requireNotAborted(ctx, request, guard);
    co_await std::move(aborted);
    if (const auto error = reply.error(); !isStatusError(error, status)) {
        auto connectionError =
            transportException(ctx, request, classifyNetworkError(error), error, reply.errorString());
        auto e = co_await std::move(connectionError);
        throw e;
    }
    co_return guard.takeBody();
}

// 8 to 11. A failure status: the server's message and data, and what becomes of the cached copy.
QCoro::Task<ApiException> failureStatusException(Context ctx, const ApiRequest& request,
                                                 const ApiResponse& response) {
    const int status = response.statusCode;
    ErrorEnvelope envelope = readErrorEnvelope(response.body, response.header("Content-Type"));
    std::optional<Json> data = std::move(envelope.data);
    const QString message = envelope.message.value_or(api_messages::statusError(status));

    // 10. A refused GET forgets its cached copy; a proxy asking for credentials (407) says nothing of it.
    if (request.method == "GET" && status >= 400 && status <= 499 && status != 407 && status != 408 &&
        status != 429 && status != 444 && status != 499) {
        if (ctx->responseCache) {
            const auto [path, query] = cacheKeyOf(request.url);
            auto cacheDelete = ctx->responseCache->deleteCachedResponse(path, query);
            co_await std::move(cacheDelete);
        }
        // NOLINTNEXTLINE(bugprone-throw-keyword-missing): returned for the caller to throw
        co_return ApiException(status, message);
    }

    // 11. Every other failure status keeps the cached copy.
    auto cacheRead = cachedResponseForRequest(ctx, request);
    auto cached = co_await std::move(cacheRead);
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): returned for the caller to throw
    co_return ApiException(status, status == 503 ? api_messages::maintenance : message, std::move(data),
                           std::move(cached));
}

QCoro::Task<ApiResponse> sendApiRequest(Context ctx, Outgoing out, int attempt) {
    std::unique_ptr<QHttpMultiPart> parts(out.multipart);
    const bool multipart = parts != nullptr;
    ApiRequest& request = out.request;
    if (!out.session)
        out.session = std::make_shared<RequestSession>(RequestSession{sessionNumberOf(*ctx), false});
    const std::shared_ptr<RequestSession> session = out.session;

    HeldUntilFirstFrame firstFrame{ctx};
    co_await firstFrame;
    UntilTlsTrust trust;
    co_await trust;
    if (ctx->closed)
        throw ConnectionException(api_messages::connectFailed);
    auto connected = requireConnection(ctx, request);
    co_await std::move(connected);
    auto headers = setRequestHeaders(ctx, request, *session, multipart);
    co_await std::move(headers);

    RequestLogLine logLine(request.method, request.url);
    ReplyPtr reply = sendOnWire(*ctx, request, std::move(parts));
    InFlight inFlight(*ctx, reply.get());
    TransferGuard guard(reply.get(), ctx->timing.maxBodyBytes, multipart ? -1 : ctx->timing.overallTimeoutMs,
                        multipart ? ctx->timing.transferTimeoutMs : -1,
                        multipart ? -1 : ctx->timing.transferTimeoutMs);
    auto headWait = awaitReplyHead(reply.get(), multipart ? -1 : ctx->timing.headTimeoutMs);
    const auto head = co_await std::move(headWait);
    const bool timedOut = head == HeadWait::timedOut;
    if (timedOut)
        reply->abort();
    auto headRead = requireResponseHead(ctx, request, *reply, guard, timedOut);
    co_await std::move(headRead);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ApiResponse response{status, reply->rawHeaderPairs(), {}, nullptr};
    logLine.setStatus(status);

    if (status == 401) {
        guard.stop();
        reply.reset();
        logLine.finish();
        auto answering = answerUnauthorized(ctx, request, session, multipart, attempt);
        co_return co_await std::move(answering);
    }
    auto tokenKept = keepRefreshedToken(ctx, request, *session, response);
    co_await std::move(tokenKept);
    auto bodyRead = readReplyBody(ctx, request, *reply, guard, status);
    response.body = co_await std::move(bodyRead);
    guard.stop();
    reply.reset();

    // 7. Success, its body as UTF-8 whatever charset it came in.
    if (status < 300) {
        response.body = utf8Body(std::move(response.body), response.header("Content-Type"));
        co_return response;
    }
    auto failing = failureStatusException(ctx, request, response);
    auto e = co_await std::move(failing);
    throw e;
}

} // namespace

class ApiClient::Private {
public:
    Context ctx = std::make_shared<ApiContext>();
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

ApiClient::~ApiClient() = default;

namespace {

QCoro::Task<void> keepCopy(Context ctx, QUrl url, QByteArray body, RequestSession session) {
    const auto [path, query] = cacheKeyOf(url);
    auto standing = sessionStands(ctx, session);
    if (!co_await std::move(standing))
        co_return; // signed out (or another user signed in) while the reply was on its way
    std::optional<ReportedError> failure;
    try {
        auto cacheWrite = ctx->responseCache->putCachedResponse(path, query, std::move(body));
        co_await std::move(cacheWrite);
    } catch (...) {
        failure = ReportedError::fromCurrentException();
    }
    // The response stands even when it could not be cached.
    if (failure) {
        auto reporting = report(ctx, *failure, url);
        co_await std::move(reporting);
    }
}

class CacheSlot : public FreshGetCopy {
public:
    CacheSlot(Context ctx, QUrl url, RequestSession session)
        : ctx_(std::move(ctx)), url_(std::move(url)), session_(session) {}

    void keep(const QByteArray& body) const override {
        fireAndForget(keepCopy(ctx_, url_, body, session_), QStringLiteral("response cache write"),
                      ctx_->crashReporter);
    }

    QCoro::Task<void> refuse(std::exception_ptr unreadable) const override {
        const Context ctx = ctx_;
        const QUrl url = url_;
        std::optional<ReportedError> reported;
        try {
            std::rethrow_exception(unreadable);
        } catch (...) {
            reported = ReportedError::fromCurrentException();
        }
        auto reporting = report(ctx, *reported, url);
        co_await std::move(reporting);
        auto cacheRead = cachedResponseForRequest(ctx, ApiRequest{"GET", url, {}, {}});
        std::any cached = co_await std::move(cacheRead);
        if (!cached.has_value())
            std::rethrow_exception(unreadable);
        throw ConnectionException(api_messages::unreadableReply, std::move(cached));
    }

private:
    Context ctx_;
    QUrl url_;
    RequestSession session_;
};

} // namespace

QCoro::Task<ApiResponse> ApiClient::get(QUrl url, RawHeaders extraHeaders) {
    auto ctx = d->ctx;
    auto session = std::make_shared<RequestSession>(RequestSession{sessionNumberOf(*ctx), false});
    auto sending = sendApiRequest(
        ctx, Outgoing{ApiRequest{"GET", url, std::move(extraHeaders), {}}, nullptr, session}, 1);
    ApiResponse response = co_await std::move(sending);
    // The body replaces the cached copy only once the call's reader has read it, and only while the
    // session it was asked in stands.
    if (ctx->responseCache)
        response.freshCopy = std::make_shared<CacheSlot>(ctx, std::move(url), *session);
    co_return response;
}

namespace {
ApiRequest jsonRequest(QByteArray method, QUrl url, std::optional<QByteArray> jsonText) {
    ApiRequest request{std::move(method), std::move(url), {}, std::move(jsonText)};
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
    return sendApiRequest(d->ctx, Outgoing{std::move(request)}, attempt);
}

QCoro::Task<ApiResponse> ApiClient::sendMultipart(QUrl url, QHttpMultiPart* parts) {
    return sendApiRequest(d->ctx, Outgoing{ApiRequest{"POST", std::move(url), {}, {}}, parts}, 1);
}

void ApiClient::closeApiClient() {
    auto& c = *d->ctx;
    c.closed = true;
    releaseHeldRequests(c);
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

QCoro::Task<void> putJpegToUploadUrl(QUrl uploadUrl, QByteArray bytes, int timeoutMs) {
    if (!isAllowedRemoteUrl(uploadUrl))
        throw ApiException(0, api_messages::uploadFailed);
    UntilTlsTrust trust;
    co_await trust;
    RequestLogLine logLine("PUT", uploadUrl);
    QNetworkRequest wire = baseRequest(uploadUrl, timeoutMs);
    wire.setRawHeader("Content-Type", "image/jpeg");
    ReplyPtr reply(networkAccessManager().put(wire, bytes));
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    deadline.start(timeoutMs);
    auto upload = awaitReplyFinished(reply.get());
    co_await std::move(upload);
    deadline.stop();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (timedOut)
        throw ConnectionException(uploadFailureMessage(TransportFailure::timedOut));
    if (!statusAttribute.isValid() || !isStatusError(error, statusAttribute.toInt()))
        throw ConnectionException(uploadFailureMessage(
            error == QNetworkReply::NoError ? TransportFailure::other : classifyNetworkError(error)));
    const int status = statusAttribute.toInt();
    logLine.setStatus(status);
    if (status < 200 || status > 202)
        throw ApiException(status, api_messages::uploadFailed);
}

} // namespace pelvora

/*
 * Carries an API request from the call to its answer and, apart from that, uploads a JPEG to a
 * given address. An API request waits for the first frame and for TLS trust, passes the connection
 * check and the header step, then is sent and read under a TransferGuard. A 401 goes to
 * answerUnauthorized, which may call sendApiRequest again with the same RequestSession. The shared
 * ApiContext keeps the coroutines still waiting and the replies under way; the JPEG upload uses
 * neither context nor session.
 */
#include "core/client/api_steps.h"

#include "core/base/first_frame.h"
#include "core/client/transfer_guard.h"
#include "core/net/api_messages.h"
#include "core/net/connectivity_monitor.h"
#include "core/net/network_access.h"
#include "core/net/remote_url_policy.h"
#include "core/net/request_log.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QTimer>

#include <utility>

namespace pelvora {
namespace api_steps {

namespace {

// Qt does not allow a reply to be deleted inside a slot of its own finished signal, and a
// coroutine may be resumed from there, so deletion is left to the event loop.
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
    // Redirects are not followed, so headers such as Authorization stay with the address they were
    // set for; a 302 comes back as a status that both senders treat as a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    return request;
}

// Setting up the network stack (and handling early replies) would hold up the first screen: a request made
// before that screen is painted goes out just after it, or fails at once when the client is closed first.
struct HeldUntilFirstFrame {
    Context ctx;
    bool await_ready() const noexcept { return ctx->closed || !firstFrameAwaited(); }
    void await_suspend(std::coroutine_handle<> request) {
        ctx->held.push_back(request);
        // Only the first request held asks for the callback: with three waiting, one call resumes
        // all three.
        if (ctx->held.size() == 1)
            afterFirstFrame([weak = std::weak_ptr<ApiContext>(ctx)] {
                if (const Context c = weak.lock())
                    releaseHeldRequests(*c);
            });
    }
    void await_resume() const noexcept {}
};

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

// 1. Connectivity: without a connection, the cached copy with the message.
QCoro::Task<void> requireConnection(Context ctx, const ApiRequest& request) {
    if (ctx->connectivity && ctx->connectivity->hasConnection())
        co_return;
    auto cacheRead = cachedResponseForRequest(ctx, request);
    auto cached = co_await std::move(cacheRead);
    throw ConnectionException(api_messages::noConnection, std::move(cached));
}

// 3. Transfer: the request sent; a multipart body goes to the reply.
ReplyPtr sendOnWire(const ApiContext& ctx, const ApiRequest& request, std::unique_ptr<QHttpMultiPart> parts) {
    // A multipart upload has its inactivity limit from the guard, and only while its body is sent.
    QNetworkRequest wire = baseRequest(request.url, parts ? 0 : ctx.timing.transferTimeoutMs);
    for (const auto& [name, value] : request.headers)
        wire.setRawHeader(name, value);
    auto& manager = networkAccessManager();
    ReplyPtr reply;
    // Parts take precedence over request.body and request.method: a multipart request goes out as
    // a POST. Qt reads them while sending, so the reply becomes their parent and keeps them alive.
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

} // namespace

void releaseHeldRequests(ApiContext& ctx) {
    // The list is emptied before anything resumes, so a request held meanwhile lands in a fresh
    // list instead of disturbing this loop.
    for (std::coroutine_handle<> request : std::exchange(ctx.held, {}))
        request.resume();
}

QCoro::Task<ApiResponse> sendApiRequest(Context ctx, Outgoing out, int attempt) {
    std::unique_ptr<QHttpMultiPart> parts(out.multipart);
    const bool multipart = parts != nullptr;
    ApiRequest& request = out.request;
    // The number is taken before the waits, so a session that changes during them no longer
    // matches in answerUnauthorized or sessionStands.
    if (!out.session)
        out.session = std::make_shared<RequestSession>(RequestSession{sessionNumberOf(*ctx), false});
    const std::shared_ptr<RequestSession> session = out.session;

    HeldUntilFirstFrame firstFrame{ctx};
    co_await firstFrame;
    UntilTlsTrust trust;
    co_await trust;
    // The client may have been closed during either wait; the request must then end here, before
    // anything is sent.
    if (ctx->closed)
        throw ConnectionException(api_messages::connectFailed);
    auto connected = requireConnection(ctx, request);
    co_await std::move(connected);
    auto headers = setRequestHeaders(ctx, request, *session, multipart);
    co_await std::move(headers);

    RequestLogLine logLine(request.method, request.url);
    ReplyPtr reply = sendOnWire(*ctx, request, std::move(parts));
    InFlight inFlight(*ctx, reply.get());
    // A plain request has an overall and a body limit, an upload only the idle limit on its body.
    // -1 means no timer, while 0 would fire at once. Guard and in-flight entry are declared after
    // the reply, so an exception destroys them before it.
    TransferGuard guard(reply.get(), ctx->timing.maxBodyBytes, multipart ? -1 : ctx->timing.overallTimeoutMs,
                        multipart ? ctx->timing.transferTimeoutMs : -1,
                        multipart ? -1 : ctx->timing.transferTimeoutMs);
    auto headWait = awaitReplyHead(reply.get(), multipart ? -1 : ctx->timing.headTimeoutMs);
    const auto head = co_await std::move(headWait);
    const bool timedOut = head == HeadWait::timedOut;
    // abort() makes Qt report a cancelled operation, so timedOut has to carry the real cause to
    // the next step.
    if (timedOut)
        reply->abort();
    auto headRead = requireResponseHead(ctx, request, *reply, guard, timedOut);
    co_await std::move(headRead);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ApiResponse response{status, reply->rawHeaderPairs(), {}, nullptr};
    logLine.setStatus(status);

    if (status == 401) {
        // The exchange ends before the resends, which run inside this coroutine: with a retry unit
        // of 500 ms, attempt 3 alone waits 1500 ms. The guard stops first because the reset may
        // abort the reply.
        guard.stop();
        reply.reset();
        logLine.finish();
        auto answering = answerUnauthorized(ctx, request, session, multipart, attempt);
        co_return co_await std::move(answering);
    }
    // The token is kept before the body is read, so a body that then breaks off does not lose it.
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

} // namespace api_steps

QCoro::Task<void> putJpegToUploadUrl(QUrl uploadUrl, QByteArray bytes, int timeoutMs) {
    if (!isAllowedRemoteUrl(uploadUrl))
        throw ApiException(0, api_messages::uploadFailed);
    UntilTlsTrust trust;
    co_await trust;
    RequestLogLine logLine("PUT", uploadUrl);
    QNetworkRequest wire = api_steps::baseRequest(uploadUrl, timeoutMs);
    wire.setRawHeader("Content-Type", "image/jpeg");
    api_steps::ReplyPtr reply(networkAccessManager().put(wire, bytes));
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Unlike the inactivity limit set in the request, this deadline also ends an upload that keeps
    // moving.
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
    // An HTTP refusal such as 403 also sets the reply's error, so only a missing status, or an
    // error isStatusError does not put down to it, counts as a failed transfer.
    if (!statusAttribute.isValid() || !isStatusError(error, statusAttribute.toInt()))
        throw ConnectionException(uploadFailureMessage(
            error == QNetworkReply::NoError ? TransportFailure::other : classifyNetworkError(error)));
    const int status = statusAttribute.toInt();
    logLine.setStatus(status);
    // 200, 201 and 202 pass; 204 and a redirect do not.
    if (status < 200 || status > 202)
        throw ApiException(status, api_messages::uploadFailed);
}

} // namespace pelvora

#include "core/client/api_steps.h"

#include "core/net/api_messages.h"
#include "core/net/remote_url_policy.h"
#include "core/net/request_log.h"
#include "core/session/logout.h"
#include "core/session/session_store.h"

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

namespace pelvora::api_steps {

namespace {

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

} // namespace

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

} // namespace pelvora::api_steps

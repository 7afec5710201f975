// The steps of an API exchange, shared by the client's files: the state a request in flight holds on to,
// session and headers (api_session_steps.cpp), sending (api_sending.cpp), the answer and its failures
// (api_answer.cpp) and the cached copy (api_cache_copy.cpp).
#pragma once

#include "core/base/crash_reporter.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "core/net/transport_failure.h"

#include <QNetworkReply>
#include <QPointer>

#include <any>
#include <coroutine>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace pelvora {

class TransferGuard;

namespace api_steps {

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

// ---- session and headers ----

quint64 sessionNumberOf(const ApiContext& ctx);
QCoro::Task<bool> sessionStands(Context ctx, RequestSession session);
QCoro::Task<void> setRequestHeaders(Context ctx, ApiRequest& request, RequestSession& session,
                                    bool multipart);
QCoro::Task<ApiResponse> answerUnauthorized(Context ctx, const ApiRequest& request,
                                            std::shared_ptr<RequestSession> session, bool multipart,
                                            int attempt);
QCoro::Task<void> keepRefreshedToken(Context ctx, const ApiRequest& request, RequestSession session,
                                     const ApiResponse& response);

// ---- sending ----

void releaseHeldRequests(ApiContext& ctx);
QCoro::Task<ApiResponse> sendApiRequest(Context ctx, Outgoing out, int attempt);

// ---- the answer and its failures ----

QCoro::Task<void> report(Context ctx, ReportedError error, const QUrl& url);
QCoro::Task<ConnectionException> transportException(Context ctx, const ApiRequest& request,
                                                    TransportFailure failure,
                                                    QNetworkReply::NetworkError error, QString errorText);
QCoro::Task<void> requireResponseHead(Context ctx, const ApiRequest& request, QNetworkReply& reply,
                                      const TransferGuard& guard, bool timedOut);
QCoro::Task<QByteArray> readReplyBody(Context ctx, const ApiRequest& request, QNetworkReply& reply,
                                      TransferGuard& guard, int status);
QCoro::Task<ApiException> failureStatusException(Context ctx, const ApiRequest& request,
                                                 const ApiResponse& response);

// ---- the cached copy ----

QCoro::Task<std::any> cachedResponseForRequest(Context ctx, const ApiRequest& request);
// The cached copy of a successful GET, kept or refused once the call's reader has read the body.
std::shared_ptr<const FreshGetCopy> freshGetCopy(Context ctx, QUrl url, RequestSession session);

} // namespace api_steps
} // namespace pelvora

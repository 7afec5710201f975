#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/base/json_kit.h"
#include "core/net/cache_key.h"

class QHttpMultiPart;

namespace pelvora {

class ConnectivityMonitor;
class CrashReporter;
class Logout;
class ResponseCache;
class SessionStore;

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// The cached copy of a successful GET's URL, and what the call's reader makes of the fresh body: a body
// that the reader has read replaces the copy; one that it cannot read leaves it.
class FreshGetCopy {
public:
    virtual ~FreshGetCopy() = default;
    // The reader has read the body: it replaces the cached copy (written off the UI thread).
    virtual void keep(const QByteArray& body) const = 0;
    // The reader cannot read the body (unreadable holds its ParseError): the cached copy stays, the failure
    // is reported, and the task fails with a ConnectionException carrying the copy, or with the ParseError
    // itself when there is none.
    virtual QCoro::Task<void> refuse(std::exception_ptr unreadable) const = 0;
};

// A plain request: every GET, POST, PUT, PATCH and DELETE, the raw JPEG POST included.
struct ApiRequest {
    QByteArray method; // "GET", "POST", ...
    QUrl url;
    RawHeaders headers;
    std::optional<QByteArray> body; // absent: a bodiless request
};

struct ApiResponse {
    int statusCode = 0;
    RawHeaders headers;
    QByteArray body; // UTF-8, whatever charset the Content-Type header names
    // A successful GET with a response cache: decides about the cached copy once the body is read.
    std::shared_ptr<const FreshGetCopy> freshCopy;
    // First value of a header, names compared without regard to case.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

// Waits and limits that tests shorten.
struct ApiTiming {
    int headTimeoutMs = 40000; // for the response head
    // Inactivity while a body is sent or read; for a multipart request only while its body is sent.
    int transferTimeoutMs = 40000;
    int retryUnitMs = 1000; // the wait before resend n is n units
    // Called before each wait for a resend after 401 (tests observe the waits through it).
    std::function<void(int attempt, int waitMs)> onRetryWait;
    int overallTimeoutMs = 120000;            // the whole exchange of one send of a plain request
    qint64 maxBodyBytes = 64LL * 1024 * 1024; // a larger reply body is refused
};

// The only way to the REST API: connectivity check, headers, time-outs, 401 resends, token refresh,
// response cache, crash reports, and the mapping of every failure to ApiException.
class ApiClient : public QObject {
    Q_OBJECT
public:
    ApiClient(std::shared_ptr<Logout> logout, std::shared_ptr<SessionStore> sessionStore,
              std::shared_ptr<ResponseCache> responseCache, // may be null
              std::shared_ptr<ConnectivityMonitor> connectivity,
              std::shared_ptr<CrashReporter> crashReporter, // may be null
              const QString& appVersion, ApiTiming timing = {}, QObject* parent = nullptr,
              QUrl apiBase = {},     // empty: AppConfig's apiBase
              QUrl importBase = {}); // empty: AppConfig's importBase
    // The bearer token goes only to the origins (scheme, host, port) of apiBase and importBase.
    ~ApiClient() override;

    QCoro::Task<ApiResponse> get(QUrl url, RawHeaders extraHeaders = {});
    // JSON bodies travel as UTF-8 text (text/plain; charset=utf-8).
    QCoro::Task<ApiResponse> post(QUrl url, std::optional<QByteArray> jsonText = std::nullopt);
    QCoro::Task<ApiResponse> put(QUrl url, std::optional<QByteArray> jsonText = std::nullopt);
    QCoro::Task<ApiResponse> patch(QUrl url, std::optional<QByteArray> jsonText = std::nullopt);
    QCoro::Task<ApiResponse> deleteResource(QUrl url, std::optional<QByteArray> jsonText = std::nullopt);
    QCoro::Task<ApiResponse> postBytes(QUrl url, QByteArray bytes, QByteArray contentType);

    QCoro::Task<ApiResponse> send(ApiRequest request, int attempt = 1);
    // A multipart request: no time-out for the head and no resend on 401. Takes ownership of parts.
    QCoro::Task<ApiResponse> sendMultipart(QUrl url, QHttpMultiPart* parts);

    void closeApiClient();

    const QString& userAgent() const;
    const QString& appVersionHeader() const;
    const QUrl& apiBase() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// What the body of an error reply says: its "message" text and its "data" object, each absent when the body
// (decoded by the charset of contentType, UTF-8 when none) is not a JSON object holding one.
struct ErrorEnvelope {
    std::optional<QString> message;
    std::optional<Json> data;
};
ErrorEnvelope readErrorEnvelope(const QByteArray& body, const std::optional<QByteArray>& contentType);

// A 2xx body as UTF-8: decoded by the charset of its content type and encoded again, unchanged when the
// content type names none, UTF-8 or one unknown.
QByteArray utf8Body(QByteArray body, const std::optional<QByteArray>& contentType);

// PUT of JPEG bytes to an upload address handed out by the API: no API headers, 40 s for the whole exchange.
// The address must be https (or http on a loopback host). Failures are never reported.
QCoro::Task<void> putJpegToUploadUrl(QUrl uploadUrl, QByteArray bytes, int timeoutMs = 40000);

} // namespace pelvora

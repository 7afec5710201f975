#include "core/client/api_steps.h"

#include "core/base/json_kit.h"
#include "core/client/transfer_guard.h"
#include "core/net/api_messages.h"
#include "core/net/cache_key.h"
#include "core/net/network_access.h"
#include "core/net/remote_url_policy.h"
#include "core/storage/response_cache.h"

#include <QStringDecoder>

#include <utility>

namespace pelvora {

namespace {

// Removes anything of the URL's query from a library error text.
QString sanitizedErrorText(QString text, const QUrl& url) {
    const QString safe = reportableUrl(url);
    for (const auto& form : {url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString()})
        if (!form.isEmpty())
            text.replace(form, safe);
    return text;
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

namespace api_steps {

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

namespace {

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

// The failure of a transfer that the guard aborted, if it did.
QCoro::Task<void> requireNotAborted(Context ctx, const ApiRequest& request, const TransferGuard& guard) {
    const TransferGuard::Abort abort = guard.aborted();
    if (abort == TransferGuard::Abort::none)
        co_return;
    auto guardError = guardException(ctx, request, abort, ctx->timing.maxBodyBytes);
    auto e = co_await std::move(guardError);
    throw e;
}

} // namespace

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

} // namespace api_steps
} // namespace pelvora

/*
 * Runs one GET to its end under a time limit and a size limit. plainGet waits for the TLS trust,
 * sends the request, gathers the body as it arrives and then judges the finished reply in a fixed
 * order: time-out, size, transport error, result. The two limits abort the reply and leave a flag,
 * which tells their aborts from other failures.
 */
#include "core/net/plain_get.h"

#include "core/net/network_access.h"

#include "core/net/request_log.h"
#include "core/net/transport_failure.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

#include <qcoro/qcoronetworkreply.h>

namespace pelvora {

namespace {

struct PlainReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply->isRunning())
            reply->abort();
        // Not deleted at once, as the coroutine may have been resumed from one of the reply's own
        // signals.
        reply->deleteLater();
    }
};

} // namespace

QCoro::Task<PlainGetReply> plainGet(QNetworkAccessManager& network, QUrl url,
                                    std::chrono::milliseconds timeout, qint64 maxBodyBytes) {
    UntilTlsTrust trust;
    co_await trust;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    RequestLogLine logLine("GET", url);
    std::unique_ptr<QNetworkReply, PlainReplyDeleter> reply(network.get(request));
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply* raw = reply.get();
    QObject::connect(&timer, &QTimer::timeout, raw, [raw, &timedOut] {
        // Set before abort(), which can emit finished and let the coroutine go on at once.
        timedOut = true;
        raw->abort();
    });
    // Arriving data does not restart the timer, so a slow but steady body is cut off as well.
    timer.start(timeout);
    // The body is taken as it arrives, so that an oversized one is refused before it is held in full.
    QByteArray body;
    bool tooLarge = false;
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &body, &tooLarge, maxBodyBytes] {
        if (tooLarge)
            return;
        body += raw->readAll();
        // With the default limit, a body of exactly 20971520 bytes passes and one more byte
        // refuses it.
        if (body.size() > maxBodyBytes) {
            tooLarge = true;
            body.clear();
            raw->abort();
        }
    });

    if (raw->isRunning()) {
        // The wrapper is named: its waiting coroutine uses it until the reply finishes.
        auto awaitable = qCoro(raw);
        // No time-out of its own: the timer above already bounds the exchange.
        auto finishing = awaitable.waitForFinished(std::chrono::milliseconds(-1));
        co_await std::move(finishing);
    }
    timer.stop();

    if (timedOut)
        throw TransferError(QStringLiteral("the request timed out"), true);
    if (tooLarge)
        throw TransferError(QStringLiteral("the reply is larger than %1 bytes").arg(maxBodyBytes), false);
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        logLine.setStatus(status.toInt());
    // A 404 is returned as a result although Qt raises an error for it, while a 200 whose body
    // broke off throws.
    if (!status.isValid() || !isStatusError(error, status.toInt()))
        throw TransferError(raw->errorString(), false);

    PlainGetReply result;
    result.statusCode = status.toInt();
    result.contentType = raw->rawHeader("Content-Type");
    // The handler may not have taken the last bytes, so they are added here and the limit is
    // checked again.
    body += raw->readAll();
    if (body.size() > maxBodyBytes)
        throw TransferError(QStringLiteral("the reply is larger than %1 bytes").arg(maxBodyBytes), false);
    result.body = std::move(body);
    co_return result;
}

} // namespace pelvora

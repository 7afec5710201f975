#include "core/net/plain_get.h"

#include "core/net/request_log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

#include <qcoro/qcoronetworkreply.h>

namespace pelvora {

namespace {

// Errors that Qt raises for an HTTP status it received; every other error means the reply is incomplete.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
};

} // namespace

QCoro::Task<PlainGetReply> plainGet(QNetworkAccessManager& network, QUrl url,
                                    std::chrono::milliseconds timeout) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    RequestLogLine logLine("GET", url);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.get(request));
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply* raw = reply.get();
    QObject::connect(&timer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    timer.start(timeout);

    if (raw->isRunning()) {
        // The wrapper is named: its waiting coroutine uses it until the reply finishes.
        auto awaitable = qCoro(raw);
        auto finishing = awaitable.waitForFinished(std::chrono::milliseconds(-1));
        co_await std::move(finishing);
    }
    timer.stop();

    if (timedOut)
        throw TransferError(QStringLiteral("the request timed out"), true);
    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        logLine.setStatus(status.toInt());
    if ((error != QNetworkReply::NoError && !isHttpStatusError(error)) || !status.isValid())
        throw TransferError(raw->errorString(), false);

    PlainGetReply result;
    result.statusCode = status.toInt();
    result.contentType = raw->rawHeader("Content-Type");
    result.body = raw->readAll();
    co_return result;
}

} // namespace pelvora

#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace pelvora {

// The reply of a GET that reached the server.
struct PlainGetReply {
    int statusCode = 0;
    QByteArray contentType; // the Content-Type header as sent, may be empty
    QByteArray body;
};

// No complete reply arrived: a socket or protocol failure, or the time-out.
class TransferError : public std::runtime_error {
public:
    TransferError(const QString& message, bool timedOut)
        : std::runtime_error(message.toStdString()), message(message), timedOut(timedOut) {}
    QString message; // the failure's own text
    bool timedOut;
};

// The largest body a plain GET accepts (an image, the update manifest).
inline constexpr qint64 kMaxPlainBodyBytes = 20LL * 1024 * 1024;

// A GET outside the API: no headers of our own (no token), no cookies, no stored credentials,
// redirects only to equally safe addresses; `timeout` bounds the whole exchange (head and body), and a body
// larger than `maxBodyBytes` is refused. Throws TransferError. The access manager must outlive the call.
QCoro::Task<PlainGetReply> plainGet(QNetworkAccessManager& network, QUrl url,
                                    std::chrono::milliseconds timeout,
                                    qint64 maxBodyBytes = kMaxPlainBodyBytes);

} // namespace pelvora

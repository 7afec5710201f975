#include "core/client/transfer_guard.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <utility>

namespace pelvora {

namespace {

// What Qt's network thread may read ahead of the guard: it pauses the socket beyond it.
constexpr qint64 kReadAheadBytes = qint64(1024) * 1024;

// Whether bytes hold something other than JSON white space: only that counts as a body moving on.
bool hasContent(const QByteArray& bytes) {
    return std::any_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t'; });
}

} // namespace

TransferGuard::TransferGuard(QNetworkReply* reply, qint64 maxBodyBytes, int overallTimeoutMs,
                             int uploadIdleMs, int bodyIdleMs)
    : reply_(reply), maxBodyBytes_(maxBodyBytes) {
    reply->setReadBufferSize(kReadAheadBytes);
    connect(reply, &QNetworkReply::readyRead, this, &TransferGuard::take);
    connect(reply, &QNetworkReply::metaDataChanged, this, &TransferGuard::checkDeclaredLength);
    if (overallTimeoutMs >= 0) {
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { abort(Abort::deadline); });
        deadline_.start(overallTimeoutMs);
    }
    if (uploadIdleMs >= 0) {
        uploadIdle_.setSingleShot(true);
        uploadIdle_.setInterval(uploadIdleMs);
        connect(&uploadIdle_, &QTimer::timeout, this, [this] { abort(Abort::uploadStalled); });
        // Once the body is sent (or the server answers early) the wait for the answer has no limit.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (total >= 0 && sent >= total)
                uploadIdle_.stop();
            else
                uploadIdle_.start();
        });
        connect(reply, &QNetworkReply::metaDataChanged, &uploadIdle_, &QTimer::stop);
        uploadIdle_.start();
    }
    if (bodyIdleMs >= 0) {
        bodyIdle_.setSingleShot(true);
        bodyIdle_.setInterval(bodyIdleMs);
        connect(&bodyIdle_, &QTimer::timeout, this, [this] { abort(Abort::bodyStalled); });
        // From the head on: the time before it is the head's own limit.
        connect(reply, &QNetworkReply::metaDataChanged, &bodyIdle_, qOverload<>(&QTimer::start));
        connect(reply, &QNetworkReply::finished, &bodyIdle_, &QTimer::stop);
    }
}

QByteArray TransferGuard::takeBody() {
    take();
    deadline_.stop();
    bodyIdle_.stop();
    if (!body_.isEmpty() || pieces_.isEmpty())
        return std::exchange(body_, {});
    if (pieces_.size() == 1)
        return std::exchange(pieces_, {}).front();
    QByteArray body;
    body.reserve(received_);
    for (const QByteArray& piece : std::exchange(pieces_, {}))
        body += piece;
    return body;
}

void TransferGuard::stop() {
    deadline_.stop();
    uploadIdle_.stop();
    bodyIdle_.stop();
}

void TransferGuard::checkDeclaredLength() {
    bool known = false;
    const qint64 declared = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known || declared < 0)
        return;
    if (declared > maxBodyBytes_)
        abort(Abort::tooLarge);
    else
        declared_ = declared;
}

void TransferGuard::take() {
    if (aborted_ != Abort::none)
        return;
    const qint64 available = reply_->bytesAvailable();
    if (received_ + available > maxBodyBytes_) {
        abort(Abort::tooLarge);
        return;
    }
    // With a declared length, into one buffer of that length as the body comes: the body costs itself
    // and one piece. Without one, in pieces joined once at the end (twice the body at the join). A
    // refused body never costs more than the cap.
    QByteArray piece = reply_->readAll();
    received_ += piece.size();
    if (bodyIdle_.isActive() && hasContent(piece))
        bodyIdle_.start();
    if (piece.isEmpty())
        return;
    if (pieces_.isEmpty() && (declared_ > 0 || !body_.isEmpty())) {
        if (body_.isEmpty())
            body_.reserve(declared_);
        body_.append(piece); // a decoded body longer than declared goes on growing
    } else {
        pieces_.append(std::move(piece));
    }
}

void TransferGuard::abort(Abort reason) {
    if (aborted_ != Abort::none)
        return;
    aborted_ = reason;
    pieces_.clear();
    body_ = QByteArray();
    received_ = 0;
    stop();
    reply_->abort();
}

} // namespace pelvora

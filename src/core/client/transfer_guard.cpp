#include "core/client/transfer_guard.h"

#include <QByteArrayView>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <utility>

namespace pelvora {

namespace {

// What Qt's network thread may read ahead of the guard: it pauses the socket beyond it.
constexpr qint64 kReadAheadBytes = qint64(1024) * 1024;

// Whether bytes hold something other than JSON white space: only that counts as a body moving on.
bool hasContent(QByteArrayView bytes) {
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
    return std::exchange(body_, {});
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
    while (aborted_ == Abort::none) {
        const qint64 available = reply_->bytesAvailable();
        if (available <= 0)
            return;
        if (received_ + available > maxBodyBytes_) {
            abort(Abort::tooLarge);
            return;
        }
        makeRoom(received_ + available);
        const qsizetype at = body_.size();
        body_.resize(at + available);
        const qint64 read = std::max<qint64>(reply_->read(body_.data() + at, available), 0);
        body_.resize(at + read);
        received_ += read;
        if (read == 0)
            return;
        if (bodyIdle_.isActive() && hasContent(QByteArrayView(body_).sliced(at)))
            bodyIdle_.start();
    }
}

void TransferGuard::makeRoom(qint64 size) {
    if (size <= body_.capacity())
        return;
    // The body is read straight into one buffer, which never costs more than the cap. Of the declared
    // length when it fits; past what Qt reads ahead (a decoded body longer than declared, or one streamed
    // without a length), of the cap at once: its pages are taken only as they are written, and the buffer
    // never moves again. A growing block would be copied at each step by an allocator that does not remap
    // it in place (twice the body at the last step).
    if (declared_ >= size)
        body_.reserve(declared_);
    else if (size > kReadAheadBytes)
        body_.reserve(maxBodyBytes_);
}

void TransferGuard::abort(Abort reason) {
    if (aborted_ != Abort::none)
        return;
    aborted_ = reason;
    body_ = QByteArray();
    received_ = 0;
    stop();
    reply_->abort();
}

} // namespace pelvora

/*
 * Uploads the converted JSON as a one-part multipart request that can be cancelled until the
 * server's answer begins. ImportUpload is shared by the caller and the request body: the body
 * hands it the network reply on its first read, which is what lets a cancel abort the transfer.
 * The upload coroutine then turns whatever a cancelled request ended with into UploadCancelled.
 */
#include "import/backup/import_v1_api.h"

#include "api/rest/api_url.h"
#include "core/client/api_client.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QNetworkReply>

namespace pelvora {

namespace {

// The body of the one part. Its first read happens on the reply that sends it: there the upload learns its
// reply (so that a cancel can abort it) and ends at once when it was cancelled before the body left.
class PartBody : public QBuffer {
public:
    PartBody(QByteArray bytes, std::shared_ptr<ImportUpload> upload, QObject* parent)
        : QBuffer(parent), upload_(std::move(upload)) {
        setData(std::move(bytes));
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // The lookup is done once, on the first read, and is not repeated when no reply is found.
        if (upload_ && !seen_) {
            seen_ = true;
            // The multipart's parent is the reply once the request is posted.
            if (auto* reply = parent() ? qobject_cast<QNetworkReply*>(parent()->parent()) : nullptr)
                upload_->setReply(reply);
        }
        // -1 is a read error, which ends the body instead of sending more of it.
        if (upload_ && upload_->cancelled())
            return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    std::shared_ptr<ImportUpload> upload_;
    bool seen_ = false;
};

} // namespace

void ImportUpload::cancel() {
    // cancel() and markAnswered() each do nothing once the other has taken effect, so an upload is
    // never both cancelled and answered.
    if (answered_ || cancelled_)
        return;
    cancelled_ = true;
    if (reply_ && !reply_->isFinished())
        reply_->abort();
}

void ImportUpload::setReply(QNetworkReply* reply) {
    if (reply_ == reply)
        return;
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &ImportUpload::markAnswered);
    // This runs inside the reply's own read of the body, so the abort is queued until that read
    // has returned.
    if (cancelled_)
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void ImportUpload::markAnswered() {
    if (answered_ || cancelled_)
        return;
    answered_ = true;
    emit answerStarted();
}

ImportV1Api::ImportV1Api(std::shared_ptr<ApiClient> client, QUrl importBase)
    : client_(std::move(client)), importBase_(std::move(importBase)) {}

QUrl ImportV1Api::importUrl(qint64 accountId, qint64 fundId) const {
    const ApiPath path = ApiPath("v1") / "fund" / fundId / "account" / accountId / "import" / 1;
    QUrl url = importBase_;
    QString basePath = url.path(QUrl::FullyEncoded);
    // Trailing slashes go so that joining the paths does not double them: a base path "/api/"
    // becomes "/api".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path.encoded(), QUrl::StrictMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QHttpMultiPart* ImportV1Api::importParts(const QByteArray& json, std::shared_ptr<ImportUpload> upload) {
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArrayLiteral("form-data; name=\"data\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    // QHttpPart does not own its body device; as a child of the multipart it lives as long as the
    // multipart does.
    part.setBodyDevice(new PartBody(json, std::move(upload), parts));
    parts->append(part);
    return parts;
}

QCoro::Task<void> ImportV1Api::uploadImportedData(qint64 accountId, qint64 fundId, QByteArray json,
                                                  std::shared_ptr<ImportUpload> upload) {
    if (upload && upload->cancelled())
        throw UploadCancelled();
    auto sending = client_->sendMultipart(importUrl(accountId, fundId), importParts(json, upload));
    try {
        (void)co_await std::move(sending);
    } catch (...) {
        // Aborting the reply surfaces here as an ordinary request error, so the flag decides which
        // exception the caller sees.
        if (upload && upload->cancelled())
            throw UploadCancelled();
        throw;
    }
    // The request may complete normally although cancel() was called first; the caller is still
    // told that it was cancelled.
    if (upload && upload->cancelled() && !upload->answered())
        throw UploadCancelled();
}

} // namespace pelvora

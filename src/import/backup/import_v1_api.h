#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

#include <qcoro/qcorotask.h>

class QHttpMultiPart;
class QNetworkReply;

namespace pelvora {

class ApiClient;

// What the screen holds of a running upload: it can be cancelled until the server's answer begins.
class ImportUpload : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool cancelled() const { return cancelled_; }
    bool answered() const { return answered_; }
    // Ends the upload while no answer has come; afterwards (or twice) it does nothing.
    void cancel();
    // Called by the upload: the reply its body goes out on, and the start of the server's answer.
    void setReply(QNetworkReply* reply);
    void markAnswered();

signals:
    void answerStarted();

private:
    QPointer<QNetworkReply> reply_;
    bool cancelled_ = false;
    bool answered_ = false;
};

// Thrown by uploadImportedData after ImportUpload::cancel.
class UploadCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "upload cancelled"; }
};

class ImportV1Repository {
public:
    virtual ~ImportV1Repository() = default;
    // Completes when the server accepted the upload (status below 300); fails with ApiException, or
    // UploadCancelled when `upload` was cancelled first. `upload` may be null.
    virtual QCoro::Task<void> uploadImportedData(qint64 accountId, qint64 fundId, QByteArray json,
                                                 std::shared_ptr<ImportUpload> upload) = 0;
};

// POST {importBase}/v1/fund/{fundId}/account/{accountId}/import/1 with one multipart part: name "data", no
// file name, "text/plain; charset=utf-8", the JSON text. ApiClient adds the headers (the token goes to the
// import origin) and limits inactivity to 40 s while the body is sent.
class ImportV1Api : public ImportV1Repository {
public:
    ImportV1Api(std::shared_ptr<ApiClient> client, QUrl importBase);
    QCoro::Task<void> uploadImportedData(qint64 accountId, qint64 fundId, QByteArray json,
                                         std::shared_ptr<ImportUpload> upload) override;

    QUrl importUrl(qint64 accountId, qint64 fundId) const;
    // The multipart body of one JSON text (exposed for the tests of its shape).
    static QHttpMultiPart* importParts(const QByteArray& json, std::shared_ptr<ImportUpload> upload);

private:
    std::shared_ptr<ApiClient> client_;
    QUrl importBase_;
};

} // namespace pelvora

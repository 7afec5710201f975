#include "core/net/network_access.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace pelvora {

namespace {

// Emits `done` once: when the reply's head arrives, when it finishes, or when the timer runs out.
class HeadWaiter : public QObject {
    Q_OBJECT
public:
    HeadWaiter(QNetworkReply* reply, int timeoutMs) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                finish(HeadWait::arrived);
        });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(HeadWait::arrived); });
        connect(reply, &QObject::destroyed, this, [this] { finish(HeadWait::arrived); });
        if (timeoutMs >= 0) {
            timer_.setSingleShot(true);
            connect(&timer_, &QTimer::timeout, this, [this] { finish(HeadWait::timedOut); });
            timer_.start(timeoutMs);
        }
    }

signals:
    void done(pelvora::HeadWait result);

private:
    void finish(HeadWait result) {
        if (finished_)
            return;
        finished_ = true;
        timer_.stop();
        emit done(result);
    }
    QTimer timer_;
    bool finished_ = false;
};

bool headIsIn(const QNetworkReply* reply) {
    return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace

namespace {
QPointer<QNetworkAccessManager> manager;
} // namespace

QNetworkAccessManager& networkAccessManager() {
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *manager;
}

QCoro::Task<HeadWait> awaitReplyHead(QNetworkReply* reply, int timeoutMs) {
    if (headIsIn(reply))
        co_return HeadWait::arrived;
    HeadWaiter waiter(reply, timeoutMs);
    auto headSignal = qCoro(&waiter, &HeadWaiter::done);
    const auto result = co_await headSignal;
    co_return result;
}

QCoro::Task<void> awaitReplyFinished(QNetworkReply* reply) {
    if (reply->isFinished())
        co_return;
    auto finishedSignal = qCoro(reply, &QNetworkReply::finished);
    co_await finishedSignal;
}

int addTrustedCertificates(const QByteArray& pem) {
    const auto certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    if (certificates.isEmpty())
        return 0;
    auto config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
    // Connections opened under the previous trust must not be reused.
    if (manager)
        manager->clearConnectionCache();
    return static_cast<int>(certificates.size());
}

} // namespace pelvora

#include "network_access.moc"

/*
 * Holds the shared access manager, the waits for a reply's head and end, and the trusted
 * certificates of the default TLS configuration. A coroutine that awaits UntilTlsTrust while the
 * trust is held is parked here and resumed by releaseTlsTrust. Changing the trusted set also drops
 * the connections the manager has cached.
 */
#include "core/net/network_access.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <utility>
#include <vector>

namespace pelvora {

namespace {

// Emits `done` once: when the reply's head arrives, when it finishes, or when the timer runs out.
class HeadWaiter : public QObject {
    Q_OBJECT
public:
    HeadWaiter(QNetworkReply* reply, int timeoutMs) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            // A metadata change without a status code does not count as the head.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                finish(HeadWait::arrived);
        });
        connect(reply, &QNetworkReply::finished, this, [this] { finish(HeadWait::arrived); });
        // Deletion ends the wait too; a reply destroyed unfinished would otherwise leave a wait
        // without time-out suspended for good.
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
        // One reply can set off several of these signals, first the head and then the end; only
        // the first is passed on.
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
// The pointer turns null when the application object deletes the manager, so it never dangles.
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
    // A head that is already in may bring no further signal, so waiting for one could run into the
    // time-out.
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

QList<QSslCertificate> trustedCertificates() {
    QList<QSslCertificate> own = QSslConfiguration::defaultConfiguration().caCertificates();
    if (!own.isEmpty())
        return own;
    // Each root comes twice on most systems (its file and the bundle of all): once is enough.
    QList<QSslCertificate> roots;
    // The set only finds repeats; the list keeps the order in which the system gave the roots.
    QSet<QSslCertificate> seen;
    for (const QSslCertificate& root : QSslConfiguration::systemCaCertificates())
        if (!root.isNull() && !seen.contains(root)) {
            seen.insert(root);
            roots.append(root);
        }
    return roots;
}

void setTrustedCertificates(const QList<QSslCertificate>& certificates) {
    auto config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
    // Connections opened under the previous trust must not be reused.
    if (manager)
        manager->clearConnectionCache();
}

int addTrustedCertificates(const QByteArray& pem) {
    const auto certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    if (certificates.isEmpty())
        return 0;
    // Setting the new certificates alone would end the trust in the system's roots, so they are
    // added to the current set: with 140 trusted and 2 new ones, 142 are set and 2 is returned.
    setTrustedCertificates(trustedCertificates() + certificates);
    return static_cast<int>(certificates.size());
}

namespace {
bool trustHeld = false;
std::vector<std::coroutine_handle<>>& trustWaiting() {
    static std::vector<std::coroutine_handle<>> waiting;
    return waiting;
}
} // namespace

void holdTlsTrust() {
    trustHeld = true;
}

void releaseTlsTrust() {
    trustHeld = false;
    // The list is emptied before the first resume, because a resumed coroutine may start to wait
    // again and so add to it during the loop. The flag is cleared before that, so requests started
    // by a resumed coroutine go straight through.
    for (std::coroutine_handle<> waiting : std::exchange(trustWaiting(), {}))
        waiting.resume();
}

bool tlsTrustHeld() {
    return trustHeld;
}

void awaitTlsTrust(std::coroutine_handle<> waiting) {
    trustWaiting().push_back(waiting);
}

} // namespace pelvora

#include "network_access.moc"

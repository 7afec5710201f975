#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

#include <coroutine>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

namespace pelvora {

// The one process-wide QNetworkAccessManager, created on first use on the calling (UI) thread and owned by
// the application object. Every HTTP client of the core sends through it.
QNetworkAccessManager& networkAccessManager();

enum class HeadWait {
    arrived, // the status line and headers are in (or the reply finished, possibly with an error)
    timedOut // nothing within the time-out; the reply is still running
};

// Waits until the reply's response head arrives or the reply finishes. A negative timeoutMs waits without
// limit.
QCoro::Task<HeadWait> awaitReplyHead(QNetworkReply* reply, int timeoutMs);

// Waits until the reply has finished (body read or failed).
QCoro::Task<void> awaitReplyFinished(QNetworkReply* reply);

// The certificates the default TLS configuration trusts. While it holds no list of its own the TLS backend
// looks the system's roots up on demand, by their hashed names; any list set (even one certificate) turns
// that off, so the system's roots are read whole here then (a tenth of a second of processor time, on a
// worker at start-up). Any thread.
QList<QSslCertificate> trustedCertificates();
// Makes `certificates` the trusted set of the default TLS configuration; connections opened under the
// previous one are not reused. UI thread.
void setTrustedCertificates(const QList<QSslCertificate>& certificates);

// Adds the PEM certificates to the trusted set of the default TLS configuration, the system's roots kept
// (tests). Returns how many certificates were added.
int addTrustedCertificates(const QByteArray& pem);

// While start-up widens the trusted set (on a worker, after the first frame), every request of the core waits
// for it: held from holdTlsTrust() until releaseTlsTrust(). UI thread.
void holdTlsTrust();
void releaseTlsTrust();
bool tlsTrustHeld();
void awaitTlsTrust(std::coroutine_handle<> waiting);
// Awaited before a request is sent.
struct UntilTlsTrust {
    bool await_ready() const noexcept { return !tlsTrustHeld(); }
    void await_suspend(std::coroutine_handle<> waiting) const { awaitTlsTrust(waiting); }
    void await_resume() const noexcept {}
};

} // namespace pelvora

#pragma once

#include <QByteArray>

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

// Adds the PEM certificates to the trusted set of the default TLS configuration (start-up, and tests).
// Returns how many certificates were added.
int addTrustedCertificates(const QByteArray& pem);

} // namespace pelvora

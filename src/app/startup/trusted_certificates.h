#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The two public certificates that the program trusts besides the system's: ISRG Root X1, then Let's
// Encrypt R3 (PEM, from the resources).
QList<QByteArray> bundledCertificates();

// Adds each PEM certificate to the trusted certificates of the process-wide default TLS configuration, each
// on its own: one that cannot be read or added is skipped and the next is still tried. The system's list is
// kept (it is merged in, never replaced) and peer verification is left as it is. Returns how many were added.
int addTrustedCertificates(const QList<QByteArray>& pems);

// The same, with the reading of the system's list and of the PEM texts on a worker thread (it takes a good
// part of a second); the merged list becomes the default on the calling thread. Until then the system's
// list alone is trusted, as without the call.
QCoro::Task<int> addTrustedCertificatesInBackground(QList<QByteArray> pems);

// The trusted list with each readable certificate added (`current` empty: the system's list), and how many
// were added. Any thread.
struct MergedTrust {
    QList<QSslCertificate> trusted;
    int added = 0;
};
MergedTrust mergeTrustedCertificates(QList<QSslCertificate> current, const QList<QByteArray>& pems);

} // namespace pelvora

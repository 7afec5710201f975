#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

#include <functional>

namespace pelvora {

// The public certificates that the program trusts besides the system's: every file under :/certs (PEM), in
// the order of their names. Now ISRG Root X1 alone, the root of Let's Encrypt's chains, for systems that lack
// it; servers send their intermediates.
QList<QByteArray> bundledCertificates();

// Adds each PEM certificate to the trusted certificates of the process-wide default TLS configuration, each
// on its own: one that cannot be read or added is skipped and the next is still tried. The system's roots
// stay trusted (read whole when they were looked up on demand, which a list of its own ends), the
// certificates already added stay and peer verification is left as it is. Returns how many were added.
int addTrustedCertificates(const QList<QByteArray>& pems);

// Start-up's form of addTrustedCertificates (with bundledCertificates): nothing before the first frame; then
// the system's roots are read and the certificates added on a worker, while every request of the core waits
// (holdTlsTrust), and the trusted set is replaced on the UI thread.
void trustAfterFirstFrame(std::function<QList<QByteArray>()> certificates);

// `current` with each readable certificate added once, and how many were added. Any thread.
struct MergedTrust {
    QList<QSslCertificate> trusted;
    int added = 0;
};
MergedTrust mergeTrustedCertificates(QList<QSslCertificate> current, const QList<QByteArray>& pems);

} // namespace pelvora

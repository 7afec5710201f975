#pragma once

#include <QByteArray>
#include <QList>

namespace pelvora {

// The two public certificates that the program trusts besides the system's: ISRG Root X1, then Let's
// Encrypt R3 (PEM, from the resources).
QList<QByteArray> bundledCertificates();

// Adds each PEM certificate to the trusted certificates of the process-wide default TLS configuration, each
// on its own: one that cannot be read or added is skipped and the next is still tried. The system's list is
// kept (it is merged in, never replaced) and peer verification is left as it is. Returns how many were added.
int addTrustedCertificates(const QList<QByteArray>& pems);

} // namespace pelvora

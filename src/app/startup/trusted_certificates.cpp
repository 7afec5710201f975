#include "app/startup/trusted_certificates.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <exception>

namespace pelvora {

namespace {

bool addTrustedCertificate(const QByteArray& pem) {
    const QList<QSslCertificate> parsed = QSslCertificate::fromData(pem, QSsl::Pem);
    if (parsed.size() != 1 || parsed.first().isNull())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // An explicit list ends the loading of the system's roots on demand, so the system's list goes in too.
    QList<QSslCertificate> trusted = config.caCertificates();
    if (trusted.isEmpty())
        trusted = QSslConfiguration::systemCaCertificates();
    if (!trusted.contains(parsed.first()))
        trusted.append(parsed.first());
    config.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

} // namespace

QList<QByteArray> bundledCertificates() {
    QList<QByteArray> pems;
    for (const char* name : {":/certs/isrg-root-x1.pem", ":/certs/lets-encrypt-r3.pem"}) {
        QFile file(QString::fromLatin1(name));
        pems.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return pems;
}

int addTrustedCertificates(const QList<QByteArray>& pems) {
    int added = 0;
    for (const QByteArray& pem : pems) {
        try {
            added += addTrustedCertificate(pem) ? 1 : 0;
        } catch (const std::exception&) {
            // Skipped: the next certificate is still added.
        }
    }
    return added;
}

} // namespace pelvora

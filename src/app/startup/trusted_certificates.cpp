#include "app/startup/trusted_certificates.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <exception>

namespace pelvora {

namespace {

void makeDefault(const QList<QSslCertificate>& trusted) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(trusted);
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace

MergedTrust mergeTrustedCertificates(QList<QSslCertificate> current, const QList<QByteArray>& pems) {
    MergedTrust merged;
    // The system's roots are not read here: the TLS backend keeps looking them up on demand beside an
    // explicit list, and reading them all costs most of a second of processor time.
    merged.trusted = std::move(current);
    for (const QByteArray& pem : pems) {
        try {
            const QList<QSslCertificate> parsed = QSslCertificate::fromData(pem, QSsl::Pem);
            if (parsed.size() != 1 || parsed.first().isNull())
                continue;
            if (!merged.trusted.contains(parsed.first()))
                merged.trusted.append(parsed.first());
            ++merged.added;
        } catch (const std::exception&) {
            // Skipped: the next certificate is still added.
        }
    }
    return merged;
}

QList<QByteArray> bundledCertificates() {
    QList<QByteArray> pems;
    const QDir folder(QStringLiteral(":/certs"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        pems.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return pems;
}

int addTrustedCertificates(const QList<QByteArray>& pems) {
    MergedTrust merged =
        mergeTrustedCertificates(QSslConfiguration::defaultConfiguration().caCertificates(), pems);
    if (merged.added > 0)
        makeDefault(merged.trusted);
    return merged.added;
}

} // namespace pelvora

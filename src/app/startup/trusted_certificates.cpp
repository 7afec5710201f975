/*
 * Adds PEM certificates to the trusted set of the process, at once or after the first frame. Both
 * ways use mergeTrustedCertificates, which works on its own copy of the list; the result is set
 * afterwards. The later way keeps requests waiting from holdTlsTrust until widenTrust ends.
 */
#include "app/startup/trusted_certificates.h"

#include "core/base/first_frame.h"
#include "core/net/fire_and_forget.h"
#include "core/net/network_access.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

#include <qcoro/qcorofuture.h>

namespace pelvora {

namespace {

// On a worker: the system's roots read whole (the on-demand lookup ends with the first list set) and the
// certificates added; then, on the UI thread, the trusted set replaced and the requests let go.
QCoro::Task<void> widenTrust(std::function<QList<QByteArray>()> certificates) {
    // Its destructor lets the requests go on every way out, also when the merge throws; otherwise
    // they would wait on. Declared first, it runs after the new set is in place.
    struct Released {
        ~Released() { releaseTlsTrust(); }
    } released;
    auto merge = [certificates = std::move(certificates)] {
        return mergeTrustedCertificates(trustedCertificates(), certificates());
    };
    auto merging = QtConcurrent::run(std::move(merge));
    const MergedTrust merged = co_await std::move(merging);
    if (merged.added > 0)
        setTrustedCertificates(merged.trusted);
}

} // namespace

MergedTrust mergeTrustedCertificates(QList<QSslCertificate> current, const QList<QByteArray>& pems) {
    MergedTrust merged;
    merged.trusted = std::move(current);
    for (const QByteArray& pem : pems) {
        try {
            const QList<QSslCertificate> parsed = QSslCertificate::fromData(pem, QSsl::Pem);
            // Each entry must hold exactly one certificate: data with none, or with two or more,
            // is skipped whole.
            if (parsed.size() != 1 || parsed.first().isNull())
                continue;
            if (!merged.trusted.contains(parsed.first()))
                merged.trusted.append(parsed.first());
            // Counts a readable certificate even when the list already holds it.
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
        // An unreadable file leaves an empty entry, which the merge skips.
        pems.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return pems;
}

int addTrustedCertificates(const QList<QByteArray>& pems) {
    MergedTrust merged = mergeTrustedCertificates(trustedCertificates(), pems);
    // With nothing readable the trusted set is not replaced.
    if (merged.added > 0)
        setTrustedCertificates(merged.trusted);
    return merged.added;
}

void trustAfterFirstFrame(std::function<QList<QByteArray>()> certificates) {
    afterFirstFrame([certificates = std::move(certificates)]() mutable {
        // Held before the task starts, so no request slips out in between; widenTrust releases it.
        holdTlsTrust();
        fireAndForget(widenTrust(std::move(certificates)), QStringLiteral("trusted certificates"));
    });
}

} // namespace pelvora

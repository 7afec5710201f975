#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// Learns of a newer release from the product site's manifest. Emits changed() after every successful
// read of the manifest (the badges then ask hasNewerVersion again).
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The download address (or "web") when a newer build exists, absent when the running build is current.
    // Throws ConnectionException on failure unless silent; a silent check answers absent instead.
    virtual QCoro::Task<std::optional<QString>> checkForUpdate(bool silent = false) = 0;
    // True when the running build is below the last build number read from a manifest.
    virtual bool hasNewerVersion() const = 0;
    // Opens an answer of checkForUpdate: "web" opens the product site, any other answer only when it is an
    // https address. False when nothing was opened.
    virtual bool openDownloadAddress(const QString& address) = 0;

signals:
    void changed();
};

} // namespace pelvora

// The desktop's MIME defaults as the URL opener reads them (hasMimeHandler): the input cut at its NUL bytes
// into a configuration folder's mimeapps.list and an applications folder's mimeapps.list, defaults.list,
// mimeinfo.cache and two .desktop files, then asked for an "sms:" link, a PDF and a PNG.

#include "fuzz_input.h"

#include "core/platform/url_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

PELVORA_FUZZ_TARGET(mime_defaults) {
    using namespace pelvora;
    static QTemporaryDir folder; // NOLINT: one folder for the process
    const QString config = folder.filePath(QStringLiteral("config"));
    const QString applications = folder.filePath(QStringLiteral("applications"));
    for (const QString& path : {config, applications}) {
        QDir(path).removeRecursively();
        QDir().mkpath(path);
    }
    const QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\0');
    const QStringList files = {
        config + QStringLiteral("/mimeapps.list"),         applications + QStringLiteral("/mimeapps.list"),
        applications + QStringLiteral("/defaults.list"),   applications + QStringLiteral("/mimeinfo.cache"),
        applications + QStringLiteral("/sms-app.desktop"), applications + QStringLiteral("/viewer.desktop")};
    for (qsizetype i = 0; i < files.size() && i < parts.size(); ++i) {
        QFile file(files[i]);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(parts[i]);
    }
    for (const QString& type : {QStringLiteral("x-scheme-handler/sms"), QStringLiteral("application/pdf"),
                                QStringLiteral("image/png")})
        (void)hasMimeHandler(type, {config}, {applications});
    return 0;
}

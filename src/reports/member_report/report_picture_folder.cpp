/*
 * Stores report pictures under new names in a private folder. The cleanup flag belongs to the
 * object, so a second object on the same folder would remove the first one's pictures at its first
 * write.
 */
#include "reports/member_report/report_picture_folder.h"

#include "core/base/app_config.h"
#include "core/base/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <stdexcept>

namespace pelvora {

namespace {

const QString kPrefix = QStringLiteral("pelvora_member_report_");

} // namespace

ReportPictureFolder::ReportPictureFolder(QString dir) : dir_(std::move(dir)) {}

QString defaultReportPictureDir() {
    return QDir(AppConfig::instance().dataDir).filePath(QStringLiteral("report-pictures"));
}

void ReportPictureFolder::removeEarlierPictures() {
    const QDir folder(dir_);
    // QDir::System adds broken links to the list; removing a link leaves its target alone.
    const QStringList names =
        folder.entryList({kPrefix + QStringLiteral("*.png")}, QDir::Files | QDir::System);
    for (const QString& name : names)
        QFile::remove(folder.filePath(name));
}

QString ReportPictureFolder::writePicture(const QByteArray& png) {
    const QFileInfo info(dir_);
    // The link test comes first, before the folder is made or changed. A new QFileInfo is used
    // afterwards because info may hold the earlier state.
    if (info.isSymLink() || !ensurePrivateFolder(dir_) || !QFileInfo(dir_).isDir())
        throw std::runtime_error("the report picture folder is not private");
    if (!cleaned_) {
        removeEarlierPictures();
        cleaned_ = true;
    }
    // The random part separates pictures written within the same millisecond.
    const QString name = kPrefix +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                         QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 16) +
                         QStringLiteral(".png");
    const QString path = QDir(dir_).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        throw std::runtime_error("the report picture could not be written");
    // Set before commit, so the file never appears under its final name with wider permissions.
    file.setPermissions(ownerOnlyFile);
    if (!file.commit())
        throw std::runtime_error("the report picture could not be written");
    return path;
}

} // namespace pelvora

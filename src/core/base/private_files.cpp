#include "core/base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelvora {

namespace {

constexpr QFileDevice::Permissions othersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

// Drops the group's and others' rights, keeping the owner's and adding `ownerNeeds`.
bool tighten(const QString& path, QFileDevice::Permissions ownerNeeds) {
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (!(now & othersRights) && (now & ownerNeeds) == ownerNeeds)
        return true;
    constexpr QFileDevice::Permissions ownerRights =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return QFile::setPermissions(path, (now & ownerRights) | ownerNeeds);
}

} // namespace

bool ensurePrivateFolder(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists()) {
        const QString absolute = info.absoluteFilePath();
        if (!QDir().mkpath(QFileInfo(absolute).absolutePath()))
            return false;
        // Created with the owner's rights alone, so it is never open to others.
        if (!QDir().mkdir(absolute, ownerOnlyFolder) && !QFileInfo(absolute).isDir())
            return false;
    } else if (!info.isDir()) {
        return false;
    }
    return tighten(dir, ownerOnlyFolder);
}

bool restrictToOwner(const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    return tighten(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool createPrivateFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        // ReadWrite creates a missing file without truncating one made meanwhile.
        if (!file.open(QIODevice::ReadWrite, ownerOnlyFile))
            return false;
    }
    return restrictToOwner(path);
}

} // namespace pelvora

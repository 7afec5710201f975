#include "core/base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// A folder that others plainly share or own (a sticky folder such as /tmp, the home or root folder, a folder
// of another user) is never narrowed: the files in it are owner-only all the same.
bool isSharedFolder(const QFileInfo& info) {
    const QString path = info.canonicalFilePath();
    if (path == QDir::rootPath() || path == QFileInfo(QDir::homePath()).canonicalFilePath())
        return true;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return (st.st_mode & S_ISVTX) != 0 || st.st_uid != ::geteuid();
#else
    return false;
#endif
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
    } else if (isSharedFolder(info)) {
        return true;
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

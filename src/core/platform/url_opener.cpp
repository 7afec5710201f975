/*
 * Decides which addresses and files may be handed to the desktop, and hands them over. An external
 * address must pass the rules of its scheme before the opener sees it; a file must exist and have
 * a program that handles it. On Linux that last question is answered by reading the desktop's
 * association lists, its caches and finally the installed .desktop files, while other systems are
 * simply assumed to have a handler.
 */
#include "core/platform/url_opener.h"

#include "core/net/remote_url_policy.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace pelvora {

namespace {

// The entries "type=a.desktop;b.desktop;" of the groups of an XDG list file, by group name.
using MimeGroups = QHash<QString, QHash<QString, QStringList>>;

// A file that cannot be opened gives an empty result, so callers may pass paths that do not exist.
// When a key is repeated within a group, the later line wins.
MimeGroups readMimeList(const QString& path) {
    MimeGroups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign and lines with nothing before it.
        if (eq <= 0)
            continue;
        QStringList apps = line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& app : apps)
            app = app.trimmed();
        groups[group][line.left(eq).trimmed()] = apps;
    }
    return groups;
}

// The MIME types of a .desktop file's "MimeType=" line (in its [Desktop Entry] group); none when hidden.
QStringList desktopFileMimeTypes(const QString& path) {
    // A .desktop file has the same layout of groups and keys, so the list reader serves here too;
    // a single value such as Hidden becomes a list of one.
    const MimeGroups groups = readMimeList(path);
    const auto entry = groups.value(QStringLiteral("Desktop Entry"));
    if (entry.value(QStringLiteral("Hidden")).value(0) == QLatin1String("true"))
        return {};
    return entry.value(QStringLiteral("MimeType"));
}

// For example, "ubuntu:GNOME" gives "ubuntu" and "gnome", the lower-case form used in names like
// gnome-mimeapps.list.
QStringList currentDesktopNames() {
    QStringList names;
    for (const QString& name :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        names << name.toLower();
    return names;
}

} // namespace

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::canOpenUrl(const QUrl& url) {
#ifdef Q_OS_LINUX
    QString mimeType;
    if (url.scheme().compare(QLatin1String("sms"), Qt::CaseInsensitive) == 0)
        mimeType = QStringLiteral("x-scheme-handler/sms");
    else if (url.isLocalFile())
        mimeType = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
    // The type stays empty for schemes other than sms and file, and these are answered with true
    // unchecked.
    if (!mimeType.isEmpty())
        return hasMimeHandler(mimeType,
                              QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation),
                              QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
#else
    Q_UNUSED(url);
#endif
    return true;
}

bool hasMimeHandler(const QString& mimeType, const QStringList& configDirs,
                    const QStringList& applicationDirs) {
    // Associations can outlive their program, so an entry counts only if its .desktop file exists
    // in one of the directories. Names with a slash are refused, which keeps the lookup directly
    // inside them.
    const auto installed = [&applicationDirs](const QString& desktopId) {
        if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')))
            return false;
        for (const QString& dir : applicationDirs)
            if (QFileInfo::exists(QDir(dir).filePath(desktopId)))
                return true;
        return false;
    };
    QStringList listFiles;
    const QStringList desktops = currentDesktopNames();
    // The order is precedence: configuration directories before application directories, and
    // within each the desktop's own list before the general one.
    for (const QString& dir : configDirs + applicationDirs) {
        for (const QString& desktop : desktops)
            listFiles << QDir(dir).filePath(desktop + QStringLiteral("-mimeapps.list"));
        listFiles << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    }
    // Grows while the lists are read, so a removal affects later files but not the additions of
    // its own file, which are tested first. If a configuration list removes a.desktop, a
    // mimeinfo.cache naming it no longer counts.
    QSet<QString> removed;
    for (const QString& path : listFiles) {
        const MimeGroups groups = readMimeList(path);
        for (const char* group : {"Default Applications", "Added Associations"})
            for (const QString& app : groups.value(QLatin1String(group)).value(mimeType))
                if (!removed.contains(app) && installed(app))
                    return true;
        for (const QString& app : groups.value(QStringLiteral("Removed Associations")).value(mimeType))
            removed.insert(app);
    }
    for (const QString& dir : applicationDirs) {
        for (const char* name : {"defaults.list", "mimeinfo.cache"}) {
            const MimeGroups groups = readMimeList(QDir(dir).filePath(QLatin1String(name)));
            for (const auto& entries : groups)
                for (const QString& app : entries.value(mimeType))
                    if (!removed.contains(app) && installed(app))
                        return true;
        }
        // Last resort for programs that no list or cache mentions; it may open every .desktop file
        // in the directory.
        const QStringList desktopFiles =
            QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable);
        for (const QString& app : desktopFiles)
            if (!removed.contains(app) && desktopFileMimeTypes(QDir(dir).filePath(app)).contains(mimeType))
                return true;
    }
    return false;
}

// Works as an allow-list: a scheme without a branch here is refused.
bool isOpenableExternalUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // User info is refused because text before an @ can be mistaken for the host.
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty() && url.userInfo().isEmpty();
    if (scheme == QLatin1String("http")) // the development site on this machine
        return !url.host().isEmpty() && url.userInfo().isEmpty() && isAllowedRemoteUrl(url);
    if (scheme == QLatin1String("mailto"))
        return url.path().contains(QLatin1Char('@')) && !url.path().contains(QLatin1Char('\n'));
    if (scheme == QLatin1String("tel")) {
        // Accepts "+123" and "123", but not "12-34" or an empty number.
        static const QRegularExpression dialled(QStringLiteral("^\\+?[0-9]+$"));
        return !url.hasQuery() && !url.hasFragment() && url.host().isEmpty() &&
               dialled.match(url.path()).hasMatch();
    }
    if (scheme == QLatin1String("sms")) {
        static const QRegularExpression number(QStringLiteral("^[0-9]*$"));
        // The encoded form keeps an ampersand of the message apart from a separator: "body=a%26b"
        // passes, while "body=a&b" has a second parameter and is refused. The number itself may be
        // empty.
        const QString query = url.query(QUrl::FullyEncoded);
        return !url.hasFragment() && url.host().isEmpty() && number.match(url.path()).hasMatch() &&
               (!url.hasQuery() ||
                (query.startsWith(QLatin1String("body=")) && !query.contains(QLatin1Char('&'))));
    }
    return false;
}

bool openExternalUrl(UrlOpener& opener, const QUrl& url) {
    return isOpenableExternalUrl(url) && opener.openUrl(url);
}

bool openFileWithSystem(UrlOpener& opener, const QString& path) {
    const QFileInfo file(path);
    // Also false for directories and missing paths.
    if (!file.isFile())
        return false;
    // Made absolute first, because a relative path would not give a complete file URL.
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    return opener.canOpenUrl(url) && opener.openUrl(url);
}

} // namespace pelvora

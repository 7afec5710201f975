#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace pelvora {

// Opens an address in an external application; tests record instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0; // false when it could not be opened
    // Whether some application would take the address; asked before a way that has a fallback (an SMS link
    // whose text is copied instead). The default: any address may be tried.
    virtual bool canOpenUrl(const QUrl& url) {
        Q_UNUSED(url);
        return true;
    }
};

// The desktop's handler for the address (QDesktopServices). On Linux, canOpenUrl asks the desktop's MIME
// defaults (mimeapps.list, mimeinfo.cache and the applications' MimeType lines) for an "sms:" link and for
// a local file; other addresses and other systems answer true.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool canOpenUrl(const QUrl& url) override;
};

// Whether a desktop application is registered for the MIME type ("x-scheme-handler/sms", "image/png") under
// the XDG folders given: configuration folders (mimeapps.list) and applications folders (mimeapps.list,
// defaults.list, mimeinfo.cache, *.desktop), each list most important first. An association removed in a
// folder is not counted from that folder onwards; a named application counts only when its .desktop file
// exists in an applications folder.
bool hasMimeHandler(const QString& mimeType, const QStringList& configDirs,
                    const QStringList& applicationDirs);

// Whether an address may be handed to an external application: an https address with a host, a mailto
// address with a recipient, an sms address (an optional number of digits, then nothing or a "body=" query),
// a tel address (digits, a leading "+" allowed, nothing else), or plain http to a loopback host (the
// development site). Nothing else (file, javascript, custom schemes,
// plain http elsewhere) is ever opened.
bool isOpenableExternalUrl(const QUrl& url);

// Opens the address through the opener only when isOpenableExternalUrl allows it; false otherwise or when
// the opener fails.
bool openExternalUrl(UrlOpener& opener, const QUrl& url);

// Opens a file that the program wrote (the report picture) with the system's viewer: false when the path is
// not an existing local file, when no application takes its type, or when opening fails.
bool openFileWithSystem(UrlOpener& opener, const QString& path);

} // namespace pelvora

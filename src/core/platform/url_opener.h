#pragma once

#include <QUrl>

namespace pelvora {

// Opens an address in an external application; tests record instead.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0; // false when it could not be opened
};

// The desktop's handler for the address (QDesktopServices).
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

// Whether an address may be handed to an external application: an https address with a host, a mailto
// address with a recipient, or plain http to a loopback host (the development site). Nothing else (file,
// javascript, custom schemes, plain http elsewhere) is ever opened.
bool isOpenableExternalUrl(const QUrl& url);

// Opens the address through the opener only when isOpenableExternalUrl allows it; false otherwise or when
// the opener fails.
bool openExternalUrl(UrlOpener& opener, const QUrl& url);

} // namespace pelvora

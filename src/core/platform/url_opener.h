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

} // namespace pelvora

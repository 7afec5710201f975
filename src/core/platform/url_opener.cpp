#include "core/platform/url_opener.h"

#include <QDesktopServices>

namespace pelvora {

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace pelvora

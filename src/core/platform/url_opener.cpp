#include "core/platform/url_opener.h"

#include "core/net/remote_url_policy.h"

#include <QDesktopServices>

namespace pelvora {

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool isOpenableExternalUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty() && url.userInfo().isEmpty();
    if (scheme == QLatin1String("http")) // the development site on this machine
        return !url.host().isEmpty() && url.userInfo().isEmpty() && isAllowedRemoteUrl(url);
    if (scheme == QLatin1String("mailto"))
        return url.path().contains(QLatin1Char('@')) && !url.path().contains(QLatin1Char('\n'));
    return false;
}

bool openExternalUrl(UrlOpener& opener, const QUrl& url) {
    return isOpenableExternalUrl(url) && opener.openUrl(url);
}

} // namespace pelvora

/*
 * Opens a web address through the registered opener, or a desktop one, after checking its host and
 * the remote address policy.
 */
#include "features/account/settings/external_link.h"

#include "core/base/app_config.h"
#include "core/base/di_container.h"
#include "core/net/remote_url_policy.h"
#include "core/platform/url_opener.h"

namespace pelvora {

bool openExternalLink(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !isAllowedRemoteUrl(url))
        return false;
    if (auto opener = DiContainer::instance().tryGet<UrlOpener>())
        return opener->openUrl(url);
    DesktopUrlOpener desktop;
    return desktop.openUrl(url);
}

QUrl sitePage(const QString& path) {
    // A path with a leading slash replaces the whole path of the site address.
    return AppConfig::instance().siteUrl.resolved(QUrl(path));
}

} // namespace pelvora

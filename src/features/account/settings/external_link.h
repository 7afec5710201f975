#pragma once

#include <QUrl>

namespace pelvora {

// Opens a web address in the desktop's handler through the registered UrlOpener (the desktop one when none
// is registered). Only https addresses open (and plain http to this machine, for the development site);
// false when the address was refused or could not be opened.
bool openExternalLink(const QUrl& url);

// The product site's page at the path ("/help/"), from PELVORA_SITE_URL.
QUrl sitePage(const QString& path);

} // namespace pelvora

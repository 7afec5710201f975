#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace pelvora {

class UrlOpener;

// The product web site's home page (PELVORA_SITE_URL).
QUrl siteHomeUrl();
// A page of the site, such as "/terms/", "/privacy/" or "/help/".
QUrl sitePageUrl(const QString& path);
// The site's address as shown to the user: host and path, without the scheme.
QString siteDisplayText();

// The support channels: the maker's channel on the messenger and the support e-mail address (on the site's
// domain).
QString messengerHandle();
QUrl messengerChannelUrl();
QString supportEmail();
QUrl supportMailUrl();

// Opens the address in an external application through the opener, only when it is an https or mailto
// address. False when refused, not opened or without an opener (null).
bool openExternalLink(const std::shared_ptr<UrlOpener>& opener, const QUrl& url);

} // namespace pelvora

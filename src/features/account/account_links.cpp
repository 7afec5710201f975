/*
 * Derives the account's links and contact texts from the configured site address and a fixed
 * channel name, and passes clicked links to the opener. Since the site address is read on each
 * call, nothing here keeps a copy of it.
 */
#include "features/account/account_links.h"

#include "core/base/app_config.h"
#include "core/platform/url_opener.h"

namespace pelvora {

namespace {
const QString kMessengerChannel = QStringLiteral("pelvora_app");
}

QUrl siteHomeUrl() {
    return AppConfig::instance().siteUrl;
}

// The path must begin with a slash, as trailing slashes of the site's own path are cut first:
// "/app/" and "/terms/" give "/app/terms/". Query and fragment of the site address are dropped.
QUrl sitePageUrl(const QString& path) {
    QUrl url = siteHomeUrl();
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString siteDisplayText() {
    const QUrl url = siteHomeUrl();
    QString text = url.host();
    // QUrl reports -1 when the address names no port, and then none is shown.
    if (url.port() > 0)
        text += QLatin1Char(':') + QString::number(url.port());
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return text + path;
}

QString messengerHandle() {
    return QLatin1Char('@') + kMessengerChannel;
}

QUrl messengerChannelUrl() {
    return QUrl(QStringLiteral("https://eitaa.com/") + kMessengerChannel);
}

QString supportEmail() {
    QString host = siteHomeUrl().host();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    return QStringLiteral("support@") + (host.isEmpty() ? QStringLiteral("pelvora.example") : host);
}

QUrl supportMailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(supportEmail());
    return url;
}

bool openExternalLink(const std::shared_ptr<UrlOpener>& opener, const QUrl& url) {
    // The account's links are web pages, mail and the messenger channel: never a text message.
    if (!opener || url.scheme().compare(QLatin1String("sms"), Qt::CaseInsensitive) == 0)
        return false;
    return openExternalUrl(*opener, url);
}

} // namespace pelvora

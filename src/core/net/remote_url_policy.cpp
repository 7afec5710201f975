/*
 * Decides which URLs may be contacted, compares origins and checks the two base addresses of the
 * settings. refusedHostSetting passes each base to refusedBase, which applies isAllowedRemoteUrl
 * and words the refusal for the user.
 */
#include "core/net/remote_url_policy.h"

#include "core/base/app_config.h"

#include <QHostAddress>

namespace pelvora {

namespace {

int portOrDefault(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString refusedBase(const char* variable, const QUrl& url) {
    if (isAllowedRemoteUrl(url))
        return QString();
    return QStringLiteral("نشانی %1 پذیرفته نیست: «%2». نشانی سرور باید با https آغاز شود؛ http تنها برای "
                          "همین دستگاه (localhost یا 127.0.0.1) پذیرفته است.")
        .arg(QString::fromLatin1(variable), url.toString(QUrl::RemoveUserInfo));
}

} // namespace

bool isAllowedRemoteUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOrDefault(a) == portOrDefault(b);
}

QString refusedHostSetting(const AppConfig& config) {
    QString refusal = refusedBase("PELVORA_API_BASE", config.apiBase);
    // The import base is checked only when the API base is accepted, so one refusal is shown at a
    // time.
    if (refusal.isEmpty())
        refusal = refusedBase("PELVORA_IMPORT_BASE", config.importBase);
    return refusal;
}

} // namespace pelvora

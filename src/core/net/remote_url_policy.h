#pragma once

#include <QString>
#include <QUrl>

namespace pelvora {

struct AppConfig;

// True for https URLs, and for http URLs whose host is a loopback address.
bool isAllowedRemoteUrl(const QUrl& url);

// True when both URLs have one origin: the same scheme and host (both without regard to case) and the same
// port, a missing port counting as the scheme's default.
bool isSameOrigin(const QUrl& a, const QUrl& b);

// Why the API or import base of the settings cannot be used (plain http to a host that is not this
// machine would carry the session token unencrypted); empty when both can.
QString refusedHostSetting(const AppConfig& config);

} // namespace pelvora

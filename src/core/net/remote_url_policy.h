#pragma once

#include <QUrl>

namespace pelvora {

// True for https URLs, and for http URLs whose host is a loopback address.
bool isAllowedRemoteUrl(const QUrl& url);

} // namespace pelvora

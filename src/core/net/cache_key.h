#pragma once

#include <QString>
#include <QUrl>

#include <utility>

namespace pelvora {

// The response-cache key of a request URL: its path and its query (without "?", empty when none), both
// percent-encoded exactly as they go on the wire. The host is not part of the key.
std::pair<QString, QString> cacheKeyOf(const QUrl& url);

} // namespace pelvora

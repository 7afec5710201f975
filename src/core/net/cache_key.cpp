#include "core/net/cache_key.h"

namespace pelvora {

std::pair<QString, QString> cacheKeyOf(const QUrl& url) {
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/"); // what the request line carries for an empty path
    return {path, url.query(QUrl::FullyEncoded)};
}

} // namespace pelvora

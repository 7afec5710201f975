#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The bytes of remote images (fund logos, bank logos, avatars) through the response cache.
// A file's cache key is its URL's path with the empty query, whatever the URL's query is.
class CachedFileClient {
public:
    virtual ~CachedFileClient() = default;
    // The cached bytes, without network access; absent when none are cached (or there is no cache).
    virtual QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString url) = 0;
    // The file from the network, stored in the cache; absent when the server answers 404.
    // Throws ConnectionException for a failed transfer and ApiException for any other status.
    virtual QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString url) = 0;
};

} // namespace pelvora

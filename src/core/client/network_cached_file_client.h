#pragma once

#include "core/client/cached_file_client.h"
#include "core/net/plain_get.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace pelvora {

class ResponseCache;
class SessionStore;

// CachedFileClient over plain GETs (never the API client: no token, no connectivity check).
// Only https addresses, and http on loopback hosts, are fetched.
class NetworkCachedFileClient : public CachedFileClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

    // `network` (null: the process-wide manager) must outlive this object; `cache` may be null.
    // Images larger than `maxBytes` are refused. With `session`, a file that arrives after the session it was
    // asked in has ended is not cached.
    NetworkCachedFileClient(QNetworkAccessManager* network, std::shared_ptr<ResponseCache> cache,
                            std::chrono::milliseconds timeout = kDefaultTimeout,
                            qint64 maxBytes = kMaxPlainBodyBytes,
                            std::shared_ptr<SessionStore> session = nullptr);

    QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString url) override;
    QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString url) override;

private:
    QNetworkAccessManager* network_;
    std::shared_ptr<ResponseCache> cache_;
    std::chrono::milliseconds timeout_;
    qint64 maxBytes_;
    std::shared_ptr<SessionStore> session_;
};

} // namespace pelvora

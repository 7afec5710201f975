/*
 * Serves the bytes of remote files from the response cache or from the network, as two separate
 * calls that meet in one cache key. Reading stays within the cache; fetching stores the body on a
 * 200, drops the entry on a 404 and leaves it alone on other failures. A caller can therefore show
 * the cached copy first and refresh it afterwards.
 */
#include "core/client/network_cached_file_client.h"

#include "core/base/app_config.h"
#include "core/net/api_exception.h"
#include "core/net/network_access.h"
#include "core/net/plain_get.h"
#include "core/net/remote_url_policy.h"
#include "core/session/session_store.h"
#include "core/storage/response_cache.h"

#include <QUrl>

namespace pelvora {

namespace {
// The cache key of a file: its path as the URL carries it, with the empty query.
QString cachePath(const QUrl& url) {
    // "/logos/a%20b.png?v=2" gives "/logos/a%20b.png": the escapes stay, and addresses that differ
    // only in their query share one entry.
    return url.path(QUrl::FullyEncoded);
}
} // namespace

NetworkCachedFileClient::NetworkCachedFileClient(QNetworkAccessManager* network,
                                                 std::shared_ptr<ResponseCache> cache,
                                                 std::chrono::milliseconds timeout, qint64 maxBytes,
                                                 std::shared_ptr<SessionStore> session)
    : network_(network ? network : &networkAccessManager()), cache_(std::move(cache)), timeout_(timeout),
      maxBytes_(maxBytes), session_(std::move(session)) {}

QCoro::Task<std::optional<QByteArray>> NetworkCachedFileClient::readCachedFileBytes(QString url) {
    if (!cache_)
        co_return std::nullopt;
    const QUrl parsed(url);
    if (!parsed.isValid())
        co_return std::nullopt;
    auto read = cache_->readCachedResponse(cachePath(parsed), QString());
    const auto cached = co_await std::move(read);
    if (!cached)
        co_return std::nullopt;
    co_return cached->bodyBytes;
}

QCoro::Task<std::optional<QByteArray>> NetworkCachedFileClient::fetchCachedFileBytes(QString url) {
    // StrictMode leaves a malformed address invalid instead of repairing it, as the tolerant parse
    // in readCachedFileBytes would.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!isAllowedRemoteUrl(parsed))
        throw ConnectionException(QStringLiteral("نشانی تصویر پذیرفته نیست."));
    // Nothing of `this` is used after the transfer.
    const std::shared_ptr<ResponseCache> cache = cache_;
    const std::shared_ptr<SessionStore> session = session_;
    const quint64 askedIn = session ? session->sessionNumber() : 0;

    PlainGetReply reply;
    try {
        auto get = plainGet(*network_, parsed, timeout_, maxBytes_);
        reply = co_await std::move(get);
    } catch (const TransferError& e) {
        throw ConnectionException(e.message);
    }

    const QString path = cachePath(parsed);
    if (reply.statusCode == 200) {
        // A file asked for in session 3 that arrives in session 4 is still returned, but not
        // stored among the new session's entries.
        if (cache && (!session || session->sessionNumber() == askedIn)) {
            auto store = cache->putCachedResponse(path, QString(), reply.body);
            co_await std::move(store);
        }
        co_return reply.body;
    }
    if (reply.statusCode == 404) {
        // Without this, readCachedFileBytes would go on returning a file the server no longer has.
        if (cache) {
            auto forget = cache->deleteCachedResponse(path, QString());
            co_await std::move(forget);
        }
        co_return std::nullopt;
    }
    throw ApiException(reply.statusCode, QString::number(reply.statusCode));
}

} // namespace pelvora

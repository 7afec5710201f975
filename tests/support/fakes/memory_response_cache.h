/*
 * Keeps response bodies in a map keyed by path and query, so the same path with another query is a
 * separate row. Each method logs its call before it touches the map, so misses are logged too.
 */
#pragma once

#include "core/storage/local_store.h"
#include "core/storage/response_cache.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace pelvora::test {

// ResponseCache and LocalStore in memory, with a log of the calls made on it.
class MemoryResponseCache : public ResponseCache, public LocalStore {
public:
    QCoro::Task<std::optional<CachedResponse>> readCachedResponse(QString path, QString query) override {
        // The '?' is added even for an empty query: path /v1/fund alone is logged as "read
        // /v1/fund?".
        calls.append(QStringLiteral("read ") + path + '?' + query);
        const auto it = rows.constFind({path, query});
        if (it == rows.constEnd())
            co_return std::nullopt;
        co_return CachedResponse{*it, updatedAt};
    }
    QCoro::Task<void> putCachedResponse(QString path, QString query, QByteArray body) override {
        calls.append(QStringLiteral("put ") + path + '?' + query);
        rows.insert({path, query}, body);
        co_return;
    }
    QCoro::Task<void> deleteCachedResponse(QString path, QString query) override {
        calls.append(QStringLiteral("delete ") + path + '?' + query);
        rows.remove({path, query});
        co_return;
    }
    QCoro::Task<void> clearResponseCache() override {
        calls.append(QStringLiteral("clear"));
        rows.clear();
        co_return;
    }

    QMap<QPair<QString, QString>, QByteArray> rows;
    // One stamp for every row: reads return it as it stands, and a put leaves it unchanged.
    JalaliDate updatedAt{};
    QStringList calls;
};

} // namespace pelvora::test

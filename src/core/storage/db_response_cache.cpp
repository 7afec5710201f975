/*
 * Keeps GET bodies gzip-compressed in get_response_table, one row for each path and query. Each
 * operation captures its arguments by value in a lambda, hands that to the database's worker and
 * awaits the answer, so compressing, decompressing and SQL stay off the calling thread. Times are
 * stored as epoch milliseconds and turned into Jalali local time on reading.
 */
#include "core/storage/db_response_cache.h"

#include "core/base/clock.h"
#include "core/base/gzip.h"
#include "core/storage/app_database.h"

#include <QLoggingCategory>

namespace pelvora {

namespace {
Q_LOGGING_CATEGORY(lcCache, "pelvora.cache")
} // namespace

// The Jalali form carries no milliseconds, so a time of 12:30:45.789 is stored as 12:30:45.000.
qint64 cacheTimestampAt(const QDateTime& now) {
    const JalaliDate jalali = jalaliFromLocal(now.toLocalTime());
    return localFromJalali(jalali).toMSecsSinceEpoch();
}

JalaliDate cacheTimestampToJalali(qint64 msecsSinceEpoch) {
    return jalaliFromLocal(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime));
}

DbResponseCache::DbResponseCache(std::shared_ptr<AppDatabase> database) : database_(std::move(database)) {}

QCoro::Task<std::optional<CachedResponse>> DbResponseCache::readCachedResponse(QString path, QString query) {
    auto reading = database_->onWorker<std::optional<CachedResponse>>([path, query](AppDatabase& db) {
        const auto rows =
            db.execute("SELECT body_bytes, updated_at FROM get_response_table WHERE path = ? AND query = ?",
                       {path, query});
        if (rows.empty())
            return std::optional<CachedResponse>();
        const auto& row = rows.front();
        QByteArray body;
        // Only a GzipError turns into a missing body; a failing statement leaves the lambda as an
        // exception.
        try {
            body = gzipDecompress(row.at(0).toByteArray());
        } catch (const GzipError& e) {
            // An unreadable row is dropped so that the next successful GET writes it afresh.
            qCWarning(lcCache) << "dropping an unreadable cached body:" << e.what();
            db.execute("DELETE FROM get_response_table WHERE path = ? AND query = ?", {path, query});
            return std::optional<CachedResponse>();
        }
        return std::optional<CachedResponse>(
            CachedResponse{std::move(body), cacheTimestampToJalali(row.at(1).toLongLong())});
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> DbResponseCache::putCachedResponse(QString path, QString query, QByteArray body) {
    // Taken before the work is queued, so a busy worker does not make the row look newer than it
    // is.
    const qint64 updatedAt = cacheTimestampAt(Clock::instance().now());
    auto writing = database_->onWorker<bool>([path, query, body = std::move(body),
                                              updatedAt](AppDatabase& db) {
        const QByteArray compressed = gzipCompress(body, 6);
        // The conflict clause needs path and query to be unique together in the table; a second
        // write for the same pair replaces the body and time instead of adding a row.
        db.execute("INSERT INTO get_response_table (path, query, body_bytes, updated_at) VALUES (?, ?, ?, ?) "
                   "ON CONFLICT (path, query) DO UPDATE SET "
                   "body_bytes = excluded.body_bytes, updated_at = excluded.updated_at",
                   {path, query, compressed, updatedAt});
        return true;
    });
    co_await std::move(writing);
}

QCoro::Task<void> DbResponseCache::deleteCachedResponse(QString path, QString query) {
    auto deleting = database_->onWorker<bool>([path, query](AppDatabase& db) {
        // A pair without a row matches nothing, which is not an error.
        db.execute("DELETE FROM get_response_table WHERE path = ? AND query = ?", {path, query});
        return true;
    });
    co_await std::move(deleting);
}

} // namespace pelvora

#include "core/storage/db_response_cache.h"

#include "core/base/clock.h"
#include "core/base/gzip.h"
#include "core/storage/app_database.h"

#include <QLoggingCategory>

namespace pelvora {

namespace {
Q_LOGGING_CATEGORY(lcCache, "pelvora.cache")
} // namespace

qint64 cacheTimestampAt(const QDateTime& now) {
    const JalaliDate jalali = jalaliFromLocal(now.toLocalTime());
    return localFromJalali(jalali).toMSecsSinceEpoch();
}

JalaliDate cacheTimestampToJalali(qint64 msecsSinceEpoch) {
    return jalaliFromLocal(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime));
}

DbResponseCache::DbResponseCache(std::shared_ptr<AppDatabase> database) : database_(std::move(database)) {}

QCoro::Task<std::optional<CachedResponse>> DbResponseCache::readCachedResponse(QString path, QString query) {
    const auto rows = database_->execute(
        "SELECT body_bytes, updated_at FROM get_response_table WHERE path = ? AND query = ?", {path, query});
    if (rows.empty())
        co_return std::nullopt;
    const auto& row = rows.front();
    QByteArray body;
    try {
        body = gzipDecompress(row.at(0).toByteArray());
    } catch (const GzipError& e) {
        // An unreadable row is dropped so that the next successful GET writes it afresh.
        qCWarning(lcCache) << "dropping an unreadable cached body:" << e.what();
        database_->execute("DELETE FROM get_response_table WHERE path = ? AND query = ?", {path, query});
        co_return std::nullopt;
    }
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.Move): clang 14 evaluates the co_return operand twice
    co_return CachedResponse{std::move(body), cacheTimestampToJalali(row.at(1).toLongLong())};
}

QCoro::Task<void> DbResponseCache::putCachedResponse(QString path, QString query, QByteArray body) {
    const qint64 updatedAt = cacheTimestampAt(Clock::instance().now());
    const QByteArray compressed = gzipCompress(body, 6);
    database_->execute(
        "INSERT INTO get_response_table (path, query, body_bytes, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (path, query) DO UPDATE SET "
        "body_bytes = excluded.body_bytes, updated_at = excluded.updated_at",
        {path, query, compressed, updatedAt});
    co_return;
}

QCoro::Task<void> DbResponseCache::deleteCachedResponse(QString path, QString query) {
    database_->execute("DELETE FROM get_response_table WHERE path = ? AND query = ?", {path, query});
    co_return;
}

} // namespace pelvora

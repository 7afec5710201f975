#pragma once

#include "core/storage/response_cache.h"

#include <QDateTime>

#include <memory>

namespace pelvora {

class AppDatabase;

// updated_at of a row written at `now`: the local date-time to the second, taken through its Jalali form
// and back, in milliseconds since the epoch (always whole seconds).
qint64 cacheTimestampAt(const QDateTime& now);
// The Jalali local date-time, to the second, of a stored updated_at.
JalaliDate cacheTimestampToJalali(qint64 msecsSinceEpoch);

// ResponseCache over get_response_table. Bodies are stored gzip-compressed; a body that does not
// decompress reads as absent and its row is deleted. Database failures propagate as DatabaseError.
// Compression and statements run on the database's worker thread, in the order they were asked for, so a
// read sees every write asked for before it; the calling thread only waits for the answer.
class DbResponseCache : public ResponseCache {
public:
    explicit DbResponseCache(std::shared_ptr<AppDatabase> database);

    QCoro::Task<std::optional<CachedResponse>> readCachedResponse(QString path, QString query) override;
    QCoro::Task<void> putCachedResponse(QString path, QString query, QByteArray body) override;
    QCoro::Task<void> deleteCachedResponse(QString path, QString query) override;

private:
    std::shared_ptr<AppDatabase> database_;
};

} // namespace pelvora

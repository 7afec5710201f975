#pragma once

#include "core/storage/cached_response.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// Cached GET bodies keyed by the URL's path and query text (the host is not part of the key).
class ResponseCache {
public:
    virtual ~ResponseCache() = default;
    virtual QCoro::Task<std::optional<CachedResponse>> readCachedResponse(QString path, QString query) = 0;
    virtual QCoro::Task<void> putCachedResponse(QString path, QString query, QByteArray body) = 0;
    virtual QCoro::Task<void> deleteCachedResponse(QString path, QString query) = 0;
};

} // namespace pelvora

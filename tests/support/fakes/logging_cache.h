#pragma once

#include "support/fakes/memory_response_cache.h"

#include <QStringList>

namespace pelvora::test {

// A response cache in memory whose clearing goes into a shared log.
class LoggingCache : public MemoryResponseCache {
public:
    explicit LoggingCache(QStringList* log) : log_(log) {}
    QCoro::Task<void> clearResponseCache() override {
        log_->append("clear cache");
        return MemoryResponseCache::clearResponseCache();
    }

private:
    QStringList* log_;
};

} // namespace pelvora::test

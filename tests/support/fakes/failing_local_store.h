#pragma once

#include "core/storage/app_database.h"
#include "core/storage/local_store.h"

#include <QStringList>

namespace pelvora::test {

// A local store whose clearing fails as a database that cannot be opened does; logs the attempts.
class FailingLocalStore : public LocalStore {
public:
    explicit FailingLocalStore(QStringList* log = nullptr) : log_(log) {}
    QCoro::Task<void> clearResponseCache() override {
        if (log_)
            log_->append("clear cache");
        throw DatabaseError("database: open: unable to open database file");
        co_return;
    }

private:
    QStringList* log_;
};

} // namespace pelvora::test

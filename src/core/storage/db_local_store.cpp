#include "core/storage/db_local_store.h"

#include "core/storage/app_database.h"

namespace pelvora {

DbLocalStore::DbLocalStore(std::shared_ptr<AppDatabase> database) : database_(std::move(database)) {}

QCoro::Task<void> DbLocalStore::clearResponseCache() {
    // After every cache write asked for before it: nothing of the signed-out user comes back, nor stays in a
    // damaged file set aside.
    auto clearing = database_->onWorker<bool>([](AppDatabase& db) {
        // Also when the delete fails: a file it found damaged is set aside first, then removed too.
        struct RemovedAfterwards {
            AppDatabase& db;
            ~RemovedAfterwards() { db.removeSetAsideFiles(); }
        } removedAfterwards{db};
        db.transaction([&db] { db.execute("DELETE FROM get_response_table"); });
        return true;
    });
    co_await std::move(clearing);
}

} // namespace pelvora

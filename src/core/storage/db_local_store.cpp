#include "core/storage/db_local_store.h"

#include "core/storage/app_database.h"

namespace pelvora {

DbLocalStore::DbLocalStore(std::shared_ptr<AppDatabase> database) : database_(std::move(database)) {}

QCoro::Task<void> DbLocalStore::clearResponseCache() {
    AppDatabase& db = *database_;
    db.transaction([&db] { db.execute("DELETE FROM get_response_table"); });
    co_return;
}

} // namespace pelvora

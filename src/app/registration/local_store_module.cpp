/*
 * Registers the local store as a layer over the application database.
 */
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/storage/app_database.h"
#include "core/storage/db_local_store.h"

namespace pelvora {

void registerLocalStoreModule(DiContainer& c) {
    c.registerOptional<LocalStore>([](DiContainer& c) -> std::shared_ptr<LocalStore> {
        std::shared_ptr<AppDatabase> database = c.getOptional<AppDatabase>();
        // Without a database the store is null, so users look it up with getOptional, as the
        // Logout factory does.
        return database ? std::make_shared<DbLocalStore>(std::move(database)) : nullptr;
    });
}

} // namespace pelvora

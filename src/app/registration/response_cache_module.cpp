/*
 * Registers the response cache as a layer over the application database.
 */
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"

namespace pelvora {

void registerResponseCacheModule(DiContainer& c) {
    c.registerOptional<ResponseCache>([](DiContainer& c) -> std::shared_ptr<ResponseCache> {
        std::shared_ptr<AppDatabase> database = c.getOptional<AppDatabase>();
        // No database means a null cache; the cached file client looks it up as optional and is
        // built either way.
        return database ? std::make_shared<DbResponseCache>(std::move(database)) : nullptr;
    });
}

} // namespace pelvora

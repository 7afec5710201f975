#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/network_cached_file_client.h"
#include "core/session/session_store.h"
#include "core/storage/response_cache.h"

namespace pelvora {

void registerCachedFileClientModule(DiContainer& c) {
    c.registerSingleton<CachedFileClient>([](DiContainer& c) -> std::shared_ptr<CachedFileClient> {
        return std::make_shared<NetworkCachedFileClient>(nullptr, c.getOptional<ResponseCache>(),
                                                         NetworkCachedFileClient::kDefaultTimeout,
                                                         kMaxPlainBodyBytes, c.getOptional<SessionStore>());
    });
}

} // namespace pelvora

#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/network_cached_file_client.h"
#include "core/session/session_store.h"
#include "core/storage/response_cache.h"
#include "ui_kit/elements/cached_remote_image.h"

namespace pelvora {

void registerCachedFileClientModule(DiContainer& c) {
    c.registerSingleton<CachedFileClient>([](DiContainer& c) -> std::shared_ptr<CachedFileClient> {
        return std::make_shared<NetworkCachedFileClient>(nullptr, c.getOptional<ResponseCache>(),
                                                         NetworkCachedFileClient::kDefaultTimeout,
                                                         kMaxPlainBodyBytes, c.getOptional<SessionStore>());
    });
    // The pictures of list rows and account icons, each address loaded once for the whole program.
    registerOver<RemoteImageCache, CachedFileClient>(c);
}

} // namespace pelvora

/*
 * Wires the session repository and the use cases that list sessions, end them and sync the push
 * token.
 */
#include "api/account/session_api.h"
#include "api/account/session_use_cases.h"
#include "api/account/sync_push_token_use_case.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"

namespace pelvora {

void registerUserSessionModule(DiContainer& c) {
    c.registerSingleton<SessionRepository>([](DiContainer& c) -> std::shared_ptr<SessionRepository> {
        std::shared_ptr<ApiClient> client = c.get<ApiClient>();
        // Must come before the client is moved into SessionApi, which leaves this pointer null.
        ApiUrls urls(client->apiBase());
        return std::make_shared<SessionApi>(std::move(client), std::move(urls));
    });
    registerOver<GetUserSessionsUseCase, SessionRepository>(c);
    registerOver<SignOutSessionUseCase, SessionRepository>(c);
    registerOver<EndUserSessionUseCase, SessionRepository>(c);
    // Push messaging is optional here, so the use case is still built without a push service and
    // receives null for it.
    registerOver<SyncPushTokenUseCase, SessionRepository, Optional<PushMessaging>>(c);
}

} // namespace pelvora

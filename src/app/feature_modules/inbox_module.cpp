/*
 * Registers the received-notification repository, its use cases and the stream of push messages.
 * Sign-out and push messaging are both optional here, so the inbox works without either.
 */
#include "api/requests/notification_use_cases.h"
#include "api/requests/push_streams.h"
#include "api/requests/recipient_api.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"
#include "core/session/logout.h"

namespace pelvora {

void registerInboxModule(DiContainer& c) {
    c.registerSingleton<RecipientRepository>([](DiContainer& c) -> std::shared_ptr<RecipientRepository> {
        auto recipients = std::make_shared<RecipientApi>(c.get<ApiClient>(), c.get<Preferences>());
        // Hooked up before the repository is handed out, so no user of it sees it without the
        // sign-out watch when a Logout exists.
        if (std::shared_ptr<Logout> logout = c.getOptional<Logout>())
            recipients->watchSignOut(*logout);
        return recipients;
    });
    registerOver<FetchInboxPageUseCase, RecipientRepository>(c);
    registerOver<DeleteReceivedNotificationUseCase, RecipientRepository>(c);
    // Null when there is no push messaging; callers must check for it.
    c.registerOptional<PushNotificationStream>([](DiContainer& c) -> std::shared_ptr<PushNotificationStream> {
        std::shared_ptr<PushMessaging> messaging = c.getOptional<PushMessaging>();
        return messaging ? std::make_shared<PushNotificationStream>(std::move(messaging)) : nullptr;
    });
}

} // namespace pelvora

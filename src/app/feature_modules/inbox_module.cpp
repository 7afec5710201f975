#include "api/requests/notification_use_cases.h"
#include "api/requests/push_streams.h"
#include "api/requests/recipient_api.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerInboxModule(DiContainer& c) {
    registerAs<RecipientRepository, RecipientApi, ApiClient, Preferences>(c);
    registerOver<FetchInboxPageUseCase, RecipientRepository>(c);
    registerOver<DeleteReceivedNotificationUseCase, RecipientRepository>(c);
    c.registerOptional<PushNotificationStream>([](DiContainer& c) -> std::shared_ptr<PushNotificationStream> {
        std::shared_ptr<PushMessaging> messaging = c.getOptional<PushMessaging>();
        return messaging ? std::make_shared<PushNotificationStream>(std::move(messaging)) : nullptr;
    });
}

} // namespace pelvora

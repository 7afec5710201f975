/*
 * Binds the notification repository to its API class and puts the notification use cases on top of
 * it. Each factory looks up what it needs when it runs, so these rows only record how to build.
 */
#include "api/lists/list_use_cases.h"
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerNotificationModule(DiContainer& c) {
    registerAs<NotificationRepository, NotificationApi, ApiClient, Preferences>(c);
    registerOver<FetchNotificationPageUseCase, NotificationRepository>(c);
    registerOver<GetNotificationStatisticsUseCase, NotificationRepository>(c);
    registerOver<DeleteNotificationUseCase, NotificationRepository>(c);
    registerOver<GetNotificationSortUseCase, NotificationRepository>(c);
    // Also takes the settings store, which registerSettingsModule provides.
    registerOver<SetNotificationSortUseCase, NotificationRepository, SettingsStore>(c);
}

} // namespace pelvora

/*
 * Wires join requests and invitations: one repository over the API client and the preferences, the
 * use cases that share it, and a stream fed by push messages. The use cases reach the server
 * through the repository, while the stream depends on push messaging instead and may be absent.
 */
#include "api/lists/list_use_cases.h"
#include "api/requests/push_streams.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

// The answers to join requests and to invitations are one use case per answer.
void registerRequestModule(DiContainer& c) {
    registerAs<RequestRepository, RequestApi, ApiClient, Preferences>(c);
    registerOver<FetchRequestPageUseCase, RequestRepository>(c);
    registerOver<GetRequestStatisticsUseCase, RequestRepository>(c);
    registerOver<CreateJoinInvitationUseCase, RequestRepository>(c);
    registerOver<ApproveJoinRequestUseCase, RequestRepository>(c);
    registerOver<RejectJoinRequestUseCase, RequestRepository>(c);
    registerOver<FetchMyJoinRequestsUseCase, RequestRepository>(c);
    // Registered as optional because its factory can return null. With the default platform
    // sources the push platform is null, so PushMessaging is null and this stream is null too.
    c.registerOptional<PushRequestStream>([](DiContainer& c) -> std::shared_ptr<PushRequestStream> {
        std::shared_ptr<PushMessaging> messaging = c.getOptional<PushMessaging>();
        return messaging ? std::make_shared<PushRequestStream>(std::move(messaging)) : nullptr;
    });
    registerOver<RequestToJoinFundUseCase, RequestRepository>(c);
    registerOver<AcceptInvitationUseCase, RequestRepository>(c);
    registerOver<DeclineInvitationUseCase, RequestRepository>(c);
    registerOver<DeleteRequestUseCase, RequestRepository>(c);
    registerOver<GetRequestSortUseCase, RequestRepository>(c);
    // Setting the sort needs the settings store as well, while reading it takes the repository
    // alone.
    registerOver<SetRequestSortUseCase, RequestRepository, SettingsStore>(c);
}

} // namespace pelvora

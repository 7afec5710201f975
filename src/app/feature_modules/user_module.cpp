/*
 * Wires the account side of the program: the user repository, the use cases for profile, recovery
 * email, password and settings, the session check and the sign-out. Most use cases go through the
 * repository to the server; the session check reads the session store instead. Sign-out is
 * assembled by hand because several of its parts may be absent.
 */
#include "api/account/session_use_cases.h"
#include "api/account/user_api.h"
#include "api/account/user_local_data.h"
#include "api/account/user_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/base/crash_reporter.h"
#include "core/client/api_client.h"
#include "core/platform/push_messaging.h"
#include "core/session/logout.h"
#include "core/storage/local_store.h"
#include "features/funds/fund_settings/member_settings_cache.h"

namespace pelvora {

void registerUserModule(DiContainer& c) {
    c.registerSingleton<UserRepository>([](DiContainer& c) -> std::shared_ptr<UserRepository> {
        std::shared_ptr<ApiClient> client = c.get<ApiClient>();
        // The address is read while the client pointer is still held: the move on the next line
        // leaves it null, so these two lines cannot be swapped.
        ApiUrls urls(client->apiBase());
        return std::make_shared<UserApi>(std::move(client), std::move(urls));
    });
    registerOver<FetchProfileUseCase, UserRepository>(c);
    registerOver<AddRecoveryEmailUseCase, UserRepository>(c);
    registerOver<ConfirmRecoveryEmailUseCase, UserRepository>(c);
    registerOver<RemoveRecoveryEmailUseCase, UserRepository>(c);
    registerOver<CheckPasswordUseCase, UserRepository>(c);
    registerOver<ChangePasswordUseCase, UserRepository>(c);
    // The one registration under a dependency name; its one user looks it up by it.
    registerOver<SendPasswordRecoveryCodeUseCase, UserRepository>(c, QStringLiteral("user"));
    registerOver<RemovePasswordWithCodeUseCase, UserRepository>(c);
    registerOver<GetUserSettingsUseCase, UserRepository>(c);
    registerOver<SetInviteSettingUseCase, UserRepository>(c);
    registerOver<UpdateProfileUseCase, UserRepository>(c);
    registerOver<SessionCheckUseCase, SessionStore>(c);
    c.registerSingleton<Logout>([](DiContainer& c) {
        std::shared_ptr<SessionStore> sessions = c.get<SessionStore>();
        std::shared_ptr<UserLocalData> userData = c.get<UserLocalData>();
        // The local store, push messaging and the crash reporter are looked up as optional and may
        // be null; the session store and the user's local data are required.
        std::shared_ptr<LocalStore> localStore = c.getOptional<LocalStore>();
        std::shared_ptr<PushMessaging> messaging = c.getOptional<PushMessaging>();
        // Without push messaging, sign-out gets a null push step rather than a wrapper around
        // nothing.
        std::shared_ptr<PushSignOut> push =
            messaging ? std::make_shared<PushMessagingSignOut>(std::move(messaging)) : nullptr;
        std::shared_ptr<CrashReporter> reporter = c.getOptional<CrashReporter>();
        auto logout = std::make_shared<Logout>(std::move(sessions), std::move(userData),
                                               std::move(localStore), std::move(push), std::move(reporter));
        // Applied before the object is handed out, so whoever looks up Logout gets it with the
        // member settings clearing already attached.
        clearMemberSettingsAtSignOut(logout);
        return logout;
    });
}

} // namespace pelvora

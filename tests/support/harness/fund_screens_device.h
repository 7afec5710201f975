#pragma once

// One installation of the program against the development server, signed in as one user, with what the user
// home, the fund form, the fund home shell (its dashboard and requests section) and the fund settings take
// from the container, and a window. The screens are reached from the user home as a user reaches them.
//
//     FundScreensDevice demo(server_, demo::kManagerMobile);
//     QVERIFY(demo.signedIn);
//     UserHomeScreen* home = demo.openHome();

#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/requests/recipient_api.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/client/network_cached_file_client.h"
#include "core/l10n/persian_text.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/account/user_home_screen_factory.h"
#include "features/funds/fund_routes.h"
#include "features/funds/fund_settings/member_settings_cache.h"
#include "features/funds/home_test_fixture.h"
#include "features/funds/my_funds/fund_tiles.h"
#include "features/funds/my_funds/my_funds_screen.h"
#include "features/funds/user_home/user_home_screen.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/future_loader.h"

#include <memory>

namespace pelvora::test {

struct FundScreensDevice : DevServerDevice {
    FundScreensDevice(const DevServerFixture& server, qint64 mobile) : DevServerDevice(server) {
        signedIn = signIn(mobile).has_value();
        MemberSettingsCache::instance().clear();
        kit = std::make_unique<KitWindow>();
        registerHomeUseCases(funds, requests, recipients, std::make_shared<FakeUpdateChecker>());
        // The fund form and the fund settings.
        putService(std::make_shared<GetFundUseCase>(funds));
        putService(std::make_shared<SaveFundUseCase>(funds));
        putService(std::make_shared<UploadFundLogoUseCase>(funds));
        putService(std::make_shared<DeleteFundLogoUseCase>(funds));
        putService(std::make_shared<GetDeferredDepositPreferenceUseCase>(funds));
        putService(std::make_shared<SetDeferredDepositPreferenceUseCase>(funds));
        putService(std::make_shared<SetFundVariablesUseCase>(funds));
        putService(std::make_shared<DeleteFundUseCase>(funds));
        putService(std::make_shared<GetMemberSettingsUseCase>(members));
        putService(std::make_shared<SetMemberSettingsUseCase>(members));
        putService(std::make_shared<LeaveFundUseCase>(members, funds));
        putService(logout);
        // The shell, its dashboard and the requests section with the member picker.
        putService(std::make_shared<WatchFundClaimsUseCase>(session));
        putService(std::make_shared<ForgetCachedFundListUseCase>(cache, apiBase));
        putService<MemberRepository>(members);
        putService<RequestRepository>(requests);
        putService(std::make_shared<GetCurrencyUseCase>(settings));
        putService(std::make_shared<FetchRequestPageUseCase>(requests));
        putService(std::make_shared<GetRequestStatisticsUseCase>(requests));
        putService(std::make_shared<GetRequestSortUseCase>(requests));
        putService(std::make_shared<SetRequestSortUseCase>(requests, settings));
        putService(std::make_shared<ApproveJoinRequestUseCase>(requests));
        putService(std::make_shared<RejectJoinRequestUseCase>(requests));
        putService(std::make_shared<CreateJoinInvitationUseCase>(requests));
        registerFundAccountServices(std::make_shared<FundAccountApi>(client, cache, prefs));
        // Pictures (the logos) come over plain GETs, as in the program, the lists' through one cache.
        auto files = std::make_shared<NetworkCachedFileClient>(nullptr, nullptr);
        putService<CachedFileClient>(files);
        putService(std::make_shared<RemoteImageCache>(files));
        registerFundRoutes(DiContainer::instance());
        // The user home that replaces every screen (a fund the member lost).
        putService(std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{
            [](bool openDefaultFund) -> QWidget* { return new UserHomeScreen(openDefaultFund); }}));
    }
    ~FundScreensDevice() {
        kit.reset(); // the screens go before the APIs they call
        MemberSettingsCache::instance().clear();
    }

    // The user home as sign-in opens it, once the funds tab has shown its list and requests.
    UserHomeScreen* openHome() {
        kit->navigator->replaceAll(new UserHomeScreen(false));
        return homeOnTop();
    }

    // The user home on top of the window (the one sign-in opened, or one that replaced every screen), once
    // its funds tab has shown its list and requests; null when none comes.
    UserHomeScreen* homeOnTop() {
        UserHomeScreen* home = nullptr;
        const bool shown = spinUntil([&] {
            home = qobject_cast<UserHomeScreen*>(kit->topContent());
            if (!home)
                return false;
            MyFundsScreen* tab = home->myFunds();
            return !home->fundsBusy() && !tab->isLoadingRequests() &&
                   tab->loader()->state() == FutureLoaderBase::State::shown;
        });
        KitWindow::settle();
        return shown ? home : nullptr;
    }

    // The tile of the fund that shows `name` on the funds tab; null when there is none.
    static FundTile* tileShowing(const MyFundsScreen* tab, const QString& name) {
        for (QWidget* tile : tab->tiles())
            if (auto* f = qobject_cast<FundTile*>(tile); f && f->nameLabel()->text() == isolatedText(name))
                return f;
        return nullptr;
    }

    bool signedIn = false;
    std::shared_ptr<MemberApi> members = std::make_shared<MemberApi>(client, cache, prefs);
    std::shared_ptr<RequestApi> requests = std::make_shared<RequestApi>(client, prefs);
    std::shared_ptr<RecipientApi> recipients = std::make_shared<RecipientApi>(client, prefs);
    std::shared_ptr<SettingsStore> settings = std::make_shared<PrefsSettingsStore>(prefs);
    std::unique_ptr<KitWindow> kit;
};

} // namespace pelvora::test

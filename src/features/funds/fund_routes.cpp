#include "features/funds/fund_routes.h"

#include "core/base/di_container.h"
#include "features/funds/fund_form/fund_form_screen.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/shell/fund_home_shell.h"

#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/screen_title_bar.h"

namespace pelvora {

namespace {

QCoro::Task<ChangedFund> pushNotAvailable(Navigator* navigator, QString subject, QString key) {
    if (!navigator)
        co_return ChangedFund();
    QWidget* page = makeNotAvailablePage(subject);
    page->setObjectName(key);
    auto opened = navigator->push<ChangedFund>(page);
    std::optional<ChangedFund> result = co_await std::move(opened);
    co_return result ? *result : ChangedFund();
}

std::shared_ptr<FundRoutes> registeredRoutes() {
    return DiContainer::instance().tryGet<FundRoutes>();
}

} // namespace

QString fundHomeRouteKey(FundHomeEntry entry) {
    return entry == FundHomeEntry::atStart ? QStringLiteral("immediateFundDrawerScreen")
                                           : QStringLiteral("fundDrawerScreen");
}

QCoro::Task<void> openFundHome(Navigator* navigator, std::shared_ptr<MyFund> fund, FundHomeEntry entry) {
    if (auto routes = registeredRoutes()) {
        auto opened = routes->openHome(navigator, std::move(fund), entry);
        co_await std::move(opened);
        co_return;
    }
    auto opened = pushNotAvailable(navigator, fund->name, fundHomeRouteKey(entry));
    (void)co_await std::move(opened);
}

QCoro::Task<ChangedFund> openFundForm(Navigator* navigator, std::optional<qint64> fundId, bool readOnly) {
    if (auto routes = registeredRoutes())
        return routes->openForm(navigator, fundId, readOnly);
    Q_UNUSED(fundId);
    Q_UNUSED(readOnly);
    return pushNotAvailable(navigator, QStringLiteral("مشخصات صندوق"), QStringLiteral("fundFormScreen"));
}

QCoro::Task<ChangedFund> openFundSettings(Navigator* navigator, std::shared_ptr<MyFund> fund) {
    if (auto routes = registeredRoutes())
        return routes->openSettings(navigator, std::move(fund));
    return pushNotAvailable(navigator, fund->name, QStringLiteral("fundSettingsScreen"));
}

void registerFundRoutes(DiContainer& container) {
    container.registerSingleton<FundRoutes>([](DiContainer&) {
        auto routes = std::make_shared<FundRoutes>();
        routes->openHome = [](Navigator* navigator, std::shared_ptr<MyFund> fund,
                              FundHomeEntry entry) -> QCoro::Task<void> {
            if (!navigator)
                co_return;
            auto& c = DiContainer::instance();
            auto* shell =
                new FundHomeShell(*c.get<WatchFundClaimsUseCase>(), *c.get<ForgetCachedFundListUseCase>(),
                                  fund, fundHomeRouteKey(entry));
            auto opened = pushScreen(navigator, shell);
            (void)co_await std::move(opened);
        };
        routes->openForm = [](Navigator* navigator, std::optional<qint64> fundId,
                              bool readOnly) -> QCoro::Task<ChangedFund> {
            if (!navigator)
                co_return ChangedFund();
            auto* form = new FundFormScreen(FundFormUseCases::fromContainer(), fundId, readOnly);
            auto opened = pushScreen(navigator, form);
            std::optional<ChangedFund> result = co_await std::move(opened);
            co_return result ? *result : ChangedFund();
        };
        routes->openSettings = [](Navigator* navigator,
                                  std::shared_ptr<MyFund> fund) -> QCoro::Task<ChangedFund> {
            if (!navigator)
                co_return ChangedFund();
            auto* settings = new FundSettingsScreen(FundSettingsUseCases::fromContainer(), fund);
            auto opened = pushScreen(navigator, settings);
            std::optional<ChangedFund> result = co_await std::move(opened);
            co_return result ? *result : ChangedFund();
        };
        return routes;
    });
}

} // namespace pelvora

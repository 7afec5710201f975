/*
 * Opens the fund home, form and settings through FundRoutes, a table of callables. Each open
 * function uses its entry in the table it is given, or pushes a placeholder page when the table or
 * the entry is absent. makeFundRoutes() fills the table with the real screens and
 * registerFundRoutes() offers it through the container. The tasks last until the pushed route
 * closes; form and settings then give the changed fund, or a default ChangedFund when there is
 * none.
 */
#include "features/funds/fund_routes.h"

#include "core/base/di_container.h"
#include "features/funds/fund_form/fund_form_screen.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/shell/fund_home_shell.h"

#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/screen_title_bar.h"

#include <QPointer>

namespace pelvora {

namespace {

// Subject and key are taken by value, so they stay valid in the coroutine frame after the caller's
// fund is released.
QCoro::Task<ChangedFund> pushNotAvailable(Navigator* navigator, QString subject, QString key) {
    if (!navigator)
        co_return ChangedFund();
    QWidget* page = makeNotAvailablePage(subject);
    page->setObjectName(key);
    auto opened = navigator->push<ChangedFund>(page);
    std::optional<ChangedFund> result = co_await std::move(opened);
    co_return result ? *result : ChangedFund();
}

// Adapts a task with a result to the Task<void> that openFundHome() returns. The inner task is
// owned by this frame while it runs.
QCoro::Task<void> ignoreResult(QCoro::Task<ChangedFund> opened) {
    (void)co_await std::move(opened);
}

// Waits for a screen pushed (when there is a navigator) and gives its result; no change when it closed
// without one. The screen is built before this starts, so that nothing is looked up while it waits.
template <typename Screen>
QCoro::Task<ChangedFund> pushFundScreen(QPointer<Navigator> navigator, Screen* screen) {
    if (!navigator) {
        // No navigator will take over the screen, so it is deleted here; a null screen is fine
        // too.
        delete screen;
        co_return ChangedFund();
    }
    auto opened = pushScreen(navigator.data(), screen);
    std::optional<ChangedFund> result = co_await std::move(opened);
    co_return result ? ChangedFund(*result) : ChangedFund();
}

QCoro::Task<void> pushFundHome(QPointer<Navigator> navigator, FundHomeShell* shell) {
    if (!navigator) {
        delete shell;
        co_return;
    }
    auto opened = pushScreen(navigator.data(), shell);
    (void)co_await std::move(opened);
}

} // namespace

QString fundHomeRouteKey(FundHomeEntry entry) {
    return entry == FundHomeEntry::atStart ? QStringLiteral("immediateFundDrawerScreen")
                                           : QStringLiteral("fundDrawerScreen");
}

QCoro::Task<void> openFundHome(const std::shared_ptr<FundRoutes>& routes, Navigator* navigator,
                               std::shared_ptr<MyFund> fund, FundHomeEntry entry) {
    if (routes && routes->openHome)
        return routes->openHome(navigator, std::move(fund), entry);
    // The fallback reads the fund's name, so `fund` must not be null here even though the page
    // needs nothing else of it.
    return ignoreResult(pushNotAvailable(navigator, fund->name, fundHomeRouteKey(entry)));
}

QCoro::Task<ChangedFund> openFundForm(const std::shared_ptr<FundRoutes>& routes, Navigator* navigator,
                                      std::optional<qint64> fundId, bool readOnly) {
    if (routes && routes->openForm)
        return routes->openForm(navigator, fundId, readOnly);
    return pushNotAvailable(navigator, QStringLiteral("مشخصات صندوق"), QStringLiteral("fundFormScreen"));
}

QCoro::Task<ChangedFund> openFundSettings(const std::shared_ptr<FundRoutes>& routes, Navigator* navigator,
                                          std::shared_ptr<MyFund> fund) {
    if (routes && routes->openSettings)
        return routes->openSettings(navigator, std::move(fund));
    return pushNotAvailable(navigator, fund->name, QStringLiteral("fundSettingsScreen"));
}

std::shared_ptr<FundRoutes> makeFundRoutes() {
    auto routes = std::make_shared<FundRoutes>();
    // Each opener builds its screen over the use cases registered when it opens, then waits for it.
    routes->openHome = [](Navigator* navigator, std::shared_ptr<MyFund> fund, FundHomeEntry entry) {
        // Checked before the shell is built, so that nothing is looked up in the container without
        // a navigator. The call with two nulls gives a finished task of the same type as the other
        // return, which the lambda's deduced return type requires.
        if (!navigator)
            return pushFundHome(nullptr, nullptr);
        return pushFundHome(navigator, new FundHomeShell(FundHomeShellUseCases::fromContainer(),
                                                         std::move(fund), fundHomeRouteKey(entry)));
    };
    routes->openForm = [](Navigator* navigator, std::optional<qint64> fundId, bool readOnly) {
        // The screen type is spelled out because it cannot be deduced from a null pointer.
        if (!navigator)
            return pushFundScreen<FundFormScreen>(nullptr, nullptr);
        return pushFundScreen(navigator,
                              new FundFormScreen(FundFormUseCases::fromContainer(), fundId, readOnly));
    };
    routes->openSettings = [](Navigator* navigator, std::shared_ptr<MyFund> fund) {
        if (!navigator)
            return pushFundScreen<FundSettingsScreen>(nullptr, nullptr);
        return pushFundScreen(navigator,
                              new FundSettingsScreen(FundSettingsUseCases::fromContainer(), std::move(fund)));
    };
    return routes;
}

void registerFundRoutes(DiContainer& container) {
    // One FundRoutes can serve every opening: its lambdas capture nothing, so no state passes from
    // one screen to the next.
    container.registerSingleton<FundRoutes>([](DiContainer&) { return makeFundRoutes(); });
}

} // namespace pelvora

/*
 * Registers what opens screens and links: the factory of the user's home screen, the fund routes,
 * the settings tab and the desktop URL opener.
 */
#include "app/feature_modules/feature_modules.h"
#include "core/base/di_container.h"
#include "core/platform/url_opener.h"
#include "features/account/user_home_screen_factory.h"
#include "features/funds/fund_routes.h"
#include "features/funds/user_home/user_home_pages.h"
#include "features/funds/user_home/user_home_screen.h"

namespace pelvora {

void registerScreenModule(DiContainer& c) {
    c.registerSingleton<UserHomeScreenFactory>([](DiContainer&) {
        // The factory object is shared, but each call makes a new screen and keeps no pointer to
        // it, so the caller has to own the widget.
        return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{
            [](bool openDefaultFund) -> QWidget* { return new UserHomeScreen(openDefaultFund); }});
    });
    registerFundRoutes(c);
    registerSettingsTab(c);
    c.registerSingleton<UrlOpener>(
        [](DiContainer&) -> std::shared_ptr<UrlOpener> { return std::make_shared<DesktopUrlOpener>(); });
}

} // namespace pelvora

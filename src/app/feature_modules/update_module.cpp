/*
 * Registers the update checker, which combines the preferences, the connectivity monitor, this
 * build's number and the configured site address. The first three come from
 * registerPlatformSingletons, the address from AppConfig.
 */
#include "app/feature_modules/feature_modules.h"
#include "app/registration/platform_singletons.h"
#include "app/registration/registration_kit.h"
#include "core/base/app_config.h"
#include "core/net/connectivity_monitor.h"
#include "core/platform/site_update_checker.h"
#include "core/platform/url_opener.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerUpdateModule(DiContainer& c) {
    c.registerSingleton<UpdateChecker>([](DiContainer& c) -> std::shared_ptr<UpdateChecker> {
        std::shared_ptr<Preferences> preferences = c.get<Preferences>();
        std::shared_ptr<ConnectivityMonitor> connectivity = c.get<ConnectivityMonitor>();
        const QString buildNumber = c.get<AppVersionInfo>()->buildNumber;
        // The checker gets a URL opener of its own, not the one registerScreenModule registers, so
        // replacing that registration does not change what the checker opens links with.
        return std::make_shared<SiteUpdateChecker>(std::move(preferences), std::move(connectivity),
                                                   buildNumber, AppConfig::instance().siteUrl, nullptr,
                                                   std::make_shared<DesktopUrlOpener>());
    });
}

} // namespace pelvora

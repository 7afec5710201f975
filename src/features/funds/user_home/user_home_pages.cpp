/*
 * Supplies the settings and inbox tabs of the user home, from a factory when there is one and
 * otherwise as a plain page saying the tab is not available.
 */
#include "features/funds/user_home/user_home_pages.h"

#include "core/base/di_container.h"
#include "features/account/settings/settings_screen.h"
#include "ui_kit/navigation/screen_title_bar.h"

namespace pelvora {

void registerSettingsTab(DiContainer& container) {
    container.registerSingleton<SettingsTabFactory>([](DiContainer&) {
        // The singleton is the factory, not the screen: each call of create makes a new
        // SettingsScreen under the given parent.
        return std::make_shared<SettingsTabFactory>(SettingsTabFactory{[](QWidget* parent) -> QWidget* {
            return new SettingsScreen(SettingsScreen::defaultRetryMs, parent);
        }});
    });
}

QWidget* makeSettingsTabPage(const std::shared_ptr<SettingsTabFactory>& factory, QWidget* parent) {
    // The second test matters because calling an empty std::function throws
    // std::bad_function_call.
    if (factory && factory->create)
        return factory->create(parent);
    QWidget* page = makeNotAvailablePage(QStringLiteral("تنظیمات عمومی"), false, parent);
    page->setObjectName(QStringLiteral("settingsScreen"));
    return page;
}

QWidget* makeInboxTabPage(const std::shared_ptr<InboxTabFactory>& factory, QWidget* parent,
                          const std::function<void(bool)>& onLoading) {
    // A factory's page reports its loading through onLoading itself, so nothing is reported on
    // this path.
    if (factory && factory->create)
        return factory->create(onLoading, parent);
    QWidget* page =
        makeNotAvailablePage(QStringLiteral("اطلاعیه‌های سامانه"), false, parent);
    page->setObjectName(QStringLiteral("notificationsScreen"));
    // The placeholder's content is shown at once.
    if (onLoading)
        onLoading(true);
    return page;
}

} // namespace pelvora

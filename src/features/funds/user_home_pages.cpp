/*
 * Makes the settings and inbox tabs out of the not-available page, with its back control hidden
 * and an object name of their own.
 */
#include "features/funds/user_home_pages.h"

#include "features/funds/fund_routes.h"

namespace pelvora {

QWidget* makeSettingsTabPage(QWidget* parent) {
    QWidget* page = makeNotAvailablePage(QStringLiteral("تنظیمات عمومی"), parent);
    // The result is used unchecked, so `makeNotAvailablePage()` must keep a child of this name.
    page->findChild<QWidget*>(QStringLiteral("notAvailableBack"))->hide();
    page->setObjectName(QStringLiteral("settingsScreen"));
    return page;
}

// `onLoading` runs before the page is returned, so the callback cannot use the result yet.
QWidget* makeInboxTabPage(QWidget* parent, const std::function<void(bool)>& onLoading) {
    QWidget* page = makeNotAvailablePage(QStringLiteral("اطلاعیه‌های سامانه"), parent);
    page->findChild<QWidget*>(QStringLiteral("notAvailableBack"))->hide();
    page->setObjectName(QStringLiteral("notificationsScreen"));
    // The placeholder's content is shown at once.
    if (onLoading)
        onLoading(true);
    return page;
}

} // namespace pelvora

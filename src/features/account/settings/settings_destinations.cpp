/*
 * Opens the screens and dialogs behind the settings tiles on the navigator found from the calling
 * screen. The public functions build the widget first, with its use cases or link opener, then
 * hand it to one of two helpers: one pushes a page, the other an overlay route. Both helpers set
 * the object name before the push.
 */
#include "features/account/settings/settings_destinations.h"

#include "features/account/about_dialog.h"
#include "features/account/active_sessions_screen.h"
#include "features/account/profile_screen.h"
#include "features/account/support_dialog.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

namespace {

void pushScreen(QWidget* screen, QWidget* page, const QString& name) {
    Navigator* navigator = Navigator::of(screen);
    if (!navigator) {
        // No navigator has taken the page over, so it must be deleted here or it would leak.
        delete page;
        return;
    }
    page->setObjectName(name);
    navigator->pushRoute(page);
}

void showDialog(QWidget* screen, QWidget* dialog, const QString& name) {
    Navigator* navigator = Navigator::of(screen);
    if (!navigator) {
        delete dialog;
        return;
    }
    dialog->setObjectName(name);
    navigator->pushRoute(dialog, RouteOptions::overlay());
}

} // namespace

void openProfile(QWidget* screen) {
    pushScreen(screen, new ProfileScreen(ProfileUseCases::fromContainer()), QStringLiteral("profileScreen"));
}

void openActiveSessions(QWidget* screen) {
    pushScreen(screen, new ActiveSessionsScreen(ActiveSessionsUseCases::fromContainer()),
               QStringLiteral("activeSessionsScreen"));
}

void openSupportDialog(QWidget* screen, std::shared_ptr<UrlOpener> opener) {
    showDialog(screen, new SupportDialog(std::move(opener)), QStringLiteral("supportDialog"));
}

void openAboutDialog(QWidget* screen, std::shared_ptr<UrlOpener> opener) {
    showDialog(screen, new AboutDialog(std::move(opener)), QStringLiteral("aboutDialog"));
}

} // namespace pelvora

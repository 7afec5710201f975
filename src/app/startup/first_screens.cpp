/*
 * Makes the page that the program starts on as a new widget for the caller to place; the user home
 * and the sign-in page can come from factories in the container.
 */
#include "app/startup/first_screens.h"

#include "core/base/di_container.h"
#include "features/account/passcode/passcode_lock_screen.h"
#include "features/account/sign_in/login_screen.h"
#include "features/account/user_home_screen_factory.h"
#include "features/funds/user_home/user_home_screen.h"
#include "ui_kit/feedback/report_api_error.h"

namespace pelvora {

QWidget* makePasscodeLockScreen() {
    return new PasscodeLockScreen;
}

QWidget* makeUserHomeScreen(bool openDefaultFund) {
    // A registered factory whose create is unset counts as none.
    if (auto factory = DiContainer::instance().tryGet<UserHomeScreenFactory>(); factory && factory->create)
        return factory->create(openDefaultFund);
    return new UserHomeScreen(openDefaultFund);
}

QWidget* makeLoginScreen() {
    return new LoginScreen(LoginUseCases::fromContainer());
}

QWidget* makeFirstScreen(FirstScreen screen, bool openDefaultFund) {
    switch (screen) {
    case FirstScreen::passcodeLock:
        return makePasscodeLockScreen();
    case FirstScreen::userHome:
        return makeUserHomeScreen(openDefaultFund);
    case FirstScreen::signIn:
        break;
    }
    // The signIn case leaves the switch and ends here; LoginScreenFactory is used without a check,
    // so it must be registered before.
    return DiContainer::instance().get<LoginScreenFactory>()->create();
}

} // namespace pelvora

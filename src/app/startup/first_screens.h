#pragma once

#include "api/account/auth_use_cases.h"

#include <memory>

class QWidget;

namespace pelvora {

// The three screens that the program can start on.
enum class FirstScreen { passcodeLock, userHome, signIn };

// Each screen behind one function (object names "passcodeLockScreen", "userHomeScreen", "loginScreen"). The
// user home comes from the container's UserHomeScreenFactory when one is registered.
QWidget* makePasscodeLockScreen();
QWidget* makeUserHomeScreen(bool openDefaultFund);
QWidget* makeLoginScreen();

// The lock screen or the user home (with its flag to open the stored default fund); the sign-in screen
// comes from the container's LoginScreenFactory, which the authentication module registers.
QWidget* makeFirstScreen(FirstScreen screen, bool openDefaultFund);

} // namespace pelvora

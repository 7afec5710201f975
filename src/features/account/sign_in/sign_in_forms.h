#pragma once

#include "features/account/user_home_screen_factory.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

class ApiException;
class FormValidator;
class Navigator;

// The run check of the submit buttons of most forms: validates every field of the screen's form, shows the
// errors, and answers whether all passed; false when the screen is no longer shown.
bool validateScreenForm(const QWidget* screen, FormValidator& form);

// Validators of the sign-in and profile fields: the Persian error text, or nothing when valid.
std::optional<QString> validateFirstName(const std::optional<QString>& text);
std::optional<QString> validateLastName(const std::optional<QString>& text);
std::optional<QString> validateVerificationCode(const std::optional<QString>& text);
std::optional<QString> validateRecoveryCode(const std::optional<QString>& text);
std::optional<QString> validatePasswordRequired(const std::optional<QString>& text);

// The count word of the SMS hint: empty for 1, " دو" … " پنج" for 2 to 5, else a blank and the count.
QString smsNumberCountWord(int count);
// The hint under the SMS code field, or nothing when no sender number is given. The numbers come from the
// server: each stands isolated (isolatedText), so that none reorders the sentence around it.
std::optional<QString> smsHintText(const std::optional<QStringList>& numbers);

// Whether the server ended the sign-in attempt (434 or 423): the verification screen closes on it.
bool endsSignInAttempt(const ApiException& error);

// `finishSignIn`: while the screen is shown, replaces the whole stack by the user home the factory makes
// (opening the default fund; without a factory a plain page saying it is not available), with a plain page
// transition.
void finishSignIn(const QWidget* screen, const std::shared_ptr<UserHomeScreenFactory>& userHome);
// The same on a navigator, for a sign-in whose screen has already closed: a signed-in user always gets home.
void showUserHome(Navigator* navigator, const std::shared_ptr<UserHomeScreenFactory>& userHome);

} // namespace pelvora

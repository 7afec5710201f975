#pragma once

#include <QString>

namespace pelvora {

class ApiException;

// Whether the server's text contains the word, both as names are matched (matchableText: blanks, U+200C and
// the Arabic forms of yeh and kaf make no difference).
bool serverTextContains(const QString& text, const QString& word);

// The error's message names the password ("رمز عبور") or the e-mail address ("ایمیل"); these steer the
// two-step dialogs.
bool namesPassword(const ApiException& error);
bool namesEmail(const ApiException& error);

} // namespace pelvora

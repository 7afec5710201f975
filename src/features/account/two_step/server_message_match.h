#pragma once

#include <QString>

namespace pelvora {

class ApiException;

// A server text made comparable with a constant: every U+200C removed, Arabic yeh (U+064A) and kaf (U+0643)
// mapped to Persian yeh (U+06CC) and keheh (U+06A9).
QString comparableServerText(const QString& text);
// Whether the text contains the word once both sides are made comparable.
bool serverTextContains(const QString& text, const QString& word);

// The error's message names the password ("رمز عبور") or the e-mail address ("ایمیل"); these steer the
// two-step dialogs.
bool namesPassword(const ApiException& error);
bool namesEmail(const ApiException& error);

} // namespace pelvora

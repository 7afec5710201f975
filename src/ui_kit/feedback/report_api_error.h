#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace pelvora {

class ApiException;

// The sign-in page, built on demand. The program registers one in DiContainer (for the screens that sign out)
// and installs the same one for the whole process at start (installLoginScreenFactory), removing it again
// before QApplication ends; a 401 leaves the page it makes alone on the stack.
struct LoginScreenFactory {
    std::function<QWidget*()> create;
};
// The installed sign-in page (null: none, and a 401 only shows its message).
void installLoginScreenFactory(std::shared_ptr<LoginScreenFactory> factory);
std::shared_ptr<LoginScreenFactory> installedLoginScreenFactory();

// The one way a screen reports a failed API call. For an UnauthorizedException while the screen is mounted,
// the stack is replaced by the sign-in page at once. In every case, once the current frame is drawn, the
// error's message is shown in a red message bar if the screen is still mounted then. Never throws; `screen`
// may already be gone.
void reportApiError(const ApiException& error, const QWidget* screen);

// Replaces the whole stack of the context's navigator by the installed sign-in page, fading in. Nothing when
// no navigator holds the context, no LoginScreenFactory is installed, or the stack already is a sign-in page
// that a 401 left alone on it (a session ends on one page, however many of its calls report it).
void openLoginAfterUnauthorized(const QWidget* context);

// What the program does once the server's refusal of the session has signed the user out, whatever call met
// it (a screen's load, a count in the background, a retry loop, an export, an upload): the sign-in page as
// openLoginAfterUnauthorized() leaves it, with the 401's message in a red message bar once its first frame
// is drawn.
void openLoginAfterRefusedSession(const QWidget* context);

} // namespace pelvora

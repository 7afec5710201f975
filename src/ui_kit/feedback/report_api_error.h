#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace pelvora {

class ApiException;

// The sign-in page, built on demand. The sign-in screens register one in DiContainer; a 401 leaves the page
// it makes alone on the stack.
struct LoginScreenFactory {
    std::function<QWidget*()> create;
};

// The one way a screen reports a failed API call. For an UnauthorizedException while the screen is mounted,
// the stack is replaced by the sign-in page at once. In every case, once the current frame is drawn, the
// error's message is shown in a red message bar if the screen is still mounted then. Never throws; `screen`
// may already be gone.
void reportApiError(const ApiException& error, const QWidget* screen);

// Replaces the whole stack of the context's navigator by the registered sign-in page, fading in. Nothing when
// no navigator holds the context or no LoginScreenFactory is registered.
void openLoginAfterUnauthorized(const QWidget* context);

} // namespace pelvora

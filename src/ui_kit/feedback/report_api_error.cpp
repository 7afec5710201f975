/*
 * Turns a failed API call into what the user sees: a red message bar and, when the session was
 * refused, the sign-in page in place of the whole stack. Both login functions go through
 * replaceBySignIn(), which builds the page with the factory installed for the process and marks it
 * with a property, so that later 401s recognise it and leave it alone. Message bars are posted
 * through zero timers and test first that their widget is still mounted.
 */
#include "ui_kit/feedback/report_api_error.h"

#include "core/net/api_exception.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/navigator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace pelvora {

namespace {

std::shared_ptr<LoginScreenFactory>& installedLogin() {
    static std::shared_ptr<LoginScreenFactory> factory;
    return factory;
}

// Marks the sign-in page that a 401 left alone on the stack.
constexpr char kSignInAfterUnauthorized[] = "pelvoraSignInAfterUnauthorized";

// Both tests count: with another page pushed over the marked one the depth is 2, and a 401
// replaces the stack again.
bool showsSignInAfterUnauthorized(const Navigator& navigator) {
    const Route* top = navigator.top();
    return navigator.depth() == 1 && top->content() &&
           top->content()->property(kSignInAfterUnauthorized).toBool();
}

// The sign-in page in place of the whole stack; null when it was there already or cannot be made.
QWidget* replaceBySignIn(const QWidget* context) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator || showsSignInAfterUnauthorized(*navigator))
        return nullptr;
    // The local shared pointer keeps the factory alive while create() runs, even if another is
    // installed meanwhile.
    const std::shared_ptr<LoginScreenFactory> factory = installedLogin();
    if (!factory || !factory->create)
        return nullptr;
    QWidget* page = factory->create();
    if (!page)
        return nullptr;
    page->setProperty(kSignInAfterUnauthorized, true);
    navigator->replaceAll(page);
    return page;
}

} // namespace

void installLoginScreenFactory(std::shared_ptr<LoginScreenFactory> factory) {
    installedLogin() = std::move(factory);
}

std::shared_ptr<LoginScreenFactory> installedLoginScreenFactory() {
    return installedLogin();
}

void reportApiError(const ApiException& error, const QWidget* screen) {
    QPointer<QWidget> target(const_cast<QWidget*>(screen));
    if (dynamic_cast<const UnauthorizedException*>(&error) && isMounted(target))
        openLoginAfterUnauthorized(target);
    // The message is copied, since the error may be gone when the timer fires, and the target is
    // tested again, since the screen may have closed by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [target, message = error.message] {
        if (isMounted(target))
            showErrorSnackBar(target, message);
    });
}

void openLoginAfterUnauthorized(const QWidget* context) {
    replaceBySignIn(context);
}

void openLoginAfterRefusedSession(const QWidget* context) {
    QPointer<QWidget> page(replaceBySignIn(context));
    // A null page also means that an earlier 401 already brought the sign-in page up, so repeated
    // refusals add no further message bars from here.
    if (!page)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [page] {
        if (isMounted(page))
            showErrorSnackBar(page, UnauthorizedException().message);
    });
}

} // namespace pelvora

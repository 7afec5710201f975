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
    QTimer::singleShot(0, QCoreApplication::instance(), [target, message = error.message] {
        if (isMounted(target))
            showErrorSnackBar(target, message);
    });
}

void openLoginAfterUnauthorized(const QWidget* context) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return;
    const std::shared_ptr<LoginScreenFactory> factory = installedLogin();
    if (!factory || !factory->create)
        return;
    QWidget* page = factory->create();
    if (page)
        navigator->replaceAll(page);
}

} // namespace pelvora

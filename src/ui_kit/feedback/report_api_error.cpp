#include "ui_kit/feedback/report_api_error.h"

#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/navigator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace pelvora {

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
    std::shared_ptr<LoginScreenFactory> factory;
    try {
        factory = DiContainer::instance().tryGet<LoginScreenFactory>();
    } catch (const DiError&) {
        return;
    }
    if (!factory || !factory->create)
        return;
    QWidget* page = factory->create();
    if (page)
        navigator->replaceAll(page);
}

} // namespace pelvora

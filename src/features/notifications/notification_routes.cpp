#include "features/notifications/notification_routes.h"

#include "features/lists/list_action_dialog.h"
#include "ui_kit/navigation/screen_title_bar.h"

#include <QWidget>

namespace pelvora {

QCoro::Task<std::optional<std::shared_ptr<NotificationListItem>>>
openNotificationForm(const QWidget* context, NotificationFormRequest) {
    openNotAvailable(context, QStringLiteral("اطلاعیه"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<NotificationFilter>> openNotificationSearch(const QWidget* context,
                                                                      NotificationFilter) {
    openNotAvailable(context, QStringLiteral("جست‌وجو"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> openNotificationContent(const QWidget* context, TokenFundClaim,
                                                         std::shared_ptr<MyFund>,
                                                         std::shared_ptr<NotificationListItem>) {
    openNotAvailable(context, QStringLiteral("اطلاعیه"));
    co_return std::nullopt;
}

QCoro::Task<void> openNotificationRecipients(const QWidget* context, qint64, TokenFundClaim,
                                             std::shared_ptr<MyFund>, std::shared_ptr<NotificationListItem>) {
    openNotAvailable(context, QStringLiteral("دریافت‌کنندگان"));
    co_return;
}

QWidget* makeInboxScreen(std::function<void(bool)> onLoaded, QWidget* parent) {
    if (onLoaded)
        onLoaded(true);
    return makeNotAvailablePage(QStringLiteral("اطلاعیه‌های سامانه"), false, parent);
}

} // namespace pelvora

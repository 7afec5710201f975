/*
 * Opens the notification dialogs and screens for callers that know only a context widget and the
 * data. Each opener builds its view, or a function that builds it, and returns the task that ends
 * when the view is left. None of the openers is itself a coroutine, so their reference parameters
 * are read during the call, and whatever the view needs later is copied or moved before they
 * return.
 */
#include "features/notifications/notification_routes.h"

#include "features/notifications/form/fund_notification_content_view.h"
#include "features/notifications/form/notification_form_screen.h"
#include "features/notifications/inbox/inbox_screen.h"
#include "features/notifications/list/notification_search_dialog.h"
#include "features/notifications/recipients/recipients_dialog.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/navigation/navigator.h"

#include <QWidget>

namespace pelvora {

namespace {

// Gives the caller a task it can await as usual when there is no navigator to push on; its answer
// equals leaving the form without saving.
QCoro::Task<std::optional<std::shared_ptr<NotificationListItem>>> noForm() {
    co_return std::nullopt;
}

// Drops the dialog's answer, so the caller learns only that it has closed. The task is taken by
// value and therefore lives in this coroutine's frame while it is awaited.
QCoro::Task<void> untilClosed(QCoro::Task<std::optional<bool>> showing) {
    co_await std::move(showing);
}

} // namespace

// The openers resolve their services before any coroutine starts.
QCoro::Task<std::optional<std::shared_ptr<NotificationListItem>>>
openNotificationForm(const QWidget* context, NotificationFormRequest request) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator)
        return noForm();
    // Created only once a navigator is known, so the early return above leaves no form behind.
    auto* form = new NotificationFormScreen(NotificationFormDeps::fromContainer(), std::move(request));
    return pushScreen(navigator, form);
}

QCoro::Task<std::optional<NotificationFilter>> openNotificationSearch(const QWidget* context,
                                                                      NotificationFilter filter) {
    return openSearchDialog<NotificationFilter>(context, notificationSearchDialog, std::move(filter),
                                                nullptr);
}

QCoro::Task<std::optional<bool>> openNotificationContent(const QWidget* context,
                                                         const GetNotificationContentUseCase& getContent,
                                                         const TokenFundClaim& claim,
                                                         const std::shared_ptr<MyFund>& fund,
                                                         const std::shared_ptr<NotificationListItem>& row) {
    // The captures are copies although the parameters are references: the builder may then run
    // after the caller's objects are gone. Copying the shared pointers keeps the same fund and
    // row, so changes to them are seen by their other holders.
    return showDialog<FundNotificationContentView>(context, [getContent, claim, fund, row] {
        return new FundNotificationContentView(getContent, claim, fund, row);
    });
}

QCoro::Task<void> openNotificationRecipients(const QWidget* context,
                                             const NotificationRecipientsUseCases& recipients,
                                             const MemberPickerUseCases& members, qint64 userId,
                                             const TokenFundClaim& claim, const std::shared_ptr<MyFund>& fund,
                                             const std::shared_ptr<NotificationListItem>& row) {
    // Copies again, for the same reason as in openNotificationContent.
    const std::function<QWidget*()> build = [recipients, members, userId, claim, fund, row] {
        return new RecipientsDialog(recipients, members, userId, claim, fund, row);
    };
    return untilClosed(showAppDialog<bool>(context, build));
}

QWidget* makeInboxScreen(std::function<void(bool)> onLoaded, QWidget* parent) {
    return new InboxScreen(InboxUseCases::fromContainer(), std::move(onLoaded), parent);
}

} // namespace pelvora

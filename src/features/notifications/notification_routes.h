#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/requests/notification_use_cases.h"
#include "core/session/session_store.h"
#include "model/funds/fund.h"
#include "model/funds/fund_id.h"
#include "model/requests/fund_notification.h"
#include "model/requests/notification_filter.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// The notification form: new (no row) or on a row (edit, or read-only). Answers the new row, or the edited
// row itself after a saved change; none when left without saving.
struct NotificationFormRequest {
    FundId fundId;
    qint64 userId = 0;
    std::shared_ptr<MyFund> fund;              // given with a row: its unread counter follows
    std::shared_ptr<NotificationListItem> row; // none: a new notification
    bool readOnly = false;
};
QCoro::Task<std::optional<std::shared_ptr<NotificationListItem>>>
openNotificationForm(const QWidget* context, NotificationFormRequest request);

// The date-range search of the fund's notifications: the new filter (an empty one when cleared), or none.
QCoro::Task<std::optional<NotificationFilter>> openNotificationSearch(const QWidget* context,
                                                                      NotificationFilter filter);

// The content view of a row: true when a recipient without access to the section asked to delete it.
QCoro::Task<std::optional<bool>> openNotificationContent(const QWidget* context,
                                                         const GetNotificationContentUseCase& getContent,
                                                         const TokenFundClaim& claim,
                                                         const std::shared_ptr<MyFund>& fund,
                                                         const std::shared_ptr<NotificationListItem>& row);

// Who receives the row's notification (new ones picked among `members`); the row's read state and the fund's
// counter follow what is changed.
QCoro::Task<void> openNotificationRecipients(const QWidget* context,
                                             const NotificationRecipientsUseCases& recipients,
                                             const MemberPickerUseCases& members, qint64 userId,
                                             const TokenFundClaim& claim, const std::shared_ptr<MyFund>& fund,
                                             const std::shared_ptr<NotificationListItem>& row);

// The user home's inbox tab; `onLoaded` is told true when the first page has come (also from the cache) and
// false when a full reload begins.
QWidget* makeInboxScreen(std::function<void(bool)> onLoaded, QWidget* parent = nullptr);

} // namespace pelvora

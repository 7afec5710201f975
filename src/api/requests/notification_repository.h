#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/requests/fund_notification.h"
#include "model/requests/notification_filter.h"

#include <QList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

// A fund's notifications and the stored order of their list.
class NotificationRepository : public SortOrderStore<FundNotificationList> {
public:
    // Stale fallback.
    virtual QCoro::Task<NotificationPage> fetchNotificationPage(FundId fundId, NotificationFilter filter,
                                                                NotificationCursor cursor) = 0;
    // Takes no filter. Stale fallback.
    virtual QCoro::Task<NotificationStatistics> fetchNotificationStatistics(FundId fundId) = 0;
    // Stale fallback.
    virtual QCoro::Task<NotificationDetails> fetchNotification(FundId fundId, qint64 notificationId) = 0;
    // Stale result: a cached reply is returned with `stale` set (the server recorded no read).
    virtual QCoro::Task<NotificationContent> fetchNotificationContent(FundId fundId,
                                                                      qint64 notificationId) = 0;
    // To every member when recipientIds is empty. Writes the new id into the notification.
    virtual QCoro::Task<void> createNotification(FundId fundId,
                                                 std::shared_ptr<FundNotification> notification,
                                                 QList<qint64> recipientIds) = 0;
    virtual QCoro::Task<void> updateNotification(FundId fundId, FundNotificationData notification) = 0;
    // Deleted for every recipient.
    virtual QCoro::Task<void> deleteNotification(FundId fundId, qint64 notificationId) = 0;
};

} // namespace pelvora

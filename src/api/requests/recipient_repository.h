#pragma once

#include "model/funds/fund_id.h"
#include "model/requests/notification_recipient.h"
#include "model/requests/recipient_row.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The signed-in user's inbox and unread count, and the recipient side of a fund's notifications. A change
// notifier: unreadCountChanged() follows every change of the stored count made here, once.
class RecipientRepository : public QObject {
    Q_OBJECT
public:
    ~RecipientRepository() override = default;

    // Stale fallback.
    virtual QCoro::Task<InboxPage> fetchInboxPage(InboxCursor cursor) = 0;
    // Stale result. With wasUnread, a fresh reply that has been read lowers a stored count above 0 by one.
    virtual QCoro::Task<RecipientNotification> fetchInboxNotification(qint64 notificationId,
                                                                      bool wasUnread) = 0;
    virtual QCoro::Task<void> deleteInboxNotification(qint64 notificationId) = 0;
    // Deletes a fund's notification for the signed-in user alone.
    virtual QCoro::Task<void> deleteFundInboxNotification(FundId fundId, qint64 notificationId) = 0;

    // The stored count, 0 when absent.
    virtual qint64 readUnreadSystemNotificationCount() const = 0;
    // Stores the server's count; an ApiException leaves the count as it was and is not raised.
    virtual QCoro::Task<void> refreshUnreadSystemNotificationCount() = 0;
    virtual QCoro::Task<void> incrementUnreadSystemNotificationCount() = 0;

    // Sorted by last name (Persian order), then by recipient id.
    virtual QCoro::Task<QList<RecipientRow>> fetchNotificationRecipients(FundId fundId,
                                                                         qint64 notificationId) = 0;
    virtual QCoro::Task<RecipientNotification>
    fetchNotificationRecipient(FundId fundId, qint64 notificationId, qint64 recipientId) = 0;
    virtual QCoro::Task<void> addNotificationRecipients(FundId fundId, qint64 notificationId,
                                                        QList<qint64> recipientIds) = 0;
    // Deletes the notification for that recipient.
    virtual QCoro::Task<void> deleteNotificationRecipient(FundId fundId, qint64 notificationId,
                                                          qint64 recipientId) = 0;

signals:
    void unreadCountChanged();
};

} // namespace pelvora

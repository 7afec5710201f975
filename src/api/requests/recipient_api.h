/*
 * Declares the client-backed RecipientRepository, a QObject whose unread count is kept in the
 * preferences rather than in a field. Calls for the inbox and for recipients share the client and
 * URL builder, and watchSignOut ties the count to the session.
 */
#pragma once

#include "api/requests/recipient_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;
class Logout;
class Preferences;

class RecipientApi : public RecipientRepository {
    Q_OBJECT
public:
    RecipientApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    // Follows the sign-outs of the logout: after each, unreadCountChanged() tells the badges that the count
    // (removed with the user's choices) reads 0, and a count refresh still on its way stores nothing.
    void watchSignOut(Logout& logout);

    QCoro::Task<InboxPage> fetchInboxPage(InboxCursor cursor) override;
    QCoro::Task<RecipientNotification> fetchInboxNotification(qint64 notificationId, bool wasUnread) override;
    QCoro::Task<void> deleteInboxNotification(qint64 notificationId) override;
    QCoro::Task<void> deleteFundInboxNotification(FundId fundId, qint64 notificationId) override;

    qint64 readUnreadSystemNotificationCount() const override;
    QCoro::Task<void> refreshUnreadSystemNotificationCount() override;
    QCoro::Task<void> incrementUnreadSystemNotificationCount() override;

    QCoro::Task<QList<RecipientRow>> fetchNotificationRecipients(FundId fundId,
                                                                 qint64 notificationId) override;
    QCoro::Task<RecipientNotification> fetchNotificationRecipient(FundId fundId, qint64 notificationId,
                                                                  qint64 recipientId) override;
    QCoro::Task<void> addNotificationRecipients(FundId fundId, qint64 notificationId,
                                                QList<qint64> recipientIds) override;
    QCoro::Task<void> deleteNotificationRecipient(FundId fundId, qint64 notificationId,
                                                  qint64 recipientId) override;

private:
    // Saves the count, then emits unreadCountChanged if this object still exists. Count changes
    // should pass through here, or watchers of the signal will miss them.
    QCoro::Task<void> storeCount(qint64 count);

    // Declared ahead of urls_, whose initialiser calls through it.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    std::shared_ptr<Preferences> prefs_;
    // Number of sign-outs seen since construction. Only a difference between two readings matters,
    // and it moves only after watchSignOut has registered its clearer.
    quint64 signOuts_ = 0;
};

} // namespace pelvora

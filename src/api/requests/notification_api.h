/*
 * Declares the client-backed NotificationRepository. It holds the HTTP client, the URL builder
 * made from that client's base address and the preferences that store the list's sort order; it
 * keeps no fetched notifications itself.
 */
#pragma once

#include "api/requests/notification_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;

class NotificationApi : public NotificationRepository {
public:
    NotificationApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<NotificationPage> fetchNotificationPage(FundId fundId, NotificationFilter filter,
                                                        NotificationCursor cursor) override;
    QCoro::Task<NotificationStatistics> fetchNotificationStatistics(FundId fundId) override;
    QCoro::Task<NotificationDetails> fetchNotification(FundId fundId, qint64 notificationId) override;
    QCoro::Task<NotificationContent> fetchNotificationContent(FundId fundId, qint64 notificationId) override;
    QCoro::Task<void> createNotification(FundId fundId, std::shared_ptr<FundNotification> notification,
                                         QList<qint64> recipientIds) override;
    QCoro::Task<void> updateNotification(FundId fundId, FundNotificationData notification) override;
    QCoro::Task<void> deleteNotification(FundId fundId, qint64 notificationId) override;

    NotificationSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(NotificationSortItem order) override;

private:
    // Must stay declared before urls_: members are initialised in declaration order, and the
    // constructor reads the base address through client_, the parameter having been moved from by
    // then.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

} // namespace pelvora

#pragma once

#include "api/lists/list_use_cases.h"
#include "api/requests/notification_repository.h"
#include "api/requests/recipient_repository.h"
#include "api/rest/repository_call.h"

#include <memory>
#include <optional>

namespace pelvora {

// The use cases of a fund's notifications (over NotificationRepository) and of the inbox (over
// RecipientRepository). The notification form and content view call the repository itself.

// (fund id, filter, cursor)
using FetchNotificationPageUseCase = RepositoryCall<&NotificationRepository::fetchNotificationPage>;
using GetNotificationStatisticsUseCase = RepositoryCall<&NotificationRepository::fetchNotificationStatistics>;
// Deletes the notification for all its recipients.
using DeleteNotificationUseCase = RepositoryCall<&NotificationRepository::deleteNotification>;

// The inbox's page under the empty filter.
using FetchInboxPageUseCase = RepositoryCall<&RecipientRepository::fetchInboxPage>;

// With a fund id: deletes the fund's notification for the user alone (from the fund's list); without one,
// deletes the item from the inbox.
class DeleteReceivedNotificationUseCase {
public:
    explicit DeleteReceivedNotificationUseCase(std::shared_ptr<RecipientRepository> r)
        : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(qint64 notificationId, std::optional<FundId> fundId = std::nullopt) const {
        const auto repository = repository_;
        if (fundId) {
            auto deleting = repository->deleteFundInboxNotification(*fundId, notificationId);
            co_await std::move(deleting);
        } else {
            auto deleting = repository->deleteInboxNotification(notificationId);
            co_await std::move(deleting);
        }
    }

private:
    std::shared_ptr<RecipientRepository> repository_;
};

} // namespace pelvora

#pragma once

#include "api/lists/list_use_cases.h"
#include "api/requests/notification_repository.h"
#include "api/requests/recipient_repository.h"
#include "api/rest/repository_call.h"

#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

// The use cases of a fund's notifications (over NotificationRepository) and of the inbox and the
// recipients (over RecipientRepository).

// (fund id, filter, cursor)
using FetchNotificationPageUseCase = RepositoryCall<&NotificationRepository::fetchNotificationPage>;
using GetNotificationStatisticsUseCase = RepositoryCall<&NotificationRepository::fetchNotificationStatistics>;
// Deletes the notification for all its recipients.
using DeleteNotificationUseCase = RepositoryCall<&NotificationRepository::deleteNotification>;
// The form's details, new notification and edit; the content view's text.
using GetNotificationUseCase = RepositoryCall<&NotificationRepository::fetchNotification>;
using CreateNotificationUseCase = RepositoryCall<&NotificationRepository::createNotification>;
using UpdateNotificationUseCase = RepositoryCall<&NotificationRepository::updateNotification>;
using GetNotificationContentUseCase = RepositoryCall<&NotificationRepository::fetchNotificationContent>;

// The inbox's page under the empty filter.
using FetchInboxPageUseCase = RepositoryCall<&RecipientRepository::fetchInboxPage>;
// (notification id, was unread) One inbox item read.
using GetInboxNotificationUseCase = RepositoryCall<&RecipientRepository::fetchInboxNotification>;

// Who receives a fund's notification: the list, one delivery's details, adding and taking away.
using FetchNotificationRecipientsUseCase = RepositoryCall<&RecipientRepository::fetchNotificationRecipients>;
using GetNotificationRecipientUseCase = RepositoryCall<&RecipientRepository::fetchNotificationRecipient>;
using AddNotificationRecipientsUseCase = RepositoryCall<&RecipientRepository::addNotificationRecipients>;
using DeleteNotificationRecipientUseCase = RepositoryCall<&RecipientRepository::deleteNotificationRecipient>;

// What the recipients dialog and its details view call.
struct NotificationRecipientsUseCases {
    FetchNotificationRecipientsUseCase fetchAll;
    GetNotificationRecipientUseCase fetchOne;
    AddNotificationRecipientsUseCase add;
    DeleteNotificationRecipientUseCase remove;

    static NotificationRecipientsUseCases over(const std::shared_ptr<RecipientRepository>& recipients) {
        return {FetchNotificationRecipientsUseCase(recipients), GetNotificationRecipientUseCase(recipients),
                AddNotificationRecipientsUseCase(recipients), DeleteNotificationRecipientUseCase(recipients)};
    }
};

// The signed-in user's unread system notification count (the inbox badges): the stored count, its refresh
// from the server, one more for a pushed notification, and the notice of each change of the stored count.
class UnreadInboxCountUseCase {
public:
    explicit UnreadInboxCountUseCase(std::shared_ptr<RecipientRepository> r) : repository_(std::move(r)) {}
    qint64 read() const { return repository_->readUnreadSystemNotificationCount(); }
    QCoro::Task<void> refresh() const {
        const auto repository = repository_;
        auto refreshing = repository->refreshUnreadSystemNotificationCount();
        co_await std::move(refreshing);
    }
    QCoro::Task<void> increment() const {
        const auto repository = repository_;
        auto raising = repository->incrementUnreadSystemNotificationCount();
        co_await std::move(raising);
    }
    // Calls `onChange` after each change while `receiver` lives.
    void watch(QObject* receiver, std::function<void()> onChange) const {
        QObject::connect(repository_.get(), &RecipientRepository::unreadCountChanged, receiver,
                         std::move(onChange));
    }

private:
    std::shared_ptr<RecipientRepository> repository_;
};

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

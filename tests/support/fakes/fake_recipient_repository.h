#pragma once

#include "api/requests/recipient_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace pelvora::test {

// The recipient repository in memory: the inbox (`inbox` paged `pageSize` at a time, a later page's cursor
// carrying the next index), the stored unread count with the repository's rule (a fresh reply of an unread
// item lowers a count above 0; `inboxFromCache` answers as a cached reply, which does not), and the
// recipients of fund notifications (`recipients` by notification id). Changes are recorded; each call can be
// held or failed.
class FakeRecipientRepository : public RecipientRepository {
public:
    QList<std::shared_ptr<InboxItem>> inbox;
    int pageSize = 20;
    std::optional<ApiException> pageError; // its `cached` may hold an InboxPage
    int pageCalls = 0;
    std::shared_ptr<Pending<bool>> holdPage;       // every page
    std::shared_ptr<Pending<bool>> holdLaterPages; // the pages after the first
    QMap<qint64, RecipientNotification> deliveries;
    bool inboxFromCache = false;
    std::optional<ApiException> deliveryError;
    std::shared_ptr<Pending<bool>> holdDelivery;
    std::optional<qint64> storedCount;
    QList<qint64> deletedInbox;
    QList<std::pair<qint64, qint64>> deletedFund; // (fund id, notification id)
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;
    QMap<qint64, QList<RecipientRow>> recipients;
    std::optional<ApiException> recipientsError;
    std::shared_ptr<Pending<bool>> holdRecipients;
    int recipientsCalls = 0;
    QList<QList<qint64>> added;
    std::optional<ApiException> addError;
    QList<qint64> removed;
    std::optional<ApiException> removeError;
    std::shared_ptr<Pending<bool>> holdRemove;

    QCoro::Task<InboxPage> fetchInboxPage(InboxCursor cursor) override {
        ++pageCalls;
        if (holdPage) {
            auto waiting = holdPage->wait();
            co_await std::move(waiting);
        }
        const Json& position = cursor.positions[0];
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        if (holdLaterPages && from > 0) {
            auto waiting = holdLaterPages->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        InboxPage page;
        page.items = inbox.mid(from, pageSize);
        if (from + pageSize < inbox.size()) {
            InboxCursor next = cursor;
            next.positions[0] = Json{{"index", from + pageSize}};
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<RecipientNotification> fetchInboxNotification(qint64 notificationId,
                                                              bool wasUnread) override {
        if (holdDelivery) {
            auto waiting = holdDelivery->wait();
            co_await std::move(waiting);
        }
        if (deliveryError)
            throw *deliveryError;
        RecipientNotification delivery = deliveries.value(notificationId);
        if (!inboxFromCache && wasUnread && storedCount && *storedCount > 0) {
            storedCount = *storedCount - 1;
            emit unreadCountChanged();
        }
        co_return delivery;
    }
    QCoro::Task<void> deleteInboxNotification(qint64 notificationId) override {
        deletedInbox << notificationId;
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
    }
    QCoro::Task<void> deleteFundInboxNotification(FundId fundId, qint64 notificationId) override {
        deletedFund.append({fundId.value(), notificationId});
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
    }
    qint64 readUnreadSystemNotificationCount() const override { return storedCount.value_or(0); }
    QCoro::Task<void> refreshUnreadSystemNotificationCount() override { co_return; }
    QCoro::Task<void> incrementUnreadSystemNotificationCount() override {
        storedCount = storedCount.value_or(0) + 1;
        emit unreadCountChanged();
        co_return;
    }
    QCoro::Task<QList<RecipientRow>> fetchNotificationRecipients(FundId, qint64 notificationId) override {
        ++recipientsCalls;
        if (holdRecipients) {
            auto waiting = holdRecipients->wait();
            co_await std::move(waiting);
        }
        if (recipientsError)
            throw *recipientsError;
        co_return recipients.value(notificationId);
    }
    QCoro::Task<RecipientNotification> fetchNotificationRecipient(FundId, qint64 notificationId,
                                                                  qint64 recipientId) override {
        RecipientNotification delivery;
        delivery.notificationID = notificationId;
        delivery.recipientID = recipientId;
        co_return delivery;
    }
    QCoro::Task<void> addNotificationRecipients(FundId, qint64, QList<qint64> recipientIds) override {
        if (addError)
            throw *addError;
        added << recipientIds;
        co_return;
    }
    QCoro::Task<void> deleteNotificationRecipient(FundId, qint64, qint64 recipientId) override {
        removed << recipientId;
        if (holdRemove) {
            auto waiting = holdRemove->wait();
            co_await std::move(waiting);
        }
        if (removeError)
            throw *removeError;
    }
};

} // namespace pelvora::test

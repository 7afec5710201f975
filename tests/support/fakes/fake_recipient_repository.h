#pragma once

#include "api/requests/recipient_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace pelvora::test {

// The recipient repository in memory: the inbox (`inbox` paged `pageSize` at a time, the later pages also
// waiting for `laterPages`), the stored unread count with the repository's rule (a fresh reply of an unread
// item lowers a count above 0; `inboxFromCache` answers as a cached reply, which does not), and the
// recipients of fund notifications (`recipients` by notification id). The additions that pass their gate
// are kept in `added`; the two inbox deletes share the gate of `remove`. Each call records, can be held and
// can fail (its FakeCall).
class FakeRecipientRepository : public RecipientRepository {
public:
    QList<std::shared_ptr<InboxItem>> inbox;
    int pageSize = 20;
    QMap<qint64, RecipientNotification> deliveries;
    bool inboxFromCache = false;
    std::optional<qint64> storedCount;
    QMap<qint64, QList<RecipientRow>> recipients;
    QList<QList<qint64>> added;
    struct DeliveryCall {
        qint64 notificationId = 0;
        bool wasUnread = false;
    };
    using Ids = std::pair<qint64, qint64>; // (fund or notification id, notification or recipient id)

    FakeGate laterPages; // the inbox pages after the first; a page error's `cached` may hold an InboxPage
    FakeCall<InboxPage, InboxCursor> fetchPage;
    FakeCall<RecipientNotification, DeliveryCall> fetchDelivery{[this](DeliveryCall& c) {
        if (!inboxFromCache && c.wasUnread && storedCount && *storedCount > 0) {
            storedCount = *storedCount - 1;
            emit unreadCountChanged();
        }
        return deliveries.value(c.notificationId);
    }};
    FakeCall<void, qint64> remove;
    FakeCall<void, Ids> removeFromFund{remove}; // (fund id, notification id)
    FakeCall<void> refreshUnread;
    FakeCall<void> incrementUnread{[this](std::monostate&) {
        storedCount = storedCount.value_or(0) + 1;
        emit unreadCountChanged();
    }};
    FakeCall<QList<RecipientRow>, qint64> fetchRecipients{
        [this](qint64& id) { return recipients.value(id); }};
    FakeCall<RecipientNotification, Ids> fetchRecipient{[](Ids& ids) {
        RecipientNotification delivery;
        delivery.notificationID = ids.first;
        delivery.recipientID = ids.second;
        return delivery;
    }};
    FakeCall<void, QList<qint64>> addRecipients{[this](QList<qint64>& ids) { added << ids; }};
    FakeCall<void, qint64> removeRecipient;

    FakeRecipientRepository() {
        fetchPage.answerLater = [this](InboxCursor& cursor) { return laterPageWaits(cursor); };
    }

    QCoro::Task<InboxPage> fetchInboxPage(InboxCursor cursor) override { return fetchPage(cursor); }
    QCoro::Task<RecipientNotification> fetchInboxNotification(qint64 notificationId,
                                                              bool wasUnread) override {
        return fetchDelivery({notificationId, wasUnread});
    }
    QCoro::Task<void> deleteInboxNotification(qint64 notificationId) override {
        return remove(notificationId);
    }
    QCoro::Task<void> deleteFundInboxNotification(FundId fundId, qint64 notificationId) override {
        return removeFromFund({fundId.value(), notificationId});
    }
    qint64 readUnreadSystemNotificationCount() const override { return storedCount.value_or(0); }
    QCoro::Task<void> refreshUnreadSystemNotificationCount() override { return refreshUnread(); }
    QCoro::Task<void> incrementUnreadSystemNotificationCount() override { return incrementUnread(); }
    QCoro::Task<QList<RecipientRow>> fetchNotificationRecipients(FundId, qint64 notificationId) override {
        return fetchRecipients(notificationId);
    }
    QCoro::Task<RecipientNotification> fetchNotificationRecipient(FundId, qint64 notificationId,
                                                                  qint64 recipientId) override {
        return fetchRecipient({notificationId, recipientId});
    }
    QCoro::Task<void> addNotificationRecipients(FundId, qint64, QList<qint64> recipientIds) override {
        return addRecipients(recipientIds);
    }
    QCoro::Task<void> deleteNotificationRecipient(FundId, qint64, qint64 recipientId) override {
        return removeRecipient(recipientId);
    }

private:
    QCoro::Task<InboxPage> laterPageWaits(InboxCursor cursor) {
        if (fakeCursorIndex(cursor) > 0) {
            auto passing = laterPages.pass();
            co_await std::move(passing);
        }
        co_return fakePage<InboxPage>(inbox, cursor, pageSize, [](const auto&) { return true; });
    }
};

} // namespace pelvora::test

#pragma once

#include "api/requests/notification_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace pelvora::test {

// The fund-notification repository in memory, shared by the screens' tests. `rows` are paged in their order
// (the test puts them in the order of the sort it checks), `pageSize` at a time (the later ones also wait
// for `laterPages`), filtered by notificationMatchesFilter. `details` and `contents` answer by id (a missing
// detail fails with 404); `contentFromCache` answers a content as a cached reply (stale). The creates and
// updates that pass the `saving` gate are kept in `created` and `updated`. Each call records, can be held and
// can fail (its FakeCall).
class FakeNotificationRepository
    : public StoredSortOrder<NotificationRepository, NotificationSortItem, NotificationSortItem::newest> {
public:
    QList<std::shared_ptr<NotificationListItem>> rows;
    int pageSize = 20;
    NotificationStatistics statistics;
    QMap<qint64, NotificationDetails> details; // a fetch error's `cached` may hold NotificationDetails
    QMap<qint64, NotificationContent> contents;
    bool contentFromCache = false;
    using PageCall = FakePageCall<NotificationFilter, NotificationCursor>;
    struct CreateCall {
        FundNotificationData notification;
        QList<qint64> recipientIds;
    };
    QList<CreateCall> created;
    qint64 createdId = 700;
    QList<FundNotificationData> updated;

    FakeGate laterPages; // the pages after the first
    FakeCall<NotificationPage, PageCall> fetchPage;
    FakeCall<NotificationStatistics> fetchStatistics{[this](std::monostate&) { return statistics; }};
    FakeCall<NotificationDetails, qint64> fetch{fakeLookup(details, QStringLiteral("اطلاعیه یافت نشد."))};
    FakeCall<NotificationContent, qint64> fetchContent{[this](qint64& id) {
        NotificationContent content = contents.value(id);
        content.stale = contentFromCache;
        return content;
    }};
    FakeGate saving; // creates and updates
    FakeCall<void, std::pair<std::shared_ptr<FundNotification>, QList<qint64>>> create{
        saving, [this](auto& c) {
            c.first->id = createdId;
            created.append({*c.first, c.second});
        }};
    FakeCall<void, FundNotificationData> update{saving,
                                                [this](FundNotificationData& n) { updated.append(n); }};
    FakeCall<void, qint64> remove;

    FakeNotificationRepository() {
        fetchPage.answerLater = [this](PageCall& c) { return laterPageWaits(c); };
    }

    QCoro::Task<NotificationPage> fetchNotificationPage(FundId, NotificationFilter filter,
                                                        NotificationCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<NotificationStatistics> fetchNotificationStatistics(FundId) override {
        return fetchStatistics();
    }
    QCoro::Task<NotificationDetails> fetchNotification(FundId, qint64 notificationId) override {
        return fetch(notificationId);
    }
    QCoro::Task<NotificationContent> fetchNotificationContent(FundId, qint64 notificationId) override {
        return fetchContent(notificationId);
    }
    QCoro::Task<void> createNotification(FundId, std::shared_ptr<FundNotification> notification,
                                         QList<qint64> recipientIds) override {
        return create({notification, recipientIds});
    }
    QCoro::Task<void> updateNotification(FundId, FundNotificationData notification) override {
        return update(notification);
    }
    QCoro::Task<void> deleteNotification(FundId, qint64 notificationId) override {
        return remove(notificationId);
    }

private:
    QCoro::Task<NotificationPage> laterPageWaits(PageCall c) {
        if (fakeCursorIndex(c.cursor) > 0) {
            auto passing = laterPages.pass();
            co_await std::move(passing);
        }
        co_return fakePage<NotificationPage>(rows, c.cursor, pageSize, [&c](const auto& row) {
            return notificationMatchesFilter(*row, c.filter);
        });
    }
};

} // namespace pelvora::test

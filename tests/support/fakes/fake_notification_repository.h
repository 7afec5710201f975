#pragma once

#include "api/requests/notification_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace pelvora::test {

// The fund-notification repository in memory, shared by the screens' tests. `rows` are paged in their order
// (the test puts them in the order of the sort it checks), `pageSize` at a time (the later ones can be held),
// filtered by notificationMatchesFilter; a later page's cursor carries the next index. `details` and
// `contents` answer by id; a `cachedContent` answers as a cached reply (stale). Creates, updates and deletes
// are recorded; each call can be held or failed.
class FakeNotificationRepository : public NotificationRepository {
public:
    QList<std::shared_ptr<NotificationListItem>> rows;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    std::shared_ptr<Pending<bool>> holdLaterPages; // the pages after the first
    QList<NotificationFilter> pageFilters;
    QList<NotificationCursor> pageCursors;
    NotificationStatistics statistics;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    QMap<qint64, NotificationDetails> details;
    std::optional<ApiException> detailsError; // its `cached` may hold NotificationDetails
    std::shared_ptr<Pending<bool>> holdDetails;
    int detailsCalls = 0;
    QMap<qint64, NotificationContent> contents;
    bool contentFromCache = false;
    std::optional<ApiException> contentError;
    std::shared_ptr<Pending<bool>> holdContent;
    int contentCalls = 0;
    struct CreateCall {
        FundNotificationData notification;
        QList<qint64> recipientIds;
    };
    QList<CreateCall> created;
    qint64 createdId = 700;
    QList<FundNotificationData> updated;
    std::optional<ApiException> saveError;
    std::shared_ptr<Pending<bool>> holdSave;
    QList<qint64> deleted;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;
    NotificationSortItem storedSort = NotificationSortItem::newest;

    QCoro::Task<NotificationPage> fetchNotificationPage(FundId, NotificationFilter filter,
                                                        NotificationCursor cursor) override {
        pageFilters << filter;
        pageCursors << cursor;
        if (holdLaterPages && cursor.positions[0].contains("index")) {
            auto waiting = holdLaterPages->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        QList<std::shared_ptr<NotificationListItem>> matching;
        for (const auto& row : rows)
            if (notificationMatchesFilter(*row, filter))
                matching << row;
        const Json& position = cursor.positions[0];
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        NotificationPage page;
        page.items = matching.mid(from, pageSize);
        if (from + pageSize < matching.size()) {
            NotificationCursor next = cursor;
            next.positions[0] = Json{{"index", from + pageSize}};
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<NotificationStatistics> fetchNotificationStatistics(FundId) override {
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        co_return statistics;
    }
    QCoro::Task<NotificationDetails> fetchNotification(FundId, qint64 notificationId) override {
        ++detailsCalls;
        if (holdDetails) {
            auto waiting = holdDetails->wait();
            co_await std::move(waiting);
        }
        if (detailsError)
            throw *detailsError;
        if (!details.contains(notificationId))
            throw ApiException(404, QStringLiteral("اطلاعیه یافت نشد."));
        co_return details.value(notificationId);
    }
    QCoro::Task<NotificationContent> fetchNotificationContent(FundId, qint64 notificationId) override {
        ++contentCalls;
        if (holdContent) {
            auto waiting = holdContent->wait();
            co_await std::move(waiting);
        }
        if (contentError)
            throw *contentError;
        NotificationContent content = contents.value(notificationId);
        content.stale = contentFromCache;
        co_return content;
    }
    QCoro::Task<void> createNotification(FundId, std::shared_ptr<FundNotification> notification,
                                         QList<qint64> recipientIds) override {
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        notification->id = createdId;
        created.append({*notification, std::move(recipientIds)});
    }
    QCoro::Task<void> updateNotification(FundId, FundNotificationData notification) override {
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        updated.append(std::move(notification));
    }
    QCoro::Task<void> deleteNotification(FundId, qint64 notificationId) override {
        deleted.append(notificationId);
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
    }

    NotificationSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(NotificationSortItem order) override {
        storedSort = order;
        co_return;
    }
};

} // namespace pelvora::test

/*
 * Carries out a fund's notification calls as HTTP requests under the path fund/<id>/notification
 * and turns the replies into model types. Reads run through staleFallback, whose ApiException may
 * carry a cached value; only the content read catches it and answers with that value marked stale,
 * while the others let it reach the caller. Of the writes, creation alone looks at the reply, to
 * take the new id from it. The sort order goes through lists_ instead of the client.
 */
#include "api/requests/notification_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

// Root for the paths below, which append to it: fund 7 gives fund/7/notification, and the text of
// its notification 12 is fund/7/notification/12/content.
ApiPath notificationsPath(FundId fundId) {
    return ApiPath("fund") / fundId / "notification";
}

NotificationContent readContent(const Json& body) {
    return parseNotificationContent(requiredObject(replyData(body), "notification"));
}

} // namespace

NotificationApi::NotificationApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), lists_(std::move(prefs)) {}

QCoro::Task<NotificationPage> NotificationApi::fetchNotificationPage(FundId fundId, NotificationFilter filter,
                                                                     NotificationCursor cursor) {
    auto request = client_->get(urls_.listUrl(notificationsPath(fundId), toJson(filter), toJson(cursor)));
    auto read = staleFallback<NotificationPage>(std::move(request), parseNotificationPage);
    co_return co_await std::move(read);
}

QCoro::Task<NotificationStatistics> NotificationApi::fetchNotificationStatistics(FundId fundId) {
    auto request = client_->get(urls_.url(notificationsPath(fundId) / "statistics"));
    auto read = staleFallback<NotificationStatistics>(
        std::move(request), readReplyObject("statistics", parseNotificationStatistics));
    co_return co_await std::move(read);
}

QCoro::Task<NotificationDetails> NotificationApi::fetchNotification(FundId fundId, qint64 notificationId) {
    auto request = client_->get(urls_.url(notificationsPath(fundId) / notificationId));
    auto read = staleFallback<NotificationDetails>(std::move(request),
                                                   readReplyObject("notification", parseNotificationDetails));
    co_return co_await std::move(read);
}

QCoro::Task<NotificationContent> NotificationApi::fetchNotificationContent(FundId fundId,
                                                                           qint64 notificationId) {
    auto request = client_->get(urls_.url(notificationsPath(fundId) / notificationId / "content"));
    auto read = staleFallback<NotificationContent>(std::move(request), readContent);
    // Filled either from the fresh reply or from the cache, so that both routes meet at the final
    // co_return.
    std::optional<NotificationContent> content;
    try {
        content = co_await std::move(read);
    } catch (ApiException& e) {
        // any_cast matches the exact type, so this must name the same type as the staleFallback
        // call above. The pointer form gives null when the exception holds no such value, and the
        // bare throw then passes on the original exception.
        NotificationContent* cached = std::any_cast<NotificationContent>(&e.cached);
        if (!cached)
            throw;
        content = std::move(*cached);
        content->stale = true;
    }
    co_return std::move(*content);
}

QCoro::Task<void> NotificationApi::createNotification(FundId fundId,
                                                      std::shared_ptr<FundNotification> notification,
                                                      QList<qint64> recipientIds) {
    // Works on a copy of the data part, so zeroing the id for the request leaves the caller's
    // object untouched while the reply is awaited.
    FundNotificationData fields = *notification;
    fields.id = 0;
    Json out = toJson(fields);
    // An empty list leaves the key out altogether rather than sending an empty array; that absence
    // is what addresses every member.
    if (!recipientIds.isEmpty())
        out["recipientIDs"] = idListJson(recipientIds);
    out["push"] = true;
    auto creating =
        client_->post(urls_.url(notificationsPath(fundId)), requestBody("notification", std::move(out)));
    const ApiResponse response = co_await std::move(creating);
    const Json body = parseReplyBody(response.body);
    // Written last, after the reply has been read: a failed request leaves the caller's id as it
    // was. The shared_ptr parameter keeps the notification alive across the wait.
    notification->id = required<qint64>(requiredObject(replyData(body), "notification"), "id");
}

QCoro::Task<void> NotificationApi::updateNotification(FundId fundId, FundNotificationData notification) {
    auto updating = client_->put(urls_.url(notificationsPath(fundId) / notification.id),
                                 requestBody("notification", toJson(notification)));
    co_await std::move(updating);
}

QCoro::Task<void> NotificationApi::deleteNotification(FundId fundId, qint64 notificationId) {
    auto deleting = client_->deleteResource(urls_.url(notificationsPath(fundId) / notificationId));
    co_await std::move(deleting);
}

NotificationSortItem NotificationApi::readSortOrder() const {
    return lists_.readSortOrder<FundNotificationList>();
}

QCoro::Task<void> NotificationApi::saveSortOrder(NotificationSortItem order) {
    return lists_.saveSortOrder<FundNotificationList>(order);
}

} // namespace pelvora

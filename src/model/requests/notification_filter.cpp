/*
 * Carries a notification list query between its typed form and JSON: the filter, the first cursor
 * and the returned page. The same date range can also be tested against a row held locally.
 */
#include "model/requests/notification_filter.h"

#include "core/l10n/date_text.h"
#include "model/lists/list_descriptors.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

Json toJson(const NotificationFilter& filter) {
    Json o = Json::object();
    if (filter.createdAt)
        o["createdAt"] = rangeJson(filter.createdAt->from, filter.createdAt->to,
                                   [](const JalaliDate& d) { return jalaliToJson(d); });
    return o;
}

bool notificationMatchesFilter(const FundNotificationData& row, const NotificationFilter& filter) {
    // Without a range every row matches; the row's read state plays no part.
    return !filter.createdAt || isDateInRange(filter.createdAt->from, filter.createdAt->to, row.createdAt);
}

NotificationCursor firstNotificationCursor(NotificationSortItem sort) {
    return firstCursorOf<NotificationCursor>(sortChoice<FundNotificationList>(sort));
}

NotificationPage parseNotificationPage(const Json& body) {
    // The rows and cursor sit under "data", and a body without that object is refused.
    return parseListPage<std::shared_ptr<NotificationListItem>, NotificationCursor>(
        requiredObject(body, "data"), parseNotificationListItem, parseListCursor<NotificationCursorKeys>);
}

} // namespace pelvora

#pragma once

#include "core/base/json_kit.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_page.h"
#include "model/lists/list_sort_items.h"
#include "model/requests/fund_notification.h"
#include "model/requests/request_filter.h"

#include <array>
#include <memory>
#include <optional>

namespace pelvora {

// The filter of a fund's notification list.
struct NotificationFilter {
    std::optional<CreatedAtRange> createdAt;
};

// {"createdAt": [from, to]} (open ends null) when the range is set; {} otherwise.
Json toJson(const NotificationFilter& filter);
bool notificationMatchesFilter(const FundNotificationData& row, const NotificationFilter& filter);

struct NotificationCursorKeys {
    static constexpr std::array<const char*, 1> keys{"id"};
    static constexpr bool alwaysWriteSingleKey = false;
};
using NotificationCursor = ListCursor<NotificationCursorKeys>;

// {"id":{}}, descending for `newest`.
NotificationCursor firstNotificationCursor(NotificationSortItem sort);

using NotificationPage = ListPage<std::shared_ptr<NotificationListItem>, NotificationCursor>;
NotificationPage parseNotificationPage(const Json& body);

} // namespace pelvora

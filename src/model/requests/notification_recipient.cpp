/*
 * Reads notification deliveries in three forms: a single delivery with its names, an inbox item,
 * and the recipient rows of one notification. The first two share parseNotificationRecipientData
 * for the delivery keys and add their nested records around it. An inbox item can also be built
 * from a push, which carries a notification but no delivery.
 */
#include "model/requests/notification_recipient.h"

#include "core/l10n/validators.h"
#include "model/common/record_json.h"

#include <algorithm>

namespace pelvora {

NotificationRecipientData parseNotificationRecipientData(const Json& o) {
    NotificationRecipientData r;
    r.notificationID = optional<qint64>(o, "notificationID").value_or(0);
    r.recipientID = optional<qint64>(o, "recipientID").value_or(0);
    r.readAt = optionalApiDate(o, "readAt");
    r.createdAt = optionalApiDate(o, "createdAt");
    r.deletedAt = optionalApiDate(o, "deletedAt");
    r.deletedBy = optional<qint64>(o, "deletedBy");
    (void)optional<qint64>(o, "createdBy"); // checked, not kept
    return r;
}

RecipientNotification parseRecipientNotification(const Json& object) {
    RecipientNotification r;
    auto creator = optionalRecord(object, "creator", parseUserName);
    auto deleter = optionalRecord(object, "deleter", parseUserName);
    auto notification = optionalRecord(object, "notification", parseFundNotification);
    static_cast<NotificationRecipientData&>(r) = parseNotificationRecipientData(object);
    r.creator = std::move(creator);
    r.deleter = std::move(deleter);
    // The optional wraps a shared pointer, so it is unwrapped here; without the key the member
    // stays null.
    if (notification)
        r.notification = std::move(*notification);
    return r;
}

std::shared_ptr<InboxItem> parseInboxItem(const Json& object) {
    // Required, unlike in parseRecipientNotification, because holders of an InboxItem may use its
    // notification without a null test.
    auto notification = requiredRecord(object, "notification", parseFundNotification);
    auto item = std::make_shared<InboxItem>(parseNotificationRecipientData(object));
    item->notification = std::move(notification);
    return item;
}

std::shared_ptr<InboxItem> inboxItemFromPush(const Json& fundNotification) {
    auto item = std::make_shared<InboxItem>();
    item->notification = parseFundNotification(fundNotification);
    // Copied from the notification because no delivery keys were read. With recipientID left at 0,
    // a pushed item (15, 0) and a delivery (15, 8) are different items to sameInboxItem.
    item->notificationID = item->notification->id;
    return item;
}

bool sameInboxItem(const NotificationRecipientData& a, const NotificationRecipientData& b) {
    return a.notificationID == b.notificationID && a.recipientID == b.recipientID;
}

Json toJson(const InboxFilter&) {
    return Json::object();
}

InboxCursor firstInboxCursor() {
    return InboxCursor::first("notificationID", true);
}

InboxPage parseInboxPage(const Json& body) {
    return parseListPage<std::shared_ptr<InboxItem>, InboxCursor>(
        requiredObject(body, "data"), parseInboxItem, parseListCursor<InboxCursorKeys>);
}

QList<RecipientRow> parseRecipientRows(const Json& data) {
    QList<RecipientRow> rows;
    if (const auto list = optional<Json>(data, "recipients"))
        rows = recordList(*list, "recipients", parseRecipientRow);
    // The id decides only between equal last names, so the order does not depend on how the server
    // listed them: recipients 9 and 4 with the same last name come out as 4, 9.
    std::stable_sort(rows.begin(), rows.end(), [](const RecipientRow& a, const RecipientRow& b) {
        const int byName = comparePersianText(a.lastName, b.lastName);
        return byName != 0 ? byName < 0 : a.recipientID < b.recipientID;
    });
    return rows;
}

} // namespace pelvora

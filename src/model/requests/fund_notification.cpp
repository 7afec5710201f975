/*
 * Builds notifications from form values or from JSON, writes them back, and decides row identity
 * and unread state. parseFundNotificationData reads the common fields, and the parsers for list
 * rows and details add their own parts on top. An id of 0 stands for a notification that has none
 * yet, which both toJson and sameNotificationRow depend on.
 */
#include "model/requests/fund_notification.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"
#include "model/requests/request_words.h"

namespace pelvora {

bool FundNotification::isImportant() const {
    return sameServerWord(priority, notificationpriority::high);
}

std::shared_ptr<FundNotification> makeFundNotification(const QString& content, qint64 id,
                                                       const QString& priority, const QString& title,
                                                       std::optional<JalaliDate> createdAt) {
    FundNotificationData data;
    data.id = id;
    data.title = title;
    data.content = content;
    data.priority = priority;
    // Without a date the empty Jalali date is stored, not the current time.
    data.createdAt = createdAt.value_or(emptyJalaliDate());
    return std::make_shared<FundNotification>(data);
}

FundNotificationData parseFundNotificationData(const Json& o) {
    FundNotificationData n;
    n.id = optional<qint64>(o, "id").value_or(0);
    n.title = required<QString>(o, "title");
    n.content = required<QString>(o, "content");
    n.priority = optional<QString>(o, "priority").value_or(QString());
    n.createdAt = requiredApiDate(o, "createdAt");
    n.createdBy = optional<qint64>(o, "createdBy");
    n.updatedAt = optionalApiDate(o, "updatedAt");
    n.updatedBy = optional<qint64>(o, "updatedBy");
    return n;
}

std::shared_ptr<FundNotification> parseFundNotification(const Json& object) {
    return std::make_shared<FundNotification>(parseFundNotificationData(object));
}

NotificationReadState parseNotificationReadState(const Json& object) {
    return {optionalApiDate(object, "readAt")};
}

std::shared_ptr<NotificationListItem> parseNotificationListItem(const Json& object) {
    // An absent recipient stays distinct from one without a read time, and isNotificationUnread
    // treats the two differently.
    auto recipient = optionalRecord(object, "recipient", parseNotificationReadState);
    auto row = std::make_shared<NotificationListItem>(parseFundNotificationData(object));
    row->recipient = std::move(recipient);
    return row;
}

NotificationDetails parseNotificationDetails(const Json& object) {
    NotificationDetails d;
    auto creator = optionalRecord(object, "creator", parseUserName);
    auto updater = optionalRecord(object, "updater", parseUserName);
    // Assigns only the base part of the details, so the common fields are filled by the shared
    // parser and the creator and updater are set separately.
    static_cast<FundNotificationData&>(d) = parseFundNotificationData(object);
    d.creator = std::move(creator);
    d.updater = std::move(updater);
    return d;
}

NotificationContent parseNotificationContent(const Json& object) {
    return {required<QString>(object, "content"),
            optionalRecord(object, "recipient", parseNotificationReadState), false};
}

NotificationStatistics parseNotificationStatistics(const Json& object) {
    return {required<qint64>(object, "unreadCount")};
}

Json toJson(const FundNotificationData& n) {
    Json o = Json::object();
    // The id is left out while it is 0. Dates and the ids of the creator and updater are not
    // written at all.
    if (n.id != 0)
        o["id"] = n.id;
    o["title"] = n.title;
    o["content"] = n.content;
    o["priority"] = n.priority;
    return o;
}

bool sameNotificationRow(const FundNotificationData& a, const FundNotificationData& b) {
    // Rows without an id cannot be told apart by it, so they match only when both references are
    // the same object; two separate rows with id 0 are different.
    if (a.id == 0 || b.id == 0)
        return &a == &b;
    return a.id == b.id;
}

bool isNotificationUnread(const NotificationListItem& row, bool viewerSeesAll) {
    // With no recipient record the viewer decides: unread for an ordinary viewer, read for one who
    // sees all. Once a record exists, only its read time counts.
    if (!row.recipient)
        return !viewerSeesAll;
    return !row.recipient->readAt;
}

} // namespace pelvora

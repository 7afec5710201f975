#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/person_name.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_page.h"
#include "model/requests/fund_notification.h"
#include "model/requests/recipient_row.h"

#include <QList>
#include <QObject>

#include <array>
#include <memory>
#include <optional>

namespace pelvora {

// The delivery of one notification to one recipient (a user).
struct NotificationRecipientData {
    qint64 notificationID = 0;
    qint64 recipientID = 0;
    std::optional<JalaliDate> readAt;
    std::optional<JalaliDate> createdAt;
    std::optional<JalaliDate> deletedAt;
    std::optional<qint64> deletedBy;
};

// A delivery. Observable: the holder that sets readAt calls notifyChanged(). Held by shared_ptr.
class NotificationRecipient : public QObject, public NotificationRecipientData {
    Q_OBJECT
public:
    NotificationRecipient() = default;
    explicit NotificationRecipient(const NotificationRecipientData& data) : NotificationRecipientData(data) {}
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

// One delivery as its GET returns it: the names of its creator and deleter, and its notification.
struct RecipientNotification : NotificationRecipientData {
    std::optional<UserName> creator;
    std::optional<UserName> deleter;
    std::shared_ptr<FundNotification> notification; // null when missing
};

// One item of the signed-in user's inbox: unread while readAt is absent. Equal to another item with the same
// notificationID and recipientID (sameInboxItem).
class InboxItem : public NotificationRecipient {
    Q_OBJECT
public:
    using NotificationRecipient::NotificationRecipient;
    std::shared_ptr<FundNotification> notification; // never null
};

// A "createdBy" key, when present, must hold an integer; it is not kept.
NotificationRecipientData parseNotificationRecipientData(const Json& object);
// "creator", "deleter", "notification", then the delivery keys.
RecipientNotification parseRecipientNotification(const Json& object);
// "notification" (required), then the delivery keys.
std::shared_ptr<InboxItem> parseInboxItem(const Json& object);
// The item of a pushed notification: its id as notificationID, recipientID 0, no dates.
std::shared_ptr<InboxItem> inboxItemFromPush(const Json& fundNotification);

bool sameInboxItem(const NotificationRecipientData& a, const NotificationRecipientData& b);

// The inbox has no filter fields: its JSON is {}.
struct InboxFilter {};
Json toJson(const InboxFilter& filter);

struct InboxCursorKeys {
    static constexpr std::array<const char*, 2> keys{"notificationID", "recipientID"};
    static constexpr bool alwaysWriteSingleKey = false;
};
using InboxCursor = ListCursor<InboxCursorKeys>;
// {"notificationID":{},"desc":true}: newest first.
InboxCursor firstInboxCursor();

using InboxPage = ListPage<std::shared_ptr<InboxItem>, InboxCursor>;
InboxPage parseInboxPage(const Json& body);

// The recipients of a notification from "recipients" (missing or null: none), sorted by last name in Persian
// order, equal last names by recipientID.
QList<RecipientRow> parseRecipientRows(const Json& data);

} // namespace pelvora

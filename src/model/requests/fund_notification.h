#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/person_name.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace pelvora {

// The fields of a fund's notification (announcement), copyable.
struct FundNotificationData {
    qint64 id = 0;
    QString title;
    QString content;
    QString priority; // "بالا" (important) or "متوسط"; "" when missing
    JalaliDate createdAt;
    std::optional<qint64> createdBy;
    std::optional<JalaliDate> updatedAt;
    std::optional<qint64> updatedBy;
};

// The signed-in user's delivery of a notification: not read while readAt is absent.
struct NotificationReadState {
    std::optional<JalaliDate> readAt;
};

// A notification. Observable: a holder that changes it in place (its read state) calls notifyChanged().
// Held by shared_ptr.
class FundNotification : public QObject, public FundNotificationData {
    Q_OBJECT
public:
    FundNotification() = default;
    explicit FundNotification(const FundNotificationData& data) : FundNotificationData(data) {}

    bool isImportant() const;
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

// A row of a fund's notification list, with the signed-in user's delivery when there is one. Rows are equal
// by id (sameNotificationRow).
class NotificationListItem : public FundNotification {
    Q_OBJECT
public:
    using FundNotification::FundNotification;
    std::optional<NotificationReadState> recipient;
};

// One notification as its GET returns it, with the names of its creator and updater.
struct NotificationDetails : FundNotificationData {
    std::optional<UserName> creator;
    std::optional<UserName> updater;
};

// A notification's text as its recipient reads it.
struct NotificationContent {
    QString content;
    std::optional<NotificationReadState> recipient;
    bool stale = false; // local: read from the cache, so the server recorded no read
};

// The number of the fund's notifications that the signed-in user has not read.
struct NotificationStatistics {
    qint64 unreadCount = 0;
};

// makeFundNotification(content, id, priority, title): createdAt empty unless given; no audit users.
std::shared_ptr<FundNotification> makeFundNotification(const QString& content, qint64 id,
                                                       const QString& priority, const QString& title,
                                                       std::optional<JalaliDate> createdAt = std::nullopt);

// "title", "content" and "createdAt" are required.
FundNotificationData parseFundNotificationData(const Json& object);
std::shared_ptr<FundNotification> parseFundNotification(const Json& object);
// "recipient", then the notification keys.
std::shared_ptr<NotificationListItem> parseNotificationListItem(const Json& object);
NotificationReadState parseNotificationReadState(const Json& object);
// "creator", "updater", then the notification keys.
NotificationDetails parseNotificationDetails(const Json& object);
NotificationContent parseNotificationContent(const Json& object);
NotificationStatistics parseNotificationStatistics(const Json& object);

// "id" only when not 0, then "title", "content", "priority".
Json toJson(const FundNotificationData& notification);

bool sameNotificationRow(const FundNotificationData& a, const FundNotificationData& b);

// Whether the signed-in user has an unread delivery of the row. viewerSeesAll: the member may read the
// fund's notifications, so a row without a delivery was not sent to them.
bool isNotificationUnread(const NotificationListItem& row, bool viewerSeesAll);

} // namespace pelvora

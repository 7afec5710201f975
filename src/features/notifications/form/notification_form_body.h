#pragma once

#include "model/members/member_brief.h"
#include "model/requests/fund_notification.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace pelvora {

// What the notification form holds.
struct NotificationFormInput {
    QString title;
    QString content;
    bool important = false;
};

// The notification of the form: trimmed title and text, "بالا" when important else "متوسط", the given id.
FundNotificationData notificationOfForm(const NotificationFormInput& input, qint64 id);

// The recipients a new notification is sent to: none (so the server sends it to every member) when every
// listed member was chosen, else the user ids of the chosen members in their order; and whether the signed-in
// user is among them.
struct NotificationRecipientChoice {
    QList<qint64> recipientIds;
    bool userAmong = false;
    friend bool operator==(const NotificationRecipientChoice&, const NotificationRecipientChoice&) = default;
};
NotificationRecipientChoice recipientChoiceOf(const QList<MemberBrief>& chosen, bool allChosen,
                                              qint64 userId);

// Whether an edit changes the row: title, text or priority differ from the row's.
bool notificationEditChanges(const FundNotificationData& row, const FundNotificationData& edited);

// The row a created notification is shown as: its id and texts, created now, with an unread delivery when the
// signed-in user receives it.
std::shared_ptr<NotificationListItem> newNotificationRow(const FundNotificationData& saved, bool userAmong,
                                                         const JalaliDate& now);

// The form's texts for a loaded notification.
NotificationFormInput notificationFormInputOf(const FundNotificationData& notification);

// The text field's check: empty after trimming gives "متن را وارد کنید.".
std::optional<QString> validateNotificationText(const QString& text);

} // namespace pelvora

#pragma once

#include "model/members/member_filter.h"
#include "model/requests/fund_notification.h"
#include "model/requests/notification_recipient.h"
#include "model/requests/recipient_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// `recipientFullName`: the first name, a blank and the last name.
QString recipientFullName(const RecipientRow& entry);

// `filterRecipients`' rule: the text trimmed; empty shows every entry, else (in list order) those whose full
// name or mobile text contains it.
QList<RecipientRow> filterRecipients(const QList<RecipientRow>& all, const QString& text);

// The member filter of the add picker: members that have not withdrawn and have a user, leaving out the users
// of the loaded entries (an entry someone deleted no longer leaves its user out).
MemberSummaryFilter recipientPickerFilter(const QList<RecipientRow>& loaded);

// The deleter's part of a delivery's "حـــذف:" line: the deleter's name when someone other than the
// recipient deleted it, or when the signed-in user did; else "توسط دریافت‌کننده".
QString deleterText(const RecipientNotification& delivery, qint64 userId);

// A user's full name, or "نامشخص" when the reply carries none.
QString userNameText(const std::optional<UserName>& name);

// The lines of the details: the label and text of each, in order.
struct RecipientDetailLine {
    QString label;
    QString text;
    friend bool operator==(const RecipientDetailLine&, const RecipientDetailLine&) = default;
};
QList<RecipientDetailLine> recipientDetailLines(const RecipientNotification& delivery,
                                                const FundNotificationData& row, qint64 userId);

} // namespace pelvora

/*
 * Holds the recipients dialog's decisions apart from its widgets: which entries a search shows,
 * whom the add picker leaves out, and how a delivery is told in lines. The functions keep no state
 * and work only on their arguments. The detail lines are put together from the name and deleter
 * texts, so a change to those shows there too.
 */
#include "features/notifications/recipients/recipient_rules.h"

#include "core/l10n/date_text.h"
#include "core/l10n/persian_text.h"
#include "features/notifications/notification_texts.h"

namespace pelvora {

namespace ntx = notification_texts;

QString recipientFullName(const RecipientRow& entry) {
    return entry.firstName + QLatin1Char(' ') + entry.lastName;
}

// Blanks around the typed text are ignored, so " 912 " finds the mobile 09121234567. The mobile is
// compared as it is stored, digit for digit.
QList<RecipientRow> filterRecipients(const QList<RecipientRow>& all, const QString& text) {
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return all;
    QList<RecipientRow> shown;
    for (const RecipientRow& entry : all)
        if (holdsTyped(recipientFullName(entry), needle) || entry.mobile.contains(needle))
            shown << entry;
    return shown;
}

MemberSummaryFilter recipientPickerFilter(const QList<RecipientRow>& loaded) {
    MemberSummaryFilter filter;
    filter.withdrawn = false;
    filter.hasUser = true;
    filter.excludedRecipients = loaded;
    return filter;
}

QString userNameText(const std::optional<UserName>& name) {
    if (!name)
        return ntx::unknownUser;
    return (name->firstName + QLatin1Char(' ') + name->lastName).trimmed();
}

// With recipient 7, a deletion by 3 gives the deleter's name. A deletion by 7 gives the name when
// user 7 is signed in and the fixed phrase for anyone else. A missing deletedBy counts as someone
// other than the recipient.
QString deleterText(const RecipientNotification& delivery, qint64 userId) {
    const bool byOther = !delivery.deletedBy || *delivery.deletedBy != delivery.recipientID;
    const bool byUser = delivery.deletedBy && *delivery.deletedBy == userId;
    if (byOther || byUser)
        return userNameText(delivery.deleter);
    return ntx::byRecipient;
}

// The creation line is there in every case, dated from the notification when the delivery has no
// date of its own. The read and deletion lines appear only with their dates, so a list has one to
// three lines.
QList<RecipientDetailLine> recipientDetailLines(const RecipientNotification& delivery,
                                                const FundNotificationData& row, qint64 userId) {
    QList<RecipientDetailLine> lines;
    const JalaliDate created = delivery.createdAt.value_or(row.createdAt);
    lines << RecipientDetailLine{ntx::created, QLatin1Char(' ') + jalaliDateText(created, true) +
                                                   QLatin1Char(' ') + userNameText(delivery.creator)};
    if (delivery.readAt)
        lines << RecipientDetailLine{ntx::readLabel,
                                     QLatin1Char(' ') + jalaliDateText(*delivery.readAt, true)};
    if (delivery.deletedAt)
        lines << RecipientDetailLine{ntx::deletedLabel, QLatin1Char(' ') +
                                                            jalaliDateText(*delivery.deletedAt, true) +
                                                            QLatin1Char(' ') + deleterText(delivery, userId)};
    return lines;
}

} // namespace pelvora

/*
 * Converts between what the notification form holds and the records that are sent and listed,
 * without touching widgets or the network. Saving takes the input to a trimmed record, which
 * either becomes a new list row or is compared with the existing one. Loading goes the other way
 * and reduces the priority word to the important flag.
 */
#include "features/notifications/form/notification_form_body.h"

#include "features/notifications/notification_texts.h"
#include "model/requests/request_words.h"

namespace pelvora {

FundNotificationData notificationOfForm(const NotificationFormInput& input, qint64 id) {
    FundNotificationData n;
    n.id = id;
    n.title = input.title.trimmed();
    n.content = input.content.trimmed();
    n.priority = input.important ? notificationpriority::high : notificationpriority::normal;
    return n;
}

NotificationRecipientChoice recipientChoiceOf(const QList<MemberBrief>& chosen, bool allChosen,
                                              qint64 userId) {
    NotificationRecipientChoice choice;
    if (allChosen)
        return choice;
    for (const MemberBrief& member : chosen) {
        if (!member.userID)
            continue; // the picker lists members with a user only
        // Chosen users 5 and 8 with userId 8 give the ids 5, 8 and userAmong true.
        choice.recipientIds << *member.userID;
        choice.userAmong = choice.userAmong || *member.userID == userId;
    }
    return choice;
}

// Priority is compared only as high or not high, the one distinction the form can hold. Title and
// text are compared exactly, so a stored title " A " counts as changed once the trimmed input
// yields "A".
bool notificationEditChanges(const FundNotificationData& row, const FundNotificationData& edited) {
    return row.title != edited.title || row.content != edited.content ||
           sameServerWord(row.priority, notificationpriority::high) !=
               sameServerWord(edited.priority, notificationpriority::high);
}

std::shared_ptr<NotificationListItem> newNotificationRow(const FundNotificationData& saved, bool userAmong,
                                                         const JalaliDate& now) {
    FundNotificationData data = saved;
    data.createdAt = now;
    auto row = std::make_shared<NotificationListItem>(data);
    if (userAmong)
        row->recipient = NotificationReadState{};
    return row;
}

NotificationFormInput notificationFormInputOf(const FundNotificationData& notification) {
    return {notification.title, notification.content,
            sameServerWord(notification.priority, notificationpriority::high)};
}

std::optional<QString> validateNotificationText(const QString& text) {
    if (text.trimmed().isEmpty())
        return notification_texts::textRequired;
    return std::nullopt;
}

} // namespace pelvora

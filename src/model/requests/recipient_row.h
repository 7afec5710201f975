#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"

#include <QString>

#include <optional>

namespace pelvora {

// One delivery of a notification: the recipient (a user) and its read and delete state.
struct RecipientRow {
    qint64 recipientID = 0; // the user id
    std::optional<JalaliDate> readAt;
    std::optional<qint64> deletedBy; // the user who deleted the notification for this recipient
    QString mobile;                  // the wire's integer as localPhoneText
    QString firstName;
    QString lastName;
};

RecipientRow parseRecipientRow(const Json& object);

} // namespace pelvora

/*
 * Reads one recipient of a notification; the id, mobile and both names must be present, while the
 * read and delete state stay empty when missing.
 */
#include "model/requests/recipient_row.h"

#include "core/l10n/persian_text.h"
#include "model/common/record_json.h"

namespace pelvora {

RecipientRow parseRecipientRow(const Json& object) {
    RecipientRow row;
    row.recipientID = required<qint64>(object, "recipientID");
    row.readAt = optionalApiDate(object, "readAt");
    row.deletedBy = optional<qint64>(object, "deletedBy");
    // An integer cannot keep leading zeros, hence the conversion to text.
    row.mobile = localPhoneText(required<qint64>(object, "mobile"));
    row.firstName = required<QString>(object, "firstName");
    row.lastName = required<QString>(object, "lastName");
    return row;
}

} // namespace pelvora

/*
 * Reads the audit keys shared by records, letting missing ones fall back to the empty date, 0 or
 * absence instead of failing.
 */
#include "model/common/audit_fields.h"

#include "model/common/record_json.h"

namespace pelvora {

AuditFields parseAuditFields(const Json& object, AuditNames names) {
    AuditFields a;
    a.createdAt = optionalApiDate(object, "createdAt").value_or(emptyJalaliDate().withTime({}));
    a.createdBy = optional<qint64>(object, "createdBy").value_or(0);
    a.updatedAt = optionalApiDate(object, "updatedAt");
    a.updatedBy = optional<qint64>(object, "updatedBy");
    // With AuditNames::skip the two names are not looked at, so a malformed one cannot fail the
    // record.
    if (names == AuditNames::read) {
        a.creator = optionalRecord(object, "creator", parseUserName);
        a.updater = optionalRecord(object, "updater", parseUserName);
    }
    return a;
}

} // namespace pelvora

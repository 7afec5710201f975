#include "model/common/audit_fields.h"

#include "model/common/record_json.h"

namespace pelvora {

AuditFields parseAuditFields(const Json& object) {
    AuditFields a;
    a.createdAt = optionalApiDate(object, "createdAt").value_or(emptyJalaliDate().withTime({}));
    a.createdBy = optional<qint64>(object, "createdBy").value_or(0);
    a.updatedAt = optionalApiDate(object, "updatedAt");
    a.updatedBy = optional<qint64>(object, "updatedBy");
    return a;
}

} // namespace pelvora

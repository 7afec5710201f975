#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/person_name.h"

#include <optional>

namespace pelvora {

// The audit keys that most records carry, read the same way everywhere.
struct AuditFields {
    JalaliDate createdAt = emptyJalaliDate().withTime({}); // the empty date when missing
    qint64 createdBy = 0;                                  // 0 when missing
    std::optional<JalaliDate> updatedAt;
    std::optional<qint64> updatedBy;
    // The names of those two users: read only from the replies that carry them (AuditNames::read).
    std::optional<UserName> creator;
    std::optional<UserName> updater;
};

// Whether a record's reply names its creator and updater ("creator", "updater").
enum class AuditNames : bool { skip, read };

// "createdAt", "createdBy", "updatedAt", "updatedBy"; with AuditNames::read also "creator" and "updater",
// each an object when present. The records write no audit key.
AuditFields parseAuditFields(const Json& object, AuditNames names);

} // namespace pelvora

#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"

#include <optional>

namespace pelvora {

// The audit keys that most records carry, read the same way everywhere.
struct AuditFields {
    JalaliDate createdAt = emptyJalaliDate().withTime({}); // the empty date when missing
    qint64 createdBy = 0;                                  // 0 when missing
    std::optional<JalaliDate> updatedAt;
    std::optional<qint64> updatedBy;
};

AuditFields parseAuditFields(const Json& object);

} // namespace pelvora

/*
 * Stamps records with a user and the current instant; the update fields stay empty until the first
 * touch.
 */
#include "fund_record.h"

#include "json_util.h"

namespace pelvora::devserver {

Audit createdAudit(std::int64_t userId) {
    return {isoInstant(unixNow()), userId, std::nullopt, std::nullopt};
}

void touch(Audit& audit, std::int64_t userId) {
    audit.updatedAt = isoInstant(unixNow());
    audit.updatedBy = userId;
}

} // namespace pelvora::devserver

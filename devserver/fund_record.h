// What every record of a fund keeps: its id, its fund, and who made and last changed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelvora::devserver {

// Instants as ISO texts.
struct Audit {
    std::string createdAt;
    std::int64_t createdBy = 0;
    std::optional<std::string> updatedAt;
    std::optional<std::int64_t> updatedBy;
};

// What a record of any of a fund's collections keeps.
struct FundRecord {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    Audit audit;
};

// Made now by the user.
Audit createdAudit(std::int64_t userId);
// Changed now by the user.
void touch(Audit& audit, std::int64_t userId);

} // namespace pelvora::devserver

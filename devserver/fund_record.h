// Who made and last changed a record of the development server.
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

// Made now by the user.
Audit createdAudit(std::int64_t userId);
// Changed now by the user.
void touch(Audit& audit, std::int64_t userId);

} // namespace pelvora::devserver

#pragma once

#include "core/base/json_kit.h"

#include <QString>

#include <optional>

namespace pelvora {

// Taking over the first generation's backup into a fund. On the wire -1, 0, 1.
enum class SettingsImportStatus { disabled = -1, enabled = 0, imported = 1 };

// The signed-in user's settings as a member of one fund.
struct MemberSettings {
    QString s;                                 // "1": an SMS when an installment falls due; empty: none
    QString e;                                 // always sent empty
    std::optional<qint64> memberProfileAccess; // 1: members may edit their own profiles
    std::optional<SettingsImportStatus> importCount;
};

// An unknown integer of "importCount" reads as absent.
MemberSettings parseMemberSettings(const Json& object);
// {"s": …, "e": …} only.
Json toJson(const MemberSettings& settings);

} // namespace pelvora

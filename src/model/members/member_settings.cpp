/*
 * Reads a member's settings from JSON and writes back two of the texts; the profile access and
 * import status are read but not sent.
 */
#include "model/members/member_settings.h"

namespace pelvora {

MemberSettings parseMemberSettings(const Json& object) {
    MemberSettings m;
    m.s = optional<QString>(object, "s").value_or(QString());
    m.e = optional<QString>(object, "e").value_or(QString());
    m.memberProfileAccess = optional<qint64>(object, "memberProfileAccess");
    // The range test comes before the cast and must match the enum's values: 1 becomes imported,
    // while 2 leaves the field absent.
    if (const auto n = optional<qint64>(object, "importCount"); n && *n >= -1 && *n <= 1)
        m.importCount = static_cast<SettingsImportStatus>(*n);
    return m;
}

Json toJson(const MemberSettings& settings) {
    Json j = Json::object();
    j["s"] = settings.s;
    j["e"] = settings.e;
    return j;
}

} // namespace pelvora

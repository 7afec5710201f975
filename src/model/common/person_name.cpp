/*
 * Reads and writes two kinds of embedded names; both parts are required, and only PersonName
 * passes its texts through sharedText, so that repeated names share their characters.
 */
#include "model/common/person_name.h"

#include "model/common/record_json.h"

namespace pelvora {

PersonName parsePersonName(const Json& object) {
    return {sharedText(required<QString>(object, "firstName")),
            sharedText(required<QString>(object, "lastName"))};
}

UserName parseUserName(const Json& object) {
    return {required<QString>(object, "firstName"), required<QString>(object, "lastName")};
}

Json toJson(const PersonName& name) {
    Json j = Json::object();
    j["firstName"] = name.firstName;
    j["lastName"] = name.lastName;
    return j;
}

Json toJson(const UserName& name) {
    Json j = Json::object();
    j["firstName"] = name.firstName;
    j["lastName"] = name.lastName;
    return j;
}

// The blank is added unconditionally, so an empty last name leaves it at the end.
QString personFullName(const PersonName& name) {
    return name.firstName + QLatin1Char(' ') + name.lastName;
}

} // namespace pelvora

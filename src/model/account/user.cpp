/*
 * Reads a user account with its nested profile and settings from JSON, and writes an account or a
 * profile back. parseUser reaches the two nested readers through optionalRecord, so a missing or
 * null record stays absent while a malformed one fails the whole user. Reading and writing are not
 * mirror images: id, mobile and settings are read but not written.
 */
#include "model/account/user.h"

#include "core/l10n/date_text.h"
#include "model/common/personal_details.h"
#include "model/common/record_json.h"

namespace pelvora {

UserProfile parseUserProfile(const Json& object) {
    UserProfile p;
    p.firstName = required<QString>(object, "firstName");
    p.lastName = required<QString>(object, "lastName");
    // Read for their type only.
    (void)optional<qint64>(object, "userID");
    (void)optional<QString>(object, "avatarURL");
    p.personal = parsePersonalDetails(object);
    return p;
}

UserSettings parseUserSettings(const Json& object) {
    UserSettings s;
    s.invite = optional<bool>(object, "invite").value_or(false);
    (void)optional<bool>(object, "sms");
    (void)optional<bool>(object, "email");
    return s;
}

User parseUser(const Json& object) {
    User u;
    u.id = optional<qint64>(object, "id").value_or(0);
    u.mobile = optional<qint64>(object, "mobile").value_or(0);
    u.email = optional<QString>(object, "email");
    // Only the presence of the text survives, so toJson of a user just read writes "password" as
    // null even when hasPassword is true.
    u.hasPassword = optional<QString>(object, "password").has_value();
    u.passwordHint = optional<QString>(object, "passwordHint");
    u.profile = optionalRecord(object, "profile", parseUserProfile);
    u.settings = optionalRecord(object, "settings", parseUserSettings);
    return u;
}

Json toJson(const UserProfile& p) {
    Json j = Json::object();
    j["firstName"] = p.firstName;
    j["lastName"] = p.lastName;
    writePersonalDetails(j, p.personal);
    return j;
}

Json toJson(const User& u) {
    Json j = Json::object();
    j["email"] = orNull(u.email);
    j["password"] = orNull(u.password);
    j["passwordHint"] = orNull(u.passwordHint);
    j["profile"] = u.profile ? toJson(*u.profile) : Json(nullptr);
    return j;
}

} // namespace pelvora

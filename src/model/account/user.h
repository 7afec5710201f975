#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/personal_details.h"

#include <QString>

#include <optional>

namespace pelvora {

// The person's profile of a user account.
struct UserProfile {
    QString firstName;
    QString lastName;
    PersonalDetails personal{};
};

// The user's own setting: whether others may invite them to a fund by mobile number.
struct UserSettings {
    bool invite = false;
};

// The user account. A password read from a reply is kept only as `hasPassword`; `password` carries a typed
// password out (the password step of sign-in) and is never filled by the reader.
struct User {
    qint64 id = 0;
    qint64 mobile = 0;
    std::optional<QString> email{};
    bool hasPassword = false;
    std::optional<QString> password{};
    std::optional<QString> passwordHint{};
    std::optional<UserProfile> profile{};
    std::optional<UserSettings> settings{};
};

UserProfile parseUserProfile(const Json& object);
UserSettings parseUserSettings(const Json& object);
User parseUser(const Json& object);

// "firstName", "lastName", then each optional field only when present.
Json toJson(const UserProfile& profile);
// "email", "password", "passwordHint", "profile", each always (null when absent).
Json toJson(const User& user);

// The invitation setting; off when the user has no settings.
inline bool inviteAllowed(const User& user) {
    return user.settings && user.settings->invite;
}

} // namespace pelvora

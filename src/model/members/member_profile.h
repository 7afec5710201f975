#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/person_name.h"
#include "model/common/personal_details.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelvora {

// The profile of a membership (it belongs to the membership, not to the user account).
struct MemberProfile {
    qint64 memberID = 0;
    QString firstName;
    QString lastName;
    std::optional<QByteArray> pickedAvatar; // local: an uploaded image of a member not yet stored
    std::optional<QString> avatarURL;
    PersonalDetails personal{};
    std::optional<JalaliDate> updatedAt;
    std::optional<qint64> updatedBy;
    std::optional<UserName> updater;
};

MemberProfile parseMemberProfile(const Json& object);
// "memberID", "firstName", "lastName", then each optional field only when present; never the local or
// update data. With AbsentKeys::null a cleared personal or bank field is sent as null (the profile's own
// update, which the server merges); the avatar has its own calls and is never cleared this way.
Json toJson(const MemberProfile& profile, AbsentKeys absent = AbsentKeys::omitted);

QString memberProfileFullName(const MemberProfile& profile);
// Equal in every personal and bank field; the member id, avatar and update data are not compared.
bool sameMemberProfile(const MemberProfile& a, const MemberProfile& b);

} // namespace pelvora

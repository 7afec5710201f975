#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"
#include "model/common/person_name.h"

#include <QString>

#include <optional>

namespace pelvora {

// The short member of pickers, filters and request approvals. Equal by id (two with id 0 are equal).
struct MemberBrief {
    qint64 id = 0;
    std::optional<qint64> userID;
    std::optional<qint64> leaderID;
    qint64 membershipNumber = 0;
    std::optional<JalaliDate> withdrawalDate;
    FundPermissions permissions;
    PersonName profile;

    friend bool operator==(const MemberBrief& a, const MemberBrief& b) { return a.id == b.id; }
};

struct MemberBriefArgs {
    qint64 membershipNumber = 0;
    std::optional<JalaliDate> withdrawalDate{};
};

// A plain member without user or leader.
MemberBrief makeMemberBrief(qint64 id, const PersonName& profile, const MemberBriefArgs& args = {});
MemberBrief parseMemberBrief(const Json& object);

// The member of the dashboard's member pane. Equal by id (two with id 0 are equal).
struct MemberAbstract {
    qint64 id = 0;
    std::optional<JalaliDate> withdrawalDate;
    QString firstName;
    QString lastName;
    std::optional<QString> avatarURL;
    std::optional<QString> gender;

    friend bool operator==(const MemberAbstract& a, const MemberAbstract& b) { return a.id == b.id; }
};

// The reply's "membershipNumber" must be an integer; it is not kept.
MemberAbstract parseMemberAbstract(const Json& object);

} // namespace pelvora

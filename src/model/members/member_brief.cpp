/*
 * Builds the two short forms of a member, from arguments or from server JSON. Unlike the list-row
 * parser, which tolerates a missing id, both parsers here require it, and both forms are compared
 * by that id alone.
 */
#include "model/members/member_brief.h"

#include "model/common/record_json.h"

namespace pelvora {

MemberBrief makeMemberBrief(qint64 id, const PersonName& profile, const MemberBriefArgs& args) {
    MemberBrief b;
    b.id = id;
    b.membershipNumber = args.membershipNumber;
    b.withdrawalDate = args.withdrawalDate;
    // Starts from the default permissions; the arguments have no way to pass others.
    b.permissions = makeFundPermissions();
    b.profile = profile;
    return b;
}

MemberBrief parseMemberBrief(const Json& object) {
    MemberBrief b;
    b.id = required<qint64>(object, "id");
    b.userID = optional<qint64>(object, "userID");
    b.leaderID = optional<qint64>(object, "leaderID");
    b.membershipNumber = required<qint64>(object, "membershipNumber");
    b.withdrawalDate = optionalApiDate(object, "withdrawalDate");
    b.permissions = parseFundPermissions(requiredObject(object, "permissions"));
    // The name is mandatory here, whereas a list row may come without a profile.
    b.profile = requiredRecord(object, "profile", parsePersonName);
    return b;
}

MemberAbstract parseMemberAbstract(const Json& object) {
    MemberAbstract a;
    a.id = required<qint64>(object, "id");
    (void)required<qint64>(object, "membershipNumber");
    a.withdrawalDate = optionalApiDate(object, "withdrawalDate");
    // The names sit directly in this object, not in a nested "profile" as for MemberBrief.
    a.firstName = required<QString>(object, "firstName");
    a.lastName = required<QString>(object, "lastName");
    a.avatarURL = optional<QString>(object, "avatarURL");
    a.gender = optional<QString>(object, "gender");
    return a;
}

} // namespace pelvora

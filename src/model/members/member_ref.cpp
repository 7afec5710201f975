/*
 * Makes a MemberRef either from a server row or from a MemberBrief; only the latter can fill
 * leaderID, which the defaulted equality compares too, so two references to one member may differ.
 */
#include "model/members/member_ref.h"

#include "model/common/record_json.h"

namespace pelvora {

MemberRef parseMemberRef(const Json& object) {
    MemberRef ref;
    ref.membershipNumber = required<qint64>(object, "membershipNumber");
    ref.withdrawalDate = optionalApiDate(object, "withdrawalDate");
    ref.profile = optionalRecord(object, "profile", parsePersonName);
    return ref;
}

MemberRef memberRefFrom(const MemberBrief& brief) {
    MemberRef ref;
    ref.membershipNumber = brief.membershipNumber;
    ref.withdrawalDate = brief.withdrawalDate;
    ref.profile = brief.profile;
    ref.leaderID = brief.leaderID;
    return ref;
}

} // namespace pelvora

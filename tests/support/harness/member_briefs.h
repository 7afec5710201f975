#pragma once

// Members as pickers and forms hand them over.

#include "model/members/member_brief.h"

#include <QString>

namespace pelvora::test {

// Member 41, named, without a membership number.
inline MemberBrief someMember() {
    return makeMemberBrief(41, PersonName{QStringLiteral("سارا"), QStringLiteral("کریمی")});
}

// Member `id` named after its id, with membership number 100 + id.
inline MemberBrief numberedMember(qint64 id) {
    return makeMemberBrief(id, PersonName{QStringLiteral("عضو"), QStringLiteral("شماره %1").arg(id)},
                           {.membershipNumber = 100 + id, .withdrawalDate = std::nullopt});
}

} // namespace pelvora::test

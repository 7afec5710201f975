#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/person_name.h"
#include "model/members/member_brief.h"

#include <optional>

namespace pelvora {

// The member as embedded in the rows of deposits, loans, installments, loan turns and loan fees.
struct MemberRef {
    qint64 membershipNumber = 0;
    std::optional<JalaliDate> withdrawalDate{}; // present when the member has left the fund
    std::optional<PersonName> profile{};
    std::optional<qint64> leaderID{}; // never on the wire; taken from a MemberBrief
    friend bool operator==(const MemberRef&, const MemberRef&) = default;
};

// "membershipNumber" is required; "withdrawalDate" and "profile" are absent when missing. "leaderID" is not
// read.
MemberRef parseMemberRef(const Json& object);
// The reference of a member picked in a form, for a row the form inserts.
MemberRef memberRefFrom(const MemberBrief& brief);

} // namespace pelvora

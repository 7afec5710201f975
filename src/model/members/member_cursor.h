#pragma once

#include "core/base/json_kit.h"
#include "model/lists/list_sort_items.h"

#include <string_view>

namespace pelvora {

// The position objects below are the server's: kept exactly as they came and sent back unchanged. A null
// Json is an absent position.

// NOLINTNEXTLINE(bugprone-exception-escape): blamed on the implicit noexcept moves of the json members
struct MemberNameCursor {
    Json firstName{};
    Json lastName{};
    bool desc = false;
    friend bool operator==(const MemberNameCursor&, const MemberNameCursor&) = default;
};

// NOLINTNEXTLINE(bugprone-exception-escape): blamed on the implicit noexcept moves of the json members
struct MemberAmountCursor {
    Json deposit{};
    Json loanBalance{};
    friend bool operator==(const MemberAmountCursor&, const MemberAmountCursor&) = default;
};

// The cursor of the member and withdrawn-member lists.
// NOLINTNEXTLINE(bugprone-exception-escape): blamed on the implicit noexcept moves of the json members
struct MemberCursor {
    std::optional<MemberNameCursor> profile{};
    std::optional<MemberAmountCursor> statistics{};
    Json membershipNumber{};
    Json membershipDate{};
    Json withdrawalDate{};
    bool desc = false;
    // The first page of an order: an empty position under the key (a name under the profile, "deposit" and
    // "loanBalance" under the statistics), `desc` when descending.
    static MemberCursor first(std::string_view key, bool descending);
    friend bool operator==(const MemberCursor&, const MemberCursor&) = default;
};

// Each value must be an object or null (null reads as absent); a missing or null "desc" reads as false.
// Anything else is a ParseError.
MemberNameCursor parseMemberNameCursor(const Json& object);
MemberAmountCursor parseMemberAmountCursor(const Json& object);
MemberCursor parseMemberCursor(const Json& object);

// Keys in order, each only when present; "desc" only when true.
Json toJson(const MemberNameCursor& cursor);
Json toJson(const MemberAmountCursor& cursor);
Json toJson(const MemberCursor& cursor);

// The first cursor of each order.
MemberCursor firstMemberCursor(MemberSortItem item);
MemberCursor firstWithdrawnMemberCursor(WithdrawnMemberSortItem item);

} // namespace pelvora

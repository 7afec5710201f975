/*
 * Reads, writes and starts the paging cursors of the member lists. A cursor mirrors the nesting of
 * a member row: names lie under "profile", amounts under "statistics", the number and dates at the
 * top. Each position is kept as raw JSON, where null means the key takes no part and an empty
 * object marks the start of the list. Parsing and writing keep that difference, so a parsed cursor
 * can be sent back with its positions unchanged.
 */
#include "model/members/member_cursor.h"

#include "model/common/field_titles.h"
#include "model/lists/list_descriptors.h"

#include <string>

namespace pelvora {

namespace {

// An object, or null for a missing or null key.
Json position(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return Json();
    // A number or text under the key raises ParseError with the key's name, while a missing key
    // merely leaves the position unset.
    if (!it->is_object())
        throw ParseError(std::string("cursor key '") + key + "' is not an object");
    return *it;
}

// The parsers call this before they look up any key; `what` becomes the start of the error text.
void requireObjectValue(const Json& value, const char* what) {
    if (!value.is_object())
        throw ParseError(std::string(what) + " is not an object");
}

// A missing "desc" means ascending, which matches the writers leaving the key out when it is
// false.
bool readDesc(const Json& object) {
    return optional<bool>(object, "desc").value_or(false);
}

// The test is for null, not for emptiness: an empty object must still be written, since it marks a
// first page.
void putPosition(Json& out, const char* key, const Json& value) {
    if (!value.is_null())
        out[key] = value;
}

} // namespace

MemberNameCursor parseMemberNameCursor(const Json& object) {
    requireObjectValue(object, "a name cursor");
    MemberNameCursor c;
    c.firstName = position(object, "firstName");
    c.lastName = position(object, "lastName");
    c.desc = readDesc(object);
    return c;
}

MemberAmountCursor parseMemberAmountCursor(const Json& object) {
    requireObjectValue(object, "an amount cursor");
    MemberAmountCursor c;
    c.deposit = position(object, "deposit");
    c.loanBalance = position(object, "loanBalance");
    return c;
}

MemberCursor parseMemberCursor(const Json& object) {
    requireObjectValue(object, "a cursor");
    MemberCursor c;
    // An empty "profile" object is not null, so it still creates a name cursor, and toJson writes
    // it back as {}.
    if (const Json profile = position(object, "profile"); !profile.is_null())
        c.profile = parseMemberNameCursor(profile);
    if (const Json statistics = position(object, "statistics"); !statistics.is_null())
        c.statistics = parseMemberAmountCursor(statistics);
    c.membershipNumber = position(object, "membershipNumber");
    c.membershipDate = position(object, "membershipDate");
    c.withdrawalDate = position(object, "withdrawalDate");
    c.desc = readDesc(object);
    return c;
}

Json toJson(const MemberNameCursor& cursor) {
    Json out = Json::object();
    putPosition(out, "firstName", cursor.firstName);
    putPosition(out, "lastName", cursor.lastName);
    // Written when true and left out otherwise, so an ascending cursor has no "desc" key.
    if (cursor.desc)
        out["desc"] = true;
    return out;
}

Json toJson(const MemberAmountCursor& cursor) {
    Json out = Json::object();
    putPosition(out, "deposit", cursor.deposit);
    putPosition(out, "loanBalance", cursor.loanBalance);
    return out;
}

Json toJson(const MemberCursor& cursor) {
    Json out = Json::object();
    if (cursor.profile)
        out["profile"] = toJson(*cursor.profile);
    if (cursor.statistics)
        out["statistics"] = toJson(*cursor.statistics);
    putPosition(out, "membershipNumber", cursor.membershipNumber);
    putPosition(out, "membershipDate", cursor.membershipDate);
    putPosition(out, "withdrawalDate", cursor.withdrawalDate);
    if (cursor.desc)
        out["desc"] = true;
    return out;
}

// Puts an empty object at the one position that `key` names and leaves the rest null. For example,
// first("deposit", true) is written as {"statistics":{"deposit":{}},"desc":true}. A key outside
// the seven known ones sets no position, leaving the direction alone.
MemberCursor MemberCursor::first(std::string_view key, bool descending) {
    MemberCursor c;
    if (key == "firstName" || key == "lastName") {
        // The nested cursor must exist before the next line assigns through it.
        c.profile = MemberNameCursor{};
        (key == "firstName" ? c.profile->firstName : c.profile->lastName) = Json::object();
    } else if (key == "deposit" || key == "loanBalance") {
        c.statistics = MemberAmountCursor{};
        (key == "deposit" ? c.statistics->deposit : c.statistics->loanBalance) = Json::object();
    } else if (key == "membershipNumber") {
        c.membershipNumber = Json::object();
    } else if (key == "membershipDate") {
        c.membershipDate = Json::object();
    } else if (key == "withdrawalDate") {
        c.withdrawalDate = Json::object();
    }
    // The direction goes on the outer cursor, also when the position is nested in the profile or
    // the statistics.
    c.desc = descending;
    return c;
}

MemberCursor firstMemberCursor(MemberSortItem item) {
    // The sort item is looked up among the choices of MemberList; the withdrawn list below has its
    // own item type and choices but uses the same cursor type.
    return firstCursorOf<MemberCursor>(sortChoice<MemberList>(item));
}

MemberCursor firstWithdrawnMemberCursor(WithdrawnMemberSortItem item) {
    return firstCursorOf<MemberCursor>(sortChoice<WithdrawnMemberList>(item));
}

} // namespace pelvora

/*
 * Decides which members pass a filter and cuts an ordered list of them into pages. The filter
 * functions test one member against one JSON object, where an absent or null key sets no condition
 * and the first failed test ends the check. memberPage takes members the caller has chosen, reads
 * the sort key from the cursor, sorts light entries of value and id, seeks past the cursor's
 * position and lets the caller's callback write that page's rows. Nothing is kept between calls:
 * the cursor itself carries the order and the last row's position.
 */
#include "member_query.h"

#include "http_context.h"

#include <algorithm>
#include <iterator>

namespace pelvora::devserver {

namespace {

// The day of an API date or instant ("2024-03-20" of "2024-03-20T08:30:00Z").
std::string datePart(const std::string& text) {
    return text.substr(0, std::min<std::size_t>(10, text.size()));
}

// A [from, to] range of dates: either end null; ends included.
bool inDateRange(const std::optional<std::string>& value, const Json& range, const std::string& key) {
    // The range is checked before the member's value, so a malformed filter is an error even for a
    // member without the date.
    if (!range.is_array() || range.size() != 2)
        throw badFilter(key);
    for (const Json& end : range)
        if (!end.is_null() && (!end.is_string() || !isApiDate(end.get<std::string>())))
            throw badFilter(key);
    // A member without the date is outside every range, even [null, null].
    if (!value)
        return false;
    // Zero-padded year-month-day texts sort in time order, so strings are compared directly. With
    // the end "2024-03-20", the value "2024-03-20T08:30:00Z" is cut to "2024-03-20" and stays
    // inside; uncut, it would compare greater and fall out.
    const std::string day = datePart(*value);
    if (!range[0].is_null() && day < datePart(range[0].get<std::string>()))
        return false;
    return range[1].is_null() || day <= datePart(range[1].get<std::string>());
}

// Both ends are included and a null end is open: [100, null] takes 100 and 5000 but not 99. A
// fractional end is refused, not rounded.
bool inMoneyRange(std::int64_t value, const Json& range, const std::string& key) {
    if (!range.is_array() || range.size() != 2)
        throw badFilter(key);
    for (const Json& end : range)
        if (!end.is_null() && !end.is_number_integer())
            throw badFilter(key);
    return (range[0].is_null() || value >= range[0].get<std::int64_t>()) &&
           (range[1].is_null() || value <= range[1].get<std::int64_t>());
}

// A missing or non-string entry reads as empty text, so filtering and sorting need no case of
// their own for it.
std::string profileText(const Member& member, const char* key) {
    const auto it = member.profile.find(key);
    return it != member.profile.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool matchesProfile(const Member& member, const Json& profile) {
    if (!profile.is_object())
        throw badFilter("profile");
    for (const auto& [key, value] : profile.items()) {
        if (value.is_null())
            continue;
        if (!value.is_string())
            throw badFilter(key);
        const std::string text = profileText(member, key.c_str());
        const bool like = key == "firstName" || key == "lastName" || key == "bankSheba";
        if (like ? !likeMatch(text, value.get<std::string>()) : text != value.get<std::string>())
            return false;
    }
    return true;
}

// The members of a group: the leader itself and every member it leads.
bool inGroup(const Member& member, std::int64_t leaderId) {
    return member.id == leaderId || member.leaderId == leaderId;
}

// Missing and null both give no value, which callers take as no condition; any other non-integer
// is an error.
std::optional<std::int64_t> filterId(const Json& filter, const char* key) {
    const auto it = filter.find(key);
    if (it == filter.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw badFilter(key);
    return it->get<std::int64_t>();
}

std::optional<bool> filterBool(const Json& filter, const char* key) {
    const auto it = filter.find(key);
    if (it == filter.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        throw badFilter(key);
    return it->get<bool>();
}

// A value of a row under a key path, null when missing.
Json valueAt(const Json& row, const std::vector<std::string>& path) {
    // A step into something that isn't an object, or lacks the key, ends in null instead of
    // throwing, which lets sortKeyOf probe paths the cursor doesn't have.
    const Json* at = &row;
    for (const std::string& key : path) {
        if (!at->is_object() || !at->contains(key))
            return nullptr;
        at = &(*at)[key];
    }
    return *at;
}

// Null comes before everything else and two nulls are equal. Pairs of different kinds, such as a
// number against a string, fall back to JSON type order, so a cursor value of the wrong kind still
// has a defined place.
bool valueLess(const Json& a, const Json& b) {
    if (a.is_null() || b.is_null())
        return a.is_null() && !b.is_null();
    if (a.is_number() && b.is_number())
        return a.get<std::int64_t>() < b.get<std::int64_t>();
    if (a.is_string() && b.is_string()) // names in Persian order, dates as their texts
        return comparePersian(a.get_ref<const std::string&>(), b.get_ref<const std::string&>()) < 0;
    return a.type() < b.type();
}

// The sort key that a cursor names: its path in the cursor and in a row.
struct SortKey {
    std::vector<std::string> path;
    bool desc = false;
    Json position = Json::object();
};

SortKey sortKeyOf(const Json& cursor) {
    if (!cursor.is_object())
        throw HttpError(400, "پارامتر cursor نامعتبر است.");
    // The first of these paths present in the cursor wins, which settles a cursor that names two
    // keys. With none present, the default below sorts by last name from the start.
    const std::vector<std::vector<std::string>> keys = {
        {"profile", "lastName"},   {"profile", "firstName"},
        {"statistics", "deposit"}, {"statistics", "loanBalance"},
        {"membershipNumber"},      {"membershipDate"},
        {"withdrawalDate"}};
    SortKey chosen{{"profile", "lastName"}};
    for (const auto& path : keys) {
        const Json value = valueAt(cursor, path);
        if (value.is_null())
            continue;
        if (!value.is_object())
            throw HttpError(400, "پارامتر cursor نامعتبر است.");
        chosen.path = path;
        chosen.position = value;
        break;
    }
    const auto isTrue = [](const Json& v) { return v.is_boolean() && v.get<bool>(); };
    // The direction stands at the top level or, for the profile names, also inside "profile";
    // either being true is enough, and anything but a boolean true leaves it ascending.
    chosen.desc = isTrue(valueAt(cursor, {"desc"}));
    if (chosen.path.front() == "profile")
        chosen.desc = chosen.desc || isTrue(valueAt(cursor, {"profile", "desc"}));
    return chosen;
}

} // namespace

std::string memberGroup(const Member& member) {
    const Json& p = member.permissions;
    if (p.contains("a") && p["a"] == true)
        return "w";
    // Writing outranks reading whatever the key order, so "w" returns at once while "r" is just
    // remembered: {"x":"r","y":"w"} gives "w".
    bool reads = false;
    for (const auto& [key, value] : p.items()) {
        if (value == "w")
            return "w";
        reads = reads || value == "r";
    }
    return reads ? "r" : "";
}

bool leadsGroup(const ServerState& state, const Member& member) {
    return std::any_of(state.members.begin(), state.members.end(),
                       [&](const auto& entry) { return entry.second.leaderId == member.id; });
}

bool matchesMemberFilter(const FundFigures& fundFigures, const Member& member, const Json& filter) {
    if (!filter.is_object())
        throw badFilter("filters");
    if (const auto groups = filter.find("hasPermissions"); groups != filter.end() && !groups->is_null()) {
        if (!groups->is_array())
            throw badFilter("hasPermissions");
        const std::string group = memberGroup(member);
        // An empty array chooses no group, so no member passes it. The loop runs on after a match
        // so that a malformed entry behind it is still an error.
        bool chosen = false;
        for (const Json& g : *groups) {
            if (!g.is_string())
                throw badFilter("hasPermissions");
            chosen = chosen || g.get<std::string>() == group;
        }
        if (!chosen)
            return false;
    }
    const auto id = filterId(filter, "id");
    const auto leaderId = filterId(filter, "leaderID");
    // Given together, the two ids widen the result: id 7 with leaderID 3 keeps member 7 and the
    // members whose leaderId is 3. leaderID alone goes through inGroup, which also takes the
    // leader itself.
    if (id && leaderId) {
        if (member.id != *id && member.leaderId != *leaderId)
            return false;
    } else if (id) {
        if (member.id != *id)
            return false;
    } else if (leaderId && !inGroup(member, *leaderId)) {
        return false;
    }
    if (const auto number = filterId(filter, "membershipNumber");
        number && member.membershipNumber != *number)
        return false;
    if (const auto range = filter.find("membershipDate");
        range != filter.end() && !range->is_null() &&
        !inDateRange(member.membershipDate, *range, "membershipDate"))
        return false;
    if (const auto range = filter.find("withdrawalDate");
        range != filter.end() && !range->is_null() &&
        !inDateRange(member.withdrawalDate, *range, "withdrawalDate"))
        return false;
    if (const auto withdrawn = filterBool(filter, "withdrawn");
        withdrawn && member.withdrawalDate.has_value() != *withdrawn)
        return false;
    if (const auto profile = filter.find("profile");
        profile != filter.end() && !profile->is_null() && !matchesProfile(member, *profile))
        return false;
    if (const auto figures = filter.find("statistics"); figures != filter.end() && !figures->is_null()) {
        if (!figures->is_object())
            throw badFilter("statistics");
        if (figures->contains("deposit") && !(*figures)["deposit"].is_null() &&
            !inMoneyRange(fundFigures.member(member.id).depositBalance(), (*figures)["deposit"], "deposit"))
            return false;
        if (figures->contains("loanBalance") && !(*figures)["loanBalance"].is_null() &&
            !inMoneyRange(fundFigures.member(member.id).loanBalance(), (*figures)["loanBalance"],
                          "loanBalance"))
            return false;
    }
    return true;
}

bool matchesSummaryFilter(const ServerState& state, const Member& member, const Json& filter) {
    if (!filter.is_object())
        throw badFilter("filters");
    if (const auto leaderId = filterId(filter, "leaderID"); leaderId && !inGroup(member, *leaderId))
        return false;
    // Tested only when the filter has "leader", because leadsGroup scans the members on each call.
    if (const auto leader = filterBool(filter, "leader"); leader && leadsGroup(state, member) != *leader)
        return false;
    if (const auto withdrawn = filterBool(filter, "withdrawn");
        withdrawn && member.withdrawalDate.has_value() != *withdrawn)
        return false;
    if (const auto hasUser = filterBool(filter, "hasUser"); hasUser && member.userId.has_value() != *hasUser)
        return false;
    return true;
}

namespace {

// The member's value under a sort key's path, as its list row has it.
Json sortValueOf(const Member& member, const MemberFigures& figures, const std::vector<std::string>& path) {
    // The cases mirror the path list in sortKeyOf. A path added there needs a case here, or it
    // falls through to the withdrawal date, which is null for members who haven't withdrawn.
    const std::string& field = path.front();
    if (field == "profile")
        return profileText(member, path.back().c_str());
    if (field == "statistics")
        return path.back() == "deposit" ? figures.depositBalance() : figures.loanBalance();
    if (field == "membershipNumber")
        return member.membershipNumber;
    if (field == "membershipDate")
        return member.membershipDate;
    return member.withdrawalDate ? Json(*member.withdrawalDate) : Json();
}

} // namespace

Json memberPage(const std::vector<const Member*>& members, const FundFigures& figures, const Json& cursor,
                std::size_t pageSize, const std::function<Json(std::int64_t id)>& row) {
    const SortKey key = sortKeyOf(cursor);
    // Each row's sort value is taken once; the sort and the seek compare these.
    // Texts compare by their Persian sort keys, taken once each.
    struct Entry {
        Json value;
        std::int64_t id = 0;
        std::u32string text;
    };
    const auto entryOf = [](Json value, std::int64_t id) {
        Entry e{std::move(value), id, {}};
        // The sort key is made from e.value because the parameter has been moved from by then.
        if (e.value.is_string())
            e.text = persianSortKey(e.value.get_ref<const std::string&>());
        return e;
    };
    std::vector<Entry> entries;
    entries.reserve(members.size());
    for (const Member* m : members)
        entries.push_back(entryOf(sortValueOf(*m, figures.member(m->id), key.path), m->id));
    const auto less = [](const Entry& a, const Entry& b) {
        return a.value.is_string() && b.value.is_string() ? a.text < b.text : valueLess(a.value, b.value);
    };
    auto before = [&](const Entry& a, const Entry& b) { // a comes before b in the chosen order
        if (less(a, b))
            return !key.desc;
        if (less(b, a))
            return key.desc;
        // Equal values fall back to the id, in the same direction, so different members don't tie
        // and a position marks one exact place; without this, pages could repeat or skip members.
        return key.desc ? a.id > b.id : a.id < b.id;
    };
    std::sort(entries.begin(), entries.end(), before);

    auto first = entries.begin();
    if (key.position.contains("id")) {
        if (!key.position["id"].is_number_integer())
            throw HttpError(400, "پارامتر cursor نامعتبر است.");
        // A row that stands where the last one handed out stood.
        const Entry last = entryOf(key.position.value("v", Json()), key.position["id"].get<std::int64_t>());
        // Finds the first entry strictly after the position. With equal values and ids 5, 7 and 9,
        // a cursor at 7 resumes at 9 ascending and at 5 descending. Member 7 needn't still be in
        // the list, since its value and id are compared, not looked up.
        first = std::upper_bound(entries.begin(), entries.end(), last,
                                 [&](const Entry& value, const Entry& e) { return before(value, e); });
    }
    Json items = Json::array();
    auto it = first;
    for (; it != entries.end() && items.size() < pageSize; ++it)
        items.push_back(row(it->id));

    Json next = nullptr;
    // No cursor follows the last page, nor a page size of zero, where there is no last row to
    // name.
    if (it != entries.end() && !items.empty()) {
        const Entry& lastRow = *std::prev(it);
        // Copying the cursor keeps its direction flag; just the position under the path is
        // replaced. For an empty cursor object, operator[] creates the missing levels, giving
        // {"profile":{"lastName":{"v":…,"id":…}}}.
        next = cursor;
        Json* at = &next;
        for (std::size_t i = 0; i + 1 < key.path.size(); ++i)
            at = &(*at)[key.path[i]];
        (*at)[key.path.back()] = Json{{"v", lastRow.value}, {"id", lastRow.id}};
    }
    return Json{{"items", items}, {"nextCursor", next}};
}

} // namespace pelvora::devserver

// The member list's filter, order and paging, as the members routes apply them to wire rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server_state.h"

namespace pelvora::devserver {

// The group of a member for "hasPermissions": "w" (a manager: full management or any section written), "r"
// (an observer: any section read) or "" (a plain member).
std::string memberGroup(const Member& member);
bool leadsGroup(const ServerState& state, const Member& member);

// Whether the member passes the list filter JSON (groups, id and leaderID, number, date ranges, withdrawn,
// profile texts as LIKE patterns or exact values, ranges of its figures). 400 on a malformed filter.
bool matchesMemberFilter(const FundFigures& figures, const Member& member, const Json& filter);
// The summary filter: leaderID, leader, withdrawn, hasUser.
bool matchesSummaryFilter(const ServerState& state, const Member& member, const Json& filter);

// One page of members in the cursor's order ({"profile":{"lastName":{…}}}, {"statistics":{"deposit":{…}}},
// {"membershipNumber":{…}}, … with "desc"; names in Persian order), ties broken by id: each member's sort
// value is taken once from the member and its figures, and only the page's members are written in full, by
// `row` (given a member id). The position objects handed out are {"v": last value, "id": last id}. 400 on a
// malformed cursor.
Json memberPage(const std::vector<const Member*>& members, const FundFigures& figures, const Json& cursor,
                std::size_t pageSize, const std::function<Json(std::int64_t id)>& row);

} // namespace pelvora::devserver

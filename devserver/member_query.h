// The member list's filter, order and paging, as the members routes apply them to wire rows.
#pragma once

#include <string>
#include <vector>

#include "server_state.h"

namespace pelvora::devserver {

// The group of a member for "hasPermissions": "w" (a manager: full management or any section written), "r"
// (an observer: any section read) or "" (a plain member).
std::string memberGroup(const Member& member);
bool leadsGroup(const ServerState& state, const Member& member);

// Whether the member passes the list filter JSON (groups, id and leaderID, number, date ranges, withdrawn,
// profile texts as LIKE patterns or exact values, figure ranges). 400 on a malformed filter.
bool matchesMemberFilter(const ServerState& state, const Member& member, const Json& filter);
// The summary filter: leaderID, leader, withdrawn, hasUser.
bool matchesSummaryFilter(const ServerState& state, const Member& member, const Json& filter);

// One page of wire rows in the cursor's order ({"profile":{"lastName":{…}}}, {"statistics":{"deposit":{…}}},
// {"membershipNumber":{…}}, … with "desc"), ties broken by id. The position objects handed out are
// {"v": last value, "id": last id}. 400 on a malformed cursor.
Json memberPage(std::vector<Json> rows, const Json& cursor, std::size_t pageSize);

} // namespace pelvora::devserver

#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_page.h"
#include "model/lists/list_sort_items.h"
#include "model/members/member_brief.h"
#include "model/requests/fund_request.h"

#include <QStringList>

#include <array>
#include <optional>

namespace pelvora {

// A range [from, to] of creation instants; either end may be open.
struct CreatedAtRange {
    std::optional<JalaliDate> from{};
    std::optional<JalaliDate> to{};
};

// The filter of the request list. Every field narrows only when set.
struct RequestFilter {
    QStringList type{};                     // type words; empty: every type
    std::optional<QStringList> status{};    // status words; absent: every status
    std::optional<MemberBrief> createdBy{}; // the requester, a member linked to a user
    std::optional<CreatedAtRange> createdAt{};
};

// The fields of makeRequestFilter, any of them given: makeRequestFilter({.type = {requesttype::loan}}).
using RequestFilterFields = RequestFilter;
inline RequestFilter makeRequestFilter(RequestFilterFields fields = {}) {
    return fields;
}

// Narrows by type when the set is neither empty nor every type; by status likewise.
bool isRequestTypeFilterActive(const RequestFilter& filter);
bool isRequestStatusFilterActive(const RequestFilter& filter);
// "type", "status", "createdBy" (the requester's user id), "createdAt" ([from, to], open ends null), each
// only when it narrows; {} when nothing does.
Json toJson(const RequestFilter& filter);
// Whether the row belongs in the list under the filter (words compared under sameServerWord).
bool requestMatchesFilter(const FundRequest& row, const RequestFilter& filter);

struct RequestCursorKeys {
    static constexpr std::array<const char*, 2> keys{"id", "fundID"};
    static constexpr bool alwaysWriteSingleKey = false;
};
using RequestCursor = ListCursor<RequestCursorKeys>;

// The first page of a fund's request list: {"id":{}}, descending for `newest`.
RequestCursor firstRequestCursor(RequestSortItem sort);
// The first page of the user's join requests and invitations: {"fundID":{},"desc":true}.
RequestCursor firstJoinRequestCursor();

using RequestPage = ListPage<FundRequestItem, RequestCursor>;
// The page of a reply body (the object holding "data").
RequestPage parseRequestPage(const Json& body);

// The statistics of the requests that a filter selects.
struct RequestStatistics {
    qint64 count = 0;
    std::optional<qint64> pendingCount;
};
RequestStatistics parseRequestStatistics(const Json& object);

} // namespace pelvora

#pragma once

#include "core/base/json_kit.h"
#include "model/lists/list_page.h"
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/members/member_cursor.h"
#include "model/members/member_filter.h"

#include <QList>

namespace pelvora {

// A page of the member or withdrawn-member list.
struct MemberListPage : ListPage<MemberListItem, MemberCursor> {
    // True only when the page was asked for with the profile-access check and the reply's
    // data.extra.profileAccess is "w": the caller may edit the profiles of their own group.
    bool canEditProfiles = false;
};

// The readers of whole reply bodies (the JSON object holding `data`).

MemberListPage parseMemberPage(const Json& body, bool checkProfileAccess);
// data.members filtered by the filter's client-side fields, sorted by last name in Persian order, then by
// membership number. With excluded recipients, a member without a user is kept.
QList<MemberBrief> parseMemberBriefs(const Json& body, const MemberSummaryFilter& filter);
// data.members: active members first, then by last name in Persian order, then by id.
QList<MemberAbstract> parseMemberAbstracts(const Json& body);

} // namespace pelvora

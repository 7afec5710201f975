#pragma once

#include "model/members/member_brief.h"
#include "model/requests/request_filter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pelvora {

// The pure half of the request search dialog: what its fields hold, and the filter they make.
struct RequestSearchInput {
    QStringList statuses;
    QList<MemberBrief> requester; // none or one
    QString createdFrom;          // "yyyy/mm/dd" or empty
    QString createdTo;
    friend bool operator==(const RequestSearchInput&, const RequestSearchInput&) = default;
};

// `fillRequestSearchDialog`: the filter's statuses, requester and date bounds (dates without time).
RequestSearchInput requestSearchInput(const RequestFilter& filter);
// `applyRequestSearch`: the incoming type set kept; the statuses when any; the requester when chosen; the
// date range when either side is filled, from at 00:00:00 and to at 23:59:59, an empty side open.
RequestFilter buildRequestFilter(const RequestSearchInput& input, const RequestFilter& incoming);
// `clearRequestSearch`: only the incoming type set.
RequestFilter clearedRequestFilter(const RequestFilter& incoming);

} // namespace pelvora

#pragma once

#include "core/l10n/jalali_date.h"
#include "model/lists/filter_summary.h"
#include "model/lists/list_range.h"
#include "model/members/member_brief.h"

#include <QString>

#include <optional>

namespace pelvora {

// Whether a date lies in the range (ends included, an absent end open); a missing date never does.
bool inDateRange(const DateRange& range, const std::optional<JalaliDate>& date);

// A member filter of the loan area: one member's records, or with the member as its own leader the
// member's group (the member and every member it leads).
struct LoanAreaMemberFilter {
    MemberBrief member{};
    std::optional<MemberBrief> leader{};
    friend bool operator==(const LoanAreaMemberFilter&, const LoanAreaMemberFilter&) = default;
};

// m is the filter member's id and l its leader's: without a leader the row's member must be m; with l equal
// to m the row's member is m or is led by m; otherwise the row's member is m and is led by l.
bool memberFilterMatches(const LoanAreaMemberFilter& filter, qint64 rowMemberId,
                         const std::optional<qint64>& rowLeaderId);

// "label value".
void addLabelledPiece(FilterSummary& summary, const QString& label, const QString& value);
// "گروه " when the filter has a leader, then the member's full name.
void addMemberPiece(FilterSummary& summary, const LoanAreaMemberFilter& filter);

} // namespace pelvora

/*
 * Holds the member, date and summary pieces that loan-area filters share: two tests of a row's
 * values, and two helpers that add text to a caller's FilterSummary.
 */
#include "model/loans/filter_pieces.h"

#include "core/l10n/date_text.h"
#include "model/common/person_name.h"

namespace pelvora {

bool inDateRange(const DateRange& range, const std::optional<JalaliDate>& date) {
    return date && isDateInRange(range.from, range.to, *date);
}

bool memberFilterMatches(const LoanAreaMemberFilter& filter, qint64 rowMemberId,
                         const std::optional<qint64>& rowLeaderId) {
    const qint64 m = filter.member.id;
    if (!filter.leader)
        return rowMemberId == m;
    const qint64 l = filter.leader->id;
    // Member 5 with leader 5 takes member 5 under any leader and everyone led by 5. Member 5 with
    // leader 7 takes member 5 only while 7 leads it. A row without a leader equals no leader id.
    if (l == m)
        return rowMemberId == m || rowLeaderId == m;
    return rowMemberId == m && rowLeaderId == l;
}

void addLabelledPiece(FilterSummary& summary, const QString& label, const QString& value) {
    summary.add(label + u' ' + value);
}

void addMemberPiece(FilterSummary& summary, const LoanAreaMemberFilter& filter) {
    summary.add((filter.leader ? QStringLiteral("گروه ") : QString()) +
                personFullName(filter.member.profile));
}

} // namespace pelvora

#pragma once

#include "core/base/json_kit.h"
#include "model/lists/list_cursor.h"
#include "model/loans/filter_pieces.h"
#include "model/loans/loan_turn.h"

#include <QStringList>

#include <array>
#include <optional>

namespace pelvora {

using LoanTurnMemberFilter = LoanAreaMemberFilter;

// The loan-turn list's filter; every field but `status` is absent when not set. `status` keeps the order in
// which its members were added; empty and all three mean every turn.
struct LoanTurnFilter {
    std::optional<qint64> id{};
    std::optional<LoanTurnMemberFilter> member{};
    QStringList status{};
    std::optional<qint64> loanID{};
    std::optional<DateRange> date{}; // months
};

inline LoanTurnFilter makeLoanTurnFilter(LoanTurnFilter fields = {}) {
    return fields;
}
bool isLoanTurnStatusFilterActive(const LoanTurnFilter& filter);
bool isLoanTurnFilterEmpty(const LoanTurnFilter& filter);
// "member" is always written (null when none is chosen): a new filter is {"member":null}.
Json toJson(const LoanTurnFilter& filter);
// The chosen statuses joined by " و " in the fixed order of the statuses, whatever the set's order.
QString describeLoanTurnStatuses(const LoanTurnFilter& filter);
std::optional<QString> describeLoanTurnFilter(const LoanTurnFilter& filter);
bool loanTurnMatchesFilter(const LoanTurnListItem& row, const LoanTurnFilter& filter, bool checkMember);

struct LoanTurnCursorKeys {
    static constexpr std::array<const char*, 1> keys{"number"};
    static constexpr bool alwaysWriteSingleKey = true;
};
// The list has no sort choice and no direction.
using LoanTurnCursor = ListCursor<LoanTurnCursorKeys>;
// {"number":{}}
LoanTurnCursor firstLoanTurnCursor();

} // namespace pelvora

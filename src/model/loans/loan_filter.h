#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_sort_items.h"
#include "model/loans/filter_pieces.h"
#include "model/loans/loan.h"

#include <QList>
#include <QStringList>

#include <array>
#include <optional>

namespace pelvora {

using LoanMemberFilter = LoanAreaMemberFilter;

// The loan list's filter; every field but `type` is absent when not set. An empty type set and the set of
// both types both mean every type.
struct LoanFilter {
    std::optional<qint64> id{};
    std::optional<QList<FundAccountRef>> fundAccounts{}; // the accounts that paid the loan out
    std::optional<LoanMemberFilter> member{};
    QStringList type{};
    std::optional<MoneyRange> amount{};
    std::optional<MoneyRange> balance{};
    std::optional<DateRange> lendingDate{};
    std::optional<DateRange> lastInstallmentDueDate{};     // the loan's due date (days)
    std::optional<DateRange> lastInstallmentPaymentDate{}; // the settlement date
    std::optional<QString> trackingCode{};
};

// The fields of makeLoanFilter, any of them given.
using LoanFilterFields = LoanFilter;
inline LoanFilter makeLoanFilter(LoanFilterFields fields = {}) {
    return fields;
}

bool isLoanFilterEmpty(const LoanFilter& filter);
bool isLoanTypeFilterActive(const LoanFilter& filter);
// Only the keys of the fields that are set. A settlement range sends "balance": [0, 0] whatever the balance
// range holds (only settled loans have a settlement date).
Json toJson(const LoanFilter& filter);
std::optional<QString> describeLoanFilter(const LoanFilter& filter, Currency currency);
// Whether the row belongs in the list; the member is tested only with checkMember (a row just created). The
// balance test applies the same [0, 0] that the wire sends under a settlement range.
bool loanMatchesFilter(const LoanListItem& row, const LoanFilter& filter, bool checkMember);

struct LoanCursorKeys {
    static constexpr std::array<const char*, 2> keys{"lendingDate", "lastSettlement"};
    static constexpr bool alwaysWriteSingleKey = false;
};
using LoanCursor = ListCursor<LoanCursorKeys>;
// lastLending {"lendingDate":{},"desc":true}, firstLending {"lendingDate":{}}, lastSettlement
// {"lastSettlement":{}}.
LoanCursor firstLoanCursor(LoanSortItem order);

// One member's loans: still owing, not yet tied to a turn, and one loan listed in any case (0: none).
struct MemberLoanFilter {
    bool notSettled = false;
    bool noTurn = false;
    qint64 includedID = 0;
};
// {} with nothing set.
Json toJson(const MemberLoanFilter& filter);

struct MemberLoanCursorKeys {
    static constexpr std::array<const char*, 1> keys{"lendingDate"};
    static constexpr bool alwaysWriteSingleKey = true; // null when the server sent none
};
using MemberLoanCursor = ListCursor<MemberLoanCursorKeys>;
// {"lendingDate":{},"desc":true}
MemberLoanCursor firstMemberLoanCursor();

} // namespace pelvora

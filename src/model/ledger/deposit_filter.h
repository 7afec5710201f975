#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/deposit.h"
#include "model/lists/list_range.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The member of a deposit filter. Without a leader the member's own rows; with the leader set to the member
// itself the member's group (the member and every member whose leader it is).
struct DepositMemberFilter {
    MemberBrief member;
    std::optional<MemberBrief> leader;
};

// Every field but the two chips is absent when not set. Both chips off and both on mean the same: deposits
// and withdrawals.
struct DepositFilter {
    std::optional<qint64> id;
    std::optional<QList<FundAccountRef>> fundAccounts;
    std::optional<DepositMemberFilter> member;
    std::optional<MoneyRange> amount;
    std::optional<DateRange> paymentDate;
    std::optional<DateRange> forDate; // months
    std::optional<QString> trackingCode;
    bool includeDeposits = false;    // the chip "واریزها"
    bool includeWithdrawals = false; // the chip "برداشت‌ها"
};

// A copy in which each flag that is given replaces the old value.
DepositFilter copyDepositFilter(const DepositFilter& filter,
                                std::optional<bool> includeDeposits = std::nullopt,
                                std::optional<bool> includeWithdrawals = std::nullopt);

// The wire's "withdrawal": null when the two chips agree, else includeWithdrawals.
Json depositWithdrawalJson(const DepositFilter& filter);

// All eight keys in order, each null when unset: "id", "fundAccountID", "member", "amount", "withdrawal",
// "paymentDate", "forDate", "trackingCode".
Json toJson(const DepositFilter& filter);

// Whether the row's months meet the range: the row's last month is not before the range's from month and
// its first month is not after the range's to month (an absent end does not limit).
bool monthRangeOverlaps(const DateRange& range, const DepositMonths& months);

// Whether a row belongs in the list under the filter. The member test runs only with checkMember (a row
// the list has just created).
bool depositMatchesFilter(const DepositListItem& row, const DepositFilter& filter, bool checkMember);

// The summary above the list, or nothing when no summarised field is set. The chips are not in it.
std::optional<QString> describeDepositFilter(const DepositFilter& filter, Currency currency);

} // namespace pelvora

/*
 * Puts a deposit filter to its three uses: the JSON of a request, a local test of one row, and a
 * Persian summary line. Each use reads the same DepositFilter and leaves it unchanged, so they can
 * run in any order. The request and the local test have to agree on what a field means: a change
 * to one without the other would make a locally tested row differ from what the request asks for.
 */
#include "model/ledger/deposit_filter.h"

#include "core/l10n/date_text.h"
#include "core/l10n/validators.h"
#include "model/common/field_titles.h"
#include "model/common/person_name.h"
#include "model/common/record_json.h"
#include "model/lists/filter_summary.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

// The year and month of a date, ordered.
int monthKey(const JalaliDate& d) {
    // Consecutive months get consecutive numbers, also across a year end: 1402/12 gives 1402 * 12
    // + 11 = 16835 and 1403/1 gives 16836. The day plays no part.
    return d.year() * 12 + (d.month() - 1);
}

// A leader other than the member narrows the match: with member 12 and leader 7, the row must be
// of member 12 and name 7 as its leader. A row without member data can still match by its
// memberID, except in that last case.
bool memberMatches(const DepositListItem& row, const DepositMemberFilter& filter) {
    const qint64 m = filter.member.id;
    const std::optional<qint64> rowLeader = row.member ? row.member->leaderID : std::nullopt;
    if (!filter.leader)
        return row.memberID == m;
    const qint64 l = filter.leader->id;
    if (l == m)
        return row.memberID == m || (row.member && rowLeader == m);
    return row.memberID == m && row.member && rowLeader == l;
}

} // namespace

DepositFilter copyDepositFilter(const DepositFilter& filter, std::optional<bool> includeDeposits,
                                std::optional<bool> includeWithdrawals) {
    DepositFilter copy = filter;
    if (includeDeposits)
        copy.includeDeposits = *includeDeposits;
    if (includeWithdrawals)
        copy.includeWithdrawals = *includeWithdrawals;
    return copy;
}

// Only deposits on gives false, only withdrawals on gives true.
Json depositWithdrawalJson(const DepositFilter& f) {
    if (f.includeDeposits == f.includeWithdrawals)
        return Json();
    return Json(f.includeWithdrawals);
}

Json toJson(const DepositFilter& f) {
    Json o = Json::object();
    o["id"] = orNull(f.id);
    o["fundAccountID"] = f.fundAccounts ? idListJson(accountIdsOf(*f.fundAccounts)) : Json();
    o["member"] = f.member ? memberFilterJson(f.member->member.id,
                                              f.member->leader ? std::optional<qint64>(f.member->leader->id)
                                                               : std::nullopt)
                           : Json();
    o["amount"] = f.amount ? moneyRangeJson(f.amount->from, f.amount->to) : Json();
    o["withdrawal"] = depositWithdrawalJson(f);
    o["paymentDate"] =
        f.paymentDate ? rangeJson(f.paymentDate->from, f.paymentDate->to, jalaliToJson) : Json();
    o["forDate"] = f.forDate ? rangeJson(f.forDate->from, f.forDate->to, jalaliToJson) : Json();
    o["trackingCode"] = orNull(f.trackingCode);
    return o;
}

// Compares whole months and relies on first not being after last. Months 1402/11 to 1403/2 have
// the keys 16834 and 16837, so they meet a range that starts at 1403/1 (16836).
bool monthRangeOverlaps(const DateRange& range, const DepositMonths& months) {
    if (range.from && monthKey(months.last) < monthKey(*range.from))
        return false;
    return !range.to || monthKey(months.first) <= monthKey(*range.to);
}

bool depositMatchesFilter(const DepositListItem& row, const DepositFilter& f, bool checkMember) {
    if (f.id && *f.id != row.id)
        return false;
    if (checkMember && f.member && !memberMatches(row, *f.member))
        return false;
    // A row without account data fails as soon as accounts are chosen.
    if (f.fundAccounts && (!row.fundAccount || !f.fundAccounts->contains(*row.fundAccount)))
        return false;
    // Withdrawals are stored negated, so the range is tested against the size of the amount, not
    // its sign.
    if (f.amount && !isMagnitudeInMoneyRange(*f.amount, row.amount))
        return false;
    if (f.paymentDate && !isDateInRange(f.paymentDate->from, f.paymentDate->to, row.paymentDate))
        return false;
    // Withdrawals have no months, so a month range leaves them out.
    if (f.forDate && (!row.forDate || !monthRangeOverlaps(*f.forDate, *row.forDate)))
        return false;
    if (f.trackingCode && row.trackingCode != f.trackingCode)
        return false;
    // An amount of 0 passes with either chip alone.
    if (f.includeWithdrawals && !f.includeDeposits)
        return row.amount <= 0;
    if (f.includeDeposits && !f.includeWithdrawals)
        return row.amount >= 0;
    return true;
}

std::optional<QString> describeDepositFilter(const DepositFilter& f, Currency currency) {
    FilterSummary s;
    if (f.fundAccounts)
        s.add(QStringLiteral("حساب ") + joinWithAnd(*f.fundAccounts));
    // The name shown is the member's, also when a leader is set; the leader only adds the group
    // word.
    if (f.member) {
        const QString name = personFullName(f.member->member.profile);
        s.add(f.member->leader ? QStringLiteral("گروه ") + name : name);
    }
    if (f.id)
        s.add(QStringLiteral("شناسه ") + QString::number(*f.id));
    if (f.trackingCode)
        s.add(field_titles::trackingCode.toString() + u' ' + *f.trackingCode);
    if (f.paymentDate)
        s.addDates(QStringLiteral("تاریخ"), *f.paymentDate);
    if (f.forDate)
        s.addMonths(QStringLiteral("بابت"), *f.forDate);
    if (f.amount)
        s.addMoney(field_titles::amount.toString(), *f.amount, currency);
    return s.text();
}

} // namespace pelvora

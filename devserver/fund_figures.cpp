/*
 * Adds up one fund's deposits, income and expenses, transfers and loans into totals per member and
 * per account, and caches the result per fund. The cache runs the full computation when it has no
 * entry for the fund or the entry is from another day; a write drops the entry. It fills itself
 * inside a const method and has no lock of its own, so callers must already hold the lock of the
 * state. The path parser at the end tells which fund's entry a request may have made stale.
 */
#include "fund_figures.h"

#include <algorithm>
#include <cstdlib>

#include "loan_book.h"
#include "server_state.h"

namespace pelvora::devserver {

namespace {

constexpr std::size_t kLatest = 3; // the deposits and withdrawals that a member's report lists

// The records of one fund in a ledger order, which holds the fund's records together.
template <typename Record, typename Visit>
void eachOfFund(const LedgerOrder<Record>& order, std::int64_t fundId, Visit visit) {
    // Starts at the fund's place in the order and stops at the first key of another fund, so the
    // walk passes over no other fund's records.
    for (auto it = order.lower_bound(LedgerOrderKey{fundId, std::string(), 0});
         it != order.end() && std::get<0>(it->first) == fundId; ++it)
        visit(*it->second);
}

// Entries appear through operator[], so a member or account is in the result only if some record
// or loan names it. The loans come last because they need the fees gathered from the income
// records.
FundFigures compute(const ServerState& state, std::int64_t fundId) {
    FundFigures f;
    const LedgerState& ledger = state.ledger;
    eachOfFund(ledger.depositIndex.order, fundId, [&](const DepositRecord& d) {
        MemberFigures& m = f.members[d.memberId];
        AccountFigures& a = f.accounts[d.fundAccountId];
        std::vector<std::int64_t>& latest = d.amount >= 0 ? m.lastDeposits : m.lastWithdrawals;
        // Keeps a sliding window in ledger order: with ids 4, 7, 9 held, a new 12 pushes out 4 and
        // leaves 7, 9, 12.
        if (latest.size() == kLatest)
            latest.erase(latest.begin());
        latest.push_back(d.id);
        if (d.amount >= 0) {
            m.deposit += d.amount;
            a.deposit += d.amount;
        } else {
            // The amount is negative here, so subtracting it makes the total grow: -500 adds 500
            // to the withdrawals.
            m.withdrawal -= d.amount;
            a.withdrawal -= d.amount;
        }
        // The dates are compared as text, which gives the later one only while they are written
        // year first and with fixed width.
        if (d.forDate && (!m.lastDepositForDateTo || d.forDate->second > *m.lastDepositForDateTo))
            m.lastDepositForDateTo = d.forDate->second;
    });

    // Fees are collected by loan first, because only the loan itself tells whether they belong to
    // the member's ordinary or emergency figures.
    std::map<std::int64_t, std::int64_t> feeOfLoan;
    eachOfFund(ledger.incomeExpenseIndex.order, fundId, [&](const IncomeExpenseRecord& e) {
        AccountFigures& a = f.accounts[e.fundAccountId];
        if (e.type == kLoanFeeType) {
            // The account is credited with the fee whether or not a loan or a borrower can be
            // found for it.
            a.contribution += e.amount;
            // A fee whose loan is not in the state falls back to the borrower's ordinary loans;
            // with no borrower either, it counts for the account alone.
            if (e.loanId && state.loans.loans.count(*e.loanId))
                feeOfLoan[*e.loanId] += e.amount;
            else if (e.borrowerId)
                f.members[*e.borrowerId].ordinary.contribution += e.amount;
        } else if (e.amount >= 0) {
            a.otherIncome += e.amount;
        } else {
            a.expense -= e.amount;
        }
    });

    eachOfFund(ledger.transferIndex.order, fundId, [&](const TransferRecord& t) {
        f.accounts[t.fromAccountId].transferFrom += t.amount;
        f.accounts[t.toAccountId].transferTo += t.amount;
    });

    // The loans are walked across all funds, hence the check of the fund on each.
    for (const auto& [id, loan] : state.loans.loans) {
        if (loan.fundId != fundId)
            continue;
        const LoanFigures lf = figuresOf(state, loan);
        const bool emergency = loan.type == kEmergencyLoan;
        MemberFigures& member = f.members[loan.memberId];
        LoanKindFigures& kind = emergency ? member.emergency : member.ordinary;
        ++kind.count;
        kind.amount += loan.amount;
        kind.balance += lf.balance;
        kind.arrears += lf.arrears;
        kind.deferredInstallmentCount += lf.deferredCount;
        if (const auto fee = feeOfLoan.find(id); fee != feeOfLoan.end())
            kind.contribution += fee->second;

        // References into a std::map survive later insertions, so this one stays usable after the
        // lookup of the account repaid into, which may also be the same account.
        AccountFigures& paidFrom = f.accounts[loan.fundAccountId];
        (emergency ? paidFrom.emergencyLoan : paidFrom.ordinaryLoan) += loan.amount;
        ++(emergency ? paidFrom.emergencyLoanCount : paidFrom.ordinaryLoanCount);
        (emergency ? paidFrom.emergencyLoanBalance : paidFrom.ordinaryLoanBalance) += lf.balance;
        // Counts only loans that still owe something; the count of loans above includes the
        // settled ones.
        if (lf.balance > 0)
            ++(emergency ? paidFrom.emergencyLoanBalanceCount : paidFrom.ordinaryLoanBalanceCount);
        (emergency ? paidFrom.emergencyLoanArrears : paidFrom.ordinaryLoanArrears) += lf.arrears;
        // The repaid part is the amount less what is still owed: 1000 with 400 owed gives 600. A
        // balance above the amount gives 0, not a negative repayment.
        const std::int64_t repaid = std::max<std::int64_t>(0, loan.amount - lf.balance);
        AccountFigures& paidInto = f.accounts[loan.installmentsFundAccountId];
        (emergency ? paidInto.emergencyLoanTo : paidInto.ordinaryLoanTo) += repaid;
    }
    return f;
}

} // namespace

Json LoanKindFigures::json() const {
    return Json{{"count", count},     {"amount", amount},
                {"balance", balance}, {"contribution", contribution},
                {"arrears", arrears}, {"deferredInstallmentCount", deferredInstallmentCount}};
}

Json AccountFigures::json() const {
    return Json{{"deposit", deposit},
                {"withdrawal", withdrawal},
                {"contribution", contribution},
                {"otherIncome", otherIncome},
                {"expense", expense},
                {"transferFrom", transferFrom},
                {"transferTo", transferTo},
                {"ordinaryLoan", ordinaryLoan},
                {"ordinaryLoanCount", ordinaryLoanCount},
                {"ordinaryLoanTo", ordinaryLoanTo},
                {"ordinaryLoanBalance", ordinaryLoanBalance},
                {"ordinaryLoanBalanceCount", ordinaryLoanBalanceCount},
                {"ordinaryLoanArrears", ordinaryLoanArrears},
                {"emergencyLoan", emergencyLoan},
                {"emergencyLoanCount", emergencyLoanCount},
                {"emergencyLoanTo", emergencyLoanTo},
                {"emergencyLoanBalance", emergencyLoanBalance},
                {"emergencyLoanBalanceCount", emergencyLoanBalanceCount},
                {"emergencyLoanArrears", emergencyLoanArrears}};
}

// An unknown id gets a shared all-zero object, so callers need no check and the map gains no
// entry.
const MemberFigures& FundFigures::member(std::int64_t id) const {
    static const MemberFigures none;
    const auto it = members.find(id);
    return it == members.end() ? none : it->second;
}

const AccountFigures& FundFigures::account(std::int64_t id) const {
    static const AccountFigures none;
    const auto it = accounts.find(id);
    return it == accounts.end() ? none : it->second;
}

// The returned reference holds until the fund is invalidated; a call on a later day overwrites the
// figures behind it.
const FundFigures& FigureBook::of(const ServerState& state, std::int64_t fundId) const {
    const std::string today = tehranDate(unixNow());
    Entry& entry = cache_[fundId];
    if (entry.day != today) {
        entry.figures = compute(state, fundId);
        // Set after the figures, so a computation that throws leaves the entry out of date and the
        // next call tries again.
        entry.day = today;
    }
    return entry.figures;
}

void FigureBook::invalidate(std::int64_t fundId) {
    if (fundId == 0)
        cache_.clear();
    else
        cache_.erase(fundId);
}

// "/v1/fund/12/deposit" gives 12, while "/v1/fund/12x" and "/v1/fund/" give 0, which makes
// invalidate drop every fund's figures.
std::int64_t fundOfPath(const std::string& path) {
    static const std::string prefix = "/v1/fund/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return 0;
    std::size_t end = prefix.size();
    while (end < path.size() && path[end] >= '0' && path[end] <= '9')
        ++end;
    // At most 18 digits are accepted, so the number always fits in 64 bits and strtoll cannot
    // overflow.
    if (end == prefix.size() || end - prefix.size() > 18 || (end < path.size() && path[end] != '/'))
        return 0;
    return std::strtoll(path.c_str() + prefix.size(), nullptr, 10);
}

} // namespace pelvora::devserver

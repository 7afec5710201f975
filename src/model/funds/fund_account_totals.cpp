/*
 * Derives the fund's displayed totals from statistics already summed over the accounts. The two
 * stages treat overflow differently: summing across accounts throws, while the derivations here
 * stop at the ends of the range.
 */
#include "model/funds/fund_account_totals.h"

#include "core/l10n/signed_amount.h"

#include <initializer_list>

namespace pelvora {

namespace {

// The added values less the taken ones, each step held at the range's ends (the server's figures may be
// anything).
qint64 heldTotal(std::initializer_list<qint64> added, std::initializer_list<qint64> taken = {}) {
    // Each step is limited on its own, so the order counts once an end is reached: the largest
    // qint64 plus 10 stays where it is, and taking 10 afterwards ends 10 below it.
    qint64 total = 0;
    for (const qint64 v : added)
        total = saturatedSum(total, v);
    for (const qint64 v : taken)
        total = saturatedDifference(total, v);
    return total;
}

} // namespace

FundAccountTotals computeTotals(const FundAccountStatistics& s) {
    FundAccountTotals t;
    t.sums = s;
    // Income must be set before capital, and capital and loanBalances before balance, or the later
    // ones would use 0. With deposit 1000, contribution 10, ordinaryLoan 400, ordinaryLoanTo 100,
    // ordinaryLoanBalance 300 and the rest 0, income is 10, capital 1000 + 100 + 10 − 400 = 710
    // and balance 410.
    t.income = heldTotal({s.contribution, s.otherIncome});
    t.capital = heldTotal({s.deposit, s.ordinaryLoanTo, s.emergencyLoanTo, t.income, s.transferTo},
                          {s.withdrawal, s.ordinaryLoan, s.emergencyLoan, s.expense, s.transferFrom});
    t.loanBalances = heldTotal({s.ordinaryLoanBalance, s.emergencyLoanBalance});
    t.balance = heldTotal({t.capital}, {t.loanBalances});
    t.deposits = heldTotal({s.deposit}, {s.withdrawal});
    t.loansPaid = heldTotal({s.ordinaryLoan, s.emergencyLoan});
    t.unsettledLoans = heldTotal({s.ordinaryLoanBalanceCount, s.emergencyLoanBalanceCount});
    t.arrears = heldTotal({s.ordinaryLoanArrears, s.emergencyLoanArrears});
    t.expense = s.expense;
    return t;
}

FundAccountTotals computeTotals(const QList<FundAccount>& accounts) {
    return computeTotals(sumFundAccountStatistics(accounts));
}

} // namespace pelvora

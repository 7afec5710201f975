#include "model/funds/fund_account_totals.h"

namespace pelvora {

FundAccountTotals computeTotals(const FundAccountStatistics& s) {
    FundAccountTotals t;
    t.sums = s;
    t.income = s.contribution + s.otherIncome;
    t.capital = s.deposit - s.withdrawal - s.ordinaryLoan - s.emergencyLoan + s.ordinaryLoanTo +
                s.emergencyLoanTo + t.income - s.expense - s.transferFrom + s.transferTo;
    t.loanBalances = s.ordinaryLoanBalance + s.emergencyLoanBalance;
    t.balance = t.capital - t.loanBalances;
    t.deposits = s.deposit - s.withdrawal;
    t.loansPaid = s.ordinaryLoan + s.emergencyLoan;
    t.unsettledLoans = s.ordinaryLoanBalanceCount + s.emergencyLoanBalanceCount;
    t.arrears = s.ordinaryLoanArrears + s.emergencyLoanArrears;
    t.expense = s.expense;
    return t;
}

FundAccountTotals computeTotals(const QList<FundAccount>& accounts) {
    return computeTotals(sumFundAccountStatistics(accounts));
}

} // namespace pelvora

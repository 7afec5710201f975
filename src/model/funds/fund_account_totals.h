#pragma once

#include "model/funds/fund_account.h"

#include <QList>
#include <QtGlobal>

namespace pelvora {

// The fund's totals over the selected accounts, as the accounts tab and the accounts report show them
// (rials; `unsettledLoans` is a count). One function for both, so that they cannot disagree.
struct FundAccountTotals {
    FundAccountStatistics sums; // every field summed over the selected accounts
    qint64 capital = 0;
    qint64 balance = 0;  // capital less the loan balances
    qint64 deposits = 0; // deposits less withdrawals
    qint64 loansPaid = 0;
    qint64 loanBalances = 0;
    qint64 unsettledLoans = 0;
    qint64 arrears = 0;
    qint64 income = 0; // loan fees and other income
    qint64 expense = 0;
    friend bool operator==(const FundAccountTotals&, const FundAccountTotals&) = default;
};

// capital = deposit − withdrawal − ordinaryLoan − emergencyLoan + ordinaryLoanTo + emergencyLoanTo
//           + contribution + otherIncome − expense − transferFrom + transferTo
// (each total held at the ends of the 64-bit range instead of wrapping).
FundAccountTotals computeTotals(const FundAccountStatistics& sums);
// Over the accounts whose `selected` flag is set (an account without statistics adds nothing); all 0 when
// none is selected. A sum beyond the 64-bit range is a ParseError (sumFundAccountStatistics).
FundAccountTotals computeTotals(const QList<FundAccount>& accounts);

} // namespace pelvora

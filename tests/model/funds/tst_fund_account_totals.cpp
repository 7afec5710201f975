/*
 * Checks the arithmetic that turns account statistics into the totals shown for a fund. One test
 * follows a full set of figures, one adds up a list in which some accounts do not count, and one
 * drives the balance below zero. The sums are small enough to verify by hand.
 */
#include "model/funds/fund_account_totals.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Builds an account with just the parts that the totals depend on; passing std::nullopt stands for
// an account without statistics.
FundAccount account(qint64 id, std::optional<FundAccountStatistics> statistics, bool selected = true) {
    FundAccount a;
    a.id = id;
    a.statistics = statistics;
    a.selected = selected;
    return a;
}

} // namespace

class TestFundAccountTotals : public QObject {
    Q_OBJECT
private slots:
    void figuresOfTheAccountsTab();
    void onlySelectedAccountsWithStatistics();
    void loanBalancesAboveCapital();
};

// deposit 1,000, withdrawal 200, ordinary loan 300 (100 of it back), fees 50, expense 20, ordinary balance
// 200.
void TestFundAccountTotals::figuresOfTheAccountsTab() {
    FundAccountStatistics s;
    s.deposit = 1000;
    s.withdrawal = 200;
    s.ordinaryLoan = 300;
    s.ordinaryLoanTo = 100;
    s.contribution = 50;
    s.expense = 20;
    s.ordinaryLoanBalance = 200;
    s.ordinaryLoanBalanceCount = 3;
    s.emergencyLoanBalanceCount = 1;
    s.ordinaryLoanArrears = 7;
    s.emergencyLoanArrears = 5;
    const FundAccountTotals t = computeTotals(s);
    // 1000 - 200 - 300 + 100 + 50 - 20 = 630.
    QCOMPARE(t.capital, 630);
    // Capital less what borrowers still owe: 630 - 200 = 430.
    QCOMPARE(t.balance, 430);
    // Deposits are net of withdrawals: 1000 - 200 = 800.
    QCOMPARE(t.deposits, 800);
    QCOMPARE(t.income, 50);
    QCOMPARE(t.loansPaid, 300);
    QCOMPARE(t.loanBalances, 200);
    // Both kinds of loan are counted together: 3 + 1 here, and 7 + 5 for the arrears below.
    QCOMPARE(t.unsettledLoans, 4);
    QCOMPARE(t.arrears, 12);
    QCOMPARE(t.expense, 20);
}

void TestFundAccountTotals::onlySelectedAccountsWithStatistics() {
    FundAccountStatistics s;
    s.deposit = 500;
    s.transferTo = 40;
    FundAccountStatistics other;
    other.deposit = 9000;
    other.transferFrom = 40;
    const FundAccountTotals t =
        computeTotals(QList<FundAccount>{account(1, s), account(2, other, false), account(3, std::nullopt)});
    // The first account gives 500 + 40. The second is not selected and the third has no
    // statistics, so neither adds anything.
    QCOMPARE(t.capital, 540);
    QCOMPARE(t.sums.deposit, 500);
    // An empty list gives the same totals as statistics left at their defaults, not an error.
    QCOMPARE(computeTotals(QList<FundAccount>{}), computeTotals(FundAccountStatistics{}));
    // A transfer between two selected accounts leaves the capital unchanged.
    QCOMPARE(computeTotals(QList<FundAccount>{account(1, s), account(2, other)}).capital, 9500);
}

// The balance is not cut off at zero: capital is 100 - 80 = 20, and 20 - 150 = -130.
void TestFundAccountTotals::loanBalancesAboveCapital() {
    FundAccountStatistics s;
    s.deposit = 100;
    s.emergencyLoan = 80;
    s.emergencyLoanBalance = 150;
    const FundAccountTotals t = computeTotals(s);
    QCOMPARE(t.capital, 20);
    QCOMPARE(t.balance, -130);
}

PELVORA_GUILESS_TEST(TestFundAccountTotals)
#include "tst_fund_account_totals.moc"

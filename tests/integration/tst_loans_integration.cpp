// The loan area's use cases against the development server, started as a child process: loans,
// installments and loan turns, every call over real HTTP.
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/loans/installment_form_data.h"
#include "api/loans/installments/installment_api.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_api.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "model/lists/date_rules.h"
#include "model/lists/list_descriptors.h"
#include "model/loans/loan_words.h"
#include "support/harness/expect_throw.h"
#include "support/harness/record_metatypes.h"
#include "support/servers/dev_server_fixture.h"

#include <QtTest>

#include <functional>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Checks the server's loan, installment and turn endpoints through the client's own use cases, on
// one seeded fund shared by the whole run. Setup signs a device in and stores the fund's id and
// accounts; the list helpers then follow cursors from page to page until a list ends. The filter
// tests load the unfiltered rows, apply the client's matching rule locally and expect the server
// to pick the same ids. The lifecycle tests write to the same fund, so they run after the checks
// of the seeded data and read the starting values they need from the server rather than assume
// them.
struct LoansDevice : DevServerDevice {
    // The base is built first, so the client, cache and preferences exist by the time the body
    // hands them out. The five interfaces share one client and thus one signed-in session.
    explicit LoansDevice(const DevServerFixture& server) : DevServerDevice(server) {
        accounts = std::make_shared<FundAccountApi>(client, cache, prefs);
        entries = std::make_shared<IncomeExpenseApi>(client, prefs);
        loans = std::make_shared<LoanApi>(client, prefs);
        installments = std::make_shared<InstallmentApi>(client, prefs);
        turns = std::make_shared<LoanTurnApi>(client, prefs);
    }
    std::shared_ptr<FundAccountApi> accounts;
    std::shared_ptr<IncomeExpenseApi> entries;
    std::shared_ptr<LoanApi> loans;
    std::shared_ptr<InstallmentApi> installments;
    std::shared_ptr<LoanTurnApi> turns;
};

// Drops the order but keeps duplicates: 3, 1, 3 becomes 1, 3, 3. A row that came back on two pages
// therefore still makes a comparison fail, which a set would hide.
QList<qint64> sortedIdsOf(const auto& rows) {
    QList<qint64> ids = idsOf(rows);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An instant with a clock time, as lending and payment dates carry here; due dates are built as
// plain dates without one.
JalaliDate noonOf(int year, int month, int day) {
    return JalaliDate(year, month, day, ClockTime{12, 0, 0});
}

} // namespace

class TestLoansIntegration : public QObject {
    Q_OBJECT

private:
    // Declared before the device so that it is destroyed after it, even when cleanup did not get
    // to reset the device.
    DevServerFixture server_;
    std::unique_ptr<LoansDevice> demo_;
    // Zero until initTestCase has signed in; the helpers below read it on each call.
    qint64 fundId_ = 0;
    // Holds at least two accounts once initTestCase has passed, so the tests index 0 and 1 without
    // checking.
    QList<FundAccountRef> accounts_;

    // The sort order travels in the first cursor, not in the filter. The lambda may capture the
    // use case and filter by reference because runTask finishes each page before it returns.
    QList<LoanListItem> loans(const LoanFilter& filter, LoanSortItem sort = LoanSortItem::lastLending) {
        FetchLoanPageUseCase fetch(demo_->loans);
        return allRows([&](const LoanCursor& c) { return runTask(fetch(FundId(fundId_), filter, c)); },
                       firstLoanCursor(sort));
    }
    QList<InstallmentListItem> installments(const InstallmentFilter& filter,
                                            InstallmentSortItem sort = InstallmentSortItem::unpaidDueDate) {
        FetchInstallmentPageUseCase fetch(demo_->installments);
        return allRows([&](const InstallmentCursor& c) { return runTask(fetch(FundId(fundId_), filter, c)); },
                       firstInstallmentCursor(sort));
    }
    QList<LoanTurnListItem> turns(const LoanTurnFilter& filter) {
        FetchLoanTurnPageUseCase fetch(demo_->turns);
        return allRows([&](const LoanTurnCursor& c) { return runTask(fetch(FundId(fundId_), filter, c)); },
                       firstLoanTurnCursor());
    }
    // Asks the server anew on each call, so a test sees the effect of its last write. The
    // temporary use case lives until the end of the full expression, which is after runTask has
    // completed the task.
    LoanDetails details(qint64 id) { return runTask(GetLoanUseCase(demo_->loans)(FundId(fundId_), id)); }

private slots:
    // Qt Test runs these slots in the order they are declared, with initTestCase first and
    // cleanupTestCase last. A slot ending in _data is no test itself but feeds the rows of the
    // slot it is named after. Keep seededDemoFund ahead of the lifecycles, which add, pay and
    // delete records.
    void initTestCase();
    void cleanupTestCase();
    void seededDemoFund();
    void listsPageToTheirEnd();
    void loanFilters_data();
    void loanFilters();
    void installmentFilters_data();
    void installmentFilters();
    void turnFilters_data();
    void turnFilters();
    void loanLifecycle();
    void settlementAddsAnInstallment();
    void installmentLifecycle();
    void turnLifecycle();
};

void TestLoansIntegration::initTestCase() {
    demo_ = server_.startSignedIn<LoansDevice>();
    // Must come before the device is first used: a failed start leaves the pointer null, and the
    // server's error text is then the only clue.
    QVERIFY2(demo_, qPrintable(server_.errorString()));
    fundId_ = demo_->fund->id;
    accounts_ = runTask(demo_->accounts->fetchFundAccountRefs(FundId(fundId_)));
    QVERIFY(accounts_.size() >= 2);
}

void TestLoansIntegration::cleanupTestCase() {
    // The device goes first, so that its client is released while the server it talks to is still
    // running.
    demo_.reset();
    const DevServerExit exit = server_.stop();
    QVERIFY(exit.finished);
}

void TestLoansIntegration::seededDemoFund() {
    const QList<LoanListItem> rows = loans(makeLoanFilter());
    QVERIFY(rows.size() >= 5);
    QSet<QString> types;
    bool settled = false, arrears = false, lumpSum = false, withFee = false;
    qint64 amount = 0, balance = 0;
    // One pass finds whether each kind of loan is present and also adds up the totals that the
    // statistics call is held against below.
    for (const LoanListItem& r : rows) {
        types.insert(r.type);
        // A zero balance alone is not enough: the loan must also show when its last installment
        // was paid.
        settled = settled || (r.balance == 0 && r.lastInstallmentPaymentDate);
        arrears = arrears || r.deferredInstallmentCount > 0;
        lumpSum = lumpSum || (isLumpSumLoan(r) && r.balance > 0);
        withFee = withFee || (r.contributionID && r.contribution);
        amount += r.amount;
        balance += r.balance;
    }
    // Equality, not containment: a third type among the seeded loans fails here just as a missing
    // one does.
    QCOMPARE(types, (QSet<QString>{loanwords::ordinary, loanwords::emergency}));
    QVERIFY(settled && arrears && lumpSum && withFee);
    // The same empty filter as the list, so the server's totals must equal the sums over the rows.
    // Loans of 5,000,000 with 2,000,000 owing and 3,000,000 with nothing owing would give count 2,
    // amount 8,000,000 and balance 2,000,000.
    const LoanStatistics stats =
        runTask(GetLoanStatisticsUseCase(demo_->loans)(FundId(fundId_), makeLoanFilter()));
    QCOMPARE(stats, (LoanStatistics{rows.size(), amount, balance}));
    QSet<QString> statuses;
    for (const LoanTurnListItem& t : turns(makeLoanTurnFilter()))
        statuses.insert(t.status);
    QCOMPARE(statuses,
             (QSet<QString>{loanwords::turnWaiting, loanwords::turnPaid, loanwords::turnCancelled}));
    // A seeded fee is an entry of the ledger.
    for (const LoanListItem& r : rows)
        if (r.contributionID) {
            const IncomeExpenseDetails fee =
                runTask(GetIncomeExpenseUseCase(demo_->entries)(FundId(fundId_), *r.contributionID));
            // Checks the link from both ends: the loan's row names the entry and its amount, and
            // the entry names the loan.
            QCOMPARE(fee.amount, r.contribution->amount);
            QCOMPARE(fee.loan->id, r.id);
        }
}

void TestLoansIntegration::listsPageToTheirEnd() {
    const QList<qint64> all = sortedIdsOf(loans(makeLoanFilter()));
    // Each order has its own cursor values, so each could skip or repeat rows at a page boundary
    // in its own way. Comparing ids with the default order's list catches both.
    for (const SortChoice<LoanSortItem>& sort : LoanList::sorts)
        QCOMPARE(sortedIdsOf(loans(makeLoanFilter(), sort.value)), all);
    const QList<qint64> every = sortedIdsOf(installments(makeInstallmentFilter()));
    QVERIFY(every.size() > 20); // more than a page
    for (const SortChoice<InstallmentSortItem>& sort : InstallmentList::sorts)
        QCOMPARE(sortedIdsOf(installments(makeInstallmentFilter(), sort.value)), every);
    // Statistics are counted by the server apart from the paging, which gives a second check that
    // the walk reached the end.
    const InstallmentStatistics stats = runTask(
        GetInstallmentStatisticsUseCase(demo_->installments)(FundId(fundId_), makeInstallmentFilter()));
    QCOMPARE(stats.count, every.size());
    QCOMPARE(runTask(GetLoanTurnStatisticsUseCase(demo_->turns)(FundId(fundId_), makeLoanTurnFilter())).count,
             turns(makeLoanTurnFilter()).size());
}

// The filters as the search dialogs send them: day ranges of instants as instants, the others as plain dates.
void TestLoansIntegration::loanFilters_data() {
    // The column name must match the name given to QFETCH in loanFilters, and the type must be
    // known to Qt's metatype system.
    QTest::addColumn<LoanFilter>("filter");
    QTest::newRow("one type") << makeLoanFilter({.type = {loanwords::emergency}});
    QTest::newRow("settled in a range") << makeLoanFilter(
        {.lastInstallmentPaymentDate = daySearchRange(JalaliDate(1390, 1, 1), std::nullopt)});
    // A lower bound of 1 with no upper bound leaves out exactly the loans whose balance is 0.
    QTest::newRow("owing") << makeLoanFilter({.balance = MoneyRange{1, std::nullopt}});
    QTest::newRow("amount") << makeLoanFilter({.amount = MoneyRange{std::nullopt, 20000000}});
    QTest::newRow("lent since") << makeLoanFilter(
        {.lendingDate = daySearchRange(JalaliDate(1404, 1, 1), std::nullopt)});
    QTest::newRow("due by") << makeLoanFilter(
        {.lastInstallmentDueDate = DateRange{std::nullopt, JalaliDate(1410, 1, 1)}});
    // At least one loan of the fund must carry this code, because loanFilters rejects an empty
    // result; that holds for the other rows of this table too.
    QTest::newRow("tracking code") << makeLoanFilter({.trackingCode = QStringLiteral("LS-77")});
}

void TestLoansIntegration::loanFilters() {
    QFETCH(LoanFilter, filter);
    QList<LoanListItem> expected;
    // The expected rows come from the client's own matcher run over the unfiltered list, so the
    // test fails when client and server read a filter differently.
    for (const LoanListItem& r : loans(makeLoanFilter()))
        if (loanMatchesFilter(r, filter, true))
            expected.append(r);
    const QList<LoanListItem> got = loans(filter);
    QCOMPARE(sortedIdsOf(got), sortedIdsOf(expected));
    // Two empty lists compare equal, so without this a filter that matches nothing on either side
    // would pass unnoticed.
    QVERIFY(!got.isEmpty());
}

void TestLoansIntegration::installmentFilters_data() {
    QTest::addColumn<InstallmentFilter>("filter");
    QTest::newRow("unpaid") << makeInstallmentFilter({.paid = {false}});
    QTest::newRow("amount") << makeInstallmentFilter({.amount = MoneyRange{2000000, std::nullopt}});
    QTest::newRow("paid in a range") << makeInstallmentFilter(
        {.paymentDate = daySearchRange(JalaliDate(1390, 1, 1), std::nullopt)});
    QTest::newRow("due by") << makeInstallmentFilter(
        {.dueDate = DateRange{std::nullopt, JalaliDate(1410, 1, 1)}});
}

void TestLoansIntegration::installmentFilters() {
    QFETCH(InstallmentFilter, filter);
    QList<InstallmentListItem> expected;
    // The paid choice is tested here beside the matcher. With paid set to {false}, a row with a
    // payment date yields true, which is not in the list, and is dropped; a row without one yields
    // false and stays. When that filter is inactive, the matcher alone decides.
    for (const InstallmentListItem& r : installments(makeInstallmentFilter()))
        if (installmentMatchesFilter(r, filter, true) &&
            (!isInstallmentPaidFilterActive(filter) || filter.paid.contains(r.paymentDate.has_value())))
            expected.append(r);
    const QList<InstallmentListItem> got = installments(filter);
    QCOMPARE(sortedIdsOf(got), sortedIdsOf(expected));
    QVERIFY(!got.isEmpty());
}

void TestLoansIntegration::turnFilters_data() {
    QTest::addColumn<LoanTurnFilter>("filter");
    QTest::newRow("waiting") << makeLoanTurnFilter({.status = {loanwords::turnWaiting}});
    // Several statuses in one filter mean either of them, not both, since a turn has a single
    // status.
    QTest::newRow("paid or cancelled")
        << makeLoanTurnFilter({.status = {loanwords::turnCancelled, loanwords::turnPaid}});
    QTest::newRow("since a month") << makeLoanTurnFilter(
        {.date = monthSearchRange(JalaliDate(1390, 1, 1), std::nullopt)});
}

void TestLoansIntegration::turnFilters() {
    QFETCH(LoanTurnFilter, filter);
    QList<LoanTurnListItem> expected;
    for (const LoanTurnListItem& r : turns(makeLoanTurnFilter()))
        if (loanTurnMatchesFilter(r, filter, true))
            expected.append(r);
    const QList<LoanTurnListItem> got = turns(filter);
    QCOMPARE(sortedIdsOf(got), sortedIdsOf(expected));
    QVERIFY(!got.isEmpty());
}

void TestLoansIntegration::loanLifecycle() {
    const QList<LoanTurnListItem> waiting = turns(makeLoanTurnFilter({.status = {loanwords::turnWaiting}}));
    QVERIFY(!waiting.isEmpty());
    const LoanTurnListItem turn = waiting.first();
    // A loan with a fee and a schedule of three, serving the turn.
    LoanListItem loan;
    // The money leaves one account while installments and fee go to another, so a mix-up of the
    // two would show in the contribution and form data checked below.
    loan.fundAccountID = accounts_[0].id;
    loan.installmentsFundAccountID = accounts_[1].id;
    loan.memberID = turn.memberID;
    loan.type = loanwords::ordinary;
    loan.amount = 9000000;
    loan.lendingDate = noonOf(1404, 1, 10);
    loan.trackingCode = QStringLiteral("IT-1");
    IncomeExpense fee;
    fee.fundAccountID = accounts_[1].id;
    fee.type = incomeExpenseLoanFeeType;
    fee.amount = 90000;
    fee.date = loan.lendingDate;
    // Id 0 marks installments not stored yet. The three amounts of 3,000,000 add up to the loan's
    // 9,000,000, which the balance checks below count down from.
    const QList<LoanInstallment> schedule{{0, 3000000, JalaliDate(1404, 2, 10), false},
                                          {0, 3000000, JalaliDate(1404, 3, 10), false},
                                          {0, 3000000, JalaliDate(1404, 4, 10), false}};
    SaveLoanUseCase save(demo_->loans);
    // Loan, fee, schedule and the turn it serves go in a single save; the checks that follow
    // confirm that all four were stored and linked to each other.
    LoanListItem saved = runTask(save(FundId(fundId_), loan, fee, schedule, std::nullopt, turn.id));
    QVERIFY(saved.id > 0);
    QVERIFY(saved.contributionID);
    QVERIFY(saved.nextInstallmentID);
    LoanDetails d = details(saved.id);
    QCOMPARE(d.installments.size(), 3);
    QCOMPARE(d.balance, 9000000);
    QCOMPARE(d.contribution, (std::optional<LoanContribution>(LoanContribution{accounts_[1].id, 90000})));
    // Nothing is paid yet, so the next installment is the first of the schedule. This also shows
    // that the details list the installments in the order the payments below rely on.
    QCOMPARE(d.installments[0].id, *saved.nextInstallmentID);
    QVERIFY(d.audit.creator);
    // The turn is now paid by the loan.
    const LoanTurnDetails paidTurn = runTask(GetLoanTurnUseCase(demo_->turns)(FundId(fundId_), turn.id));
    QCOMPARE(paidTurn.status, loanwords::turnPaid);
    QCOMPARE(paidTurn.loanID, std::optional<qint64>(saved.id));
    QCOMPARE(paidTurn.loan->amount, 9000000);
    // The row the list shows matches its own filter.
    const QList<LoanListItem> mine = loans(makeLoanFilter({.id = saved.id}));
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine[0].paidInstallmentCount, 0);
    // Paid installment by installment: with next, the loan's next installment comes back.
    PayInstallmentUseCase pay(demo_->installments);
    const std::optional<ScheduledInstallment> next =
        runTask(pay(FundId(fundId_), d.installments[0].id, noonOf(1404, 2, 10), true));
    // A missing answer becomes 0, which no stored installment has as its id, so the comparison
    // fails cleanly instead of reading an empty optional.
    QCOMPARE(next ? next->id : 0, d.installments[1].id);
    // Without the request for the next one the answer is empty, although a third installment is
    // still open.
    QVERIFY(!runTask(pay(FundId(fundId_), d.installments[1].id, noonOf(1404, 3, 10), false)));
    // Two of three are paid: 9,000,000 less 2 times 3,000,000 leaves 3,000,000.
    QCOMPARE(details(saved.id).balance, 3000000);
    // Removing a payment reopens it.
    QVERIFY(!runTask(pay(FundId(fundId_), d.installments[1].id, std::nullopt, false)));
    QCOMPARE(details(saved.id).balance, 6000000);
    // Form data of a new installment of the loan, and of one installment.
    GetInstallmentFormDataUseCase formData(demo_->installments, demo_->loans);
    // The use case takes either an installment id or a loan id. With only the loan, it returns an
    // installment filled with that loan's data, ready for a new entry.
    const InstallmentDetails empty = runTask(formData(FundId(fundId_), std::nullopt, saved.id));
    QCOMPARE(empty.loanID, saved.id);
    QCOMPARE(empty.loan.amount, 9000000);
    QCOMPARE(empty.loan.installmentsFundAccountID, std::optional<qint64>(accounts_[1].id));
    const InstallmentDetails first = runTask(formData(FundId(fundId_), d.installments[0].id, std::nullopt));
    // Of the three installments, two follow the first one.
    QCOMPARE(first.nextInstallments->size(), 2);
    // An update that keeps the schedule sends no installments and keeps them.
    saved.description = QStringLiteral("ویرایش");
    // The id carried by the saved row makes this an update. The returned row replaces the old one
    // and must still hold the fee's id, which the deletion further down reads.
    saved = runTask(save(FundId(fundId_), saved, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    QCOMPARE(details(saved.id).installments.size(), 3);
    QCOMPARE(details(saved.id).description, std::optional(QStringLiteral("ویرایش")));
    // The member's loans that still owe include it; settled, it leaves them.
    FetchMemberLoanPageUseCase memberLoans(demo_->loans);
    // Reads only the first page of the member's loans, so the loan has to appear on that page.
    // Kept as a lambda to ask the same question before and after the settlement.
    const auto owing = [&] {
        return sortedIdsOf(runTask(memberLoans(FundId(fundId_), loan.memberID,
                                               MemberLoanFilter{true, false, 0}, firstMemberLoanCursor()))
                               .items);
    };
    QVERIFY(owing().contains(saved.id));
    // The answer is false because the schedule already covers what is owed: the open installments
    // are paid and none is added. settlementAddsAnInstallment shows the other case.
    QVERIFY(!runTask(SettleLoanUseCase(demo_->loans)(FundId(fundId_), saved.id, noonOf(1404, 3, 20))));
    QCOMPARE(details(saved.id).balance, 0);
    QVERIFY(!owing().contains(saved.id));
    QCOMPARE(loans(makeLoanFilter({.id = saved.id, .lastInstallmentPaymentDate = DateRange{}})).size(), 1);
    // The fee goes through the loan; then the loan itself.
    runTask(DeleteIncomeExpenseUseCase(demo_->entries, demo_->loans)(FundId(fundId_), *saved.contributionID,
                                                                     saved.id));
    QVERIFY(!details(saved.id).contribution);
    QVERIFY(!details(saved.id).contributionID);
    runTask(DeleteLoanUseCase(demo_->loans)(FundId(fundId_), saved.id));
    // Reading the deleted loan must fail with the server's own not-found status, not with an empty
    // result.
    QCOMPARE(expectThrow<ApiException>(GetLoanUseCase(demo_->loans)(FundId(fundId_), saved.id)).statusCode,
             404);
}

void TestLoansIntegration::settlementAddsAnInstallment() {
    LoanListItem loan;
    loan.fundAccountID = accounts_[0].id;
    loan.installmentsFundAccountID = accounts_[0].id;
    // Any member will do; a turn is simply a handy source of a valid member id, and its status
    // plays no part.
    loan.memberID = turns(makeLoanTurnFilter()).first().memberID;
    loan.type = loanwords::emergency;
    loan.amount = 1000000;
    loan.lendingDate = noonOf(1404, 1, 1);
    // Neither fee, schedule nor turn is given, so the loan owes its full amount with no
    // installment to pay it through.
    const LoanListItem saved = runTask(SaveLoanUseCase(demo_->loans)(
        FundId(fundId_), loan, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    QVERIFY(!saved.nextInstallmentID && !saved.contributionID);
    // True reports that an installment had to be created to take the payment. The checks below
    // find exactly one, paid, with the balance at 0.
    QVERIFY(runTask(SettleLoanUseCase(demo_->loans)(FundId(fundId_), saved.id, noonOf(1404, 1, 5))));
    const LoanDetails d = details(saved.id);
    QCOMPARE(d.installmentCount, 1);
    QCOMPARE(d.balance, 0);
    QVERIFY(d.installments[0].paid);
    runTask(DeleteLoanUseCase(demo_->loans)(FundId(fundId_), saved.id));
}

void TestLoansIntegration::installmentLifecycle() {
    LoanListItem owing;
    // Without a break the last matching loan wins. It must still owe, have more than two
    // installments and know its next one, because the test edits that one.
    for (const LoanListItem& r : loans(makeLoanFilter({.balance = MoneyRange{1, std::nullopt}})))
        if (r.installmentCount > 2 && r.nextInstallmentID)
            owing = r;
    // Fails when no loan matched, before the empty row is used as a target for writes.
    QVERIFY(owing.id > 0);
    SaveInstallmentUseCase save(demo_->installments);
    Installment added;
    added.loanID = owing.id;
    added.amount = 500000;
    added.dueDate = JalaliDate(1406, 1, 1);
    added = runTask(save(FundId(fundId_), added, std::nullopt, std::nullopt, std::nullopt));
    QVERIFY(added.id > 0);
    // The row in owing is a snapshot taken before the save, so its count is the baseline here and
    // again after the deletion.
    QCOMPARE(details(owing.id).installmentCount, owing.installmentCount + 1);
    const QList<InstallmentListItem> ofLoan = installments(makeInstallmentFilter({.loanID = owing.id}));
    QCOMPARE(ofLoan.size(), owing.installmentCount + 1);
    // Lower the next installment by 100,000 and carry the difference to the added one.
    InstallmentDetails next = runTask(GetInstallmentFormDataUseCase(demo_->installments, demo_->loans)(
        FundId(fundId_), *owing.nextInstallmentID, std::nullopt));
    // Kept before the change, as the amount itself depends on the seeded data.
    const qint64 before = next.amount;
    next.amount -= 100000;
    // The 100,000 listed for the added installment is an increase, not its new amount: 500,000
    // plus 100,000 gives the 600,000 expected below. What one installment loses the other gains,
    // so their sum stays the same.
    runTask(save(FundId(fundId_), next, QList<ScheduledInstallment>{{added.id, 100000, std::nullopt}},
                 std::nullopt, std::nullopt));
    const QList<InstallmentListItem> after = installments(makeInstallmentFilter({.loanID = owing.id}));
    for (const InstallmentListItem& r : after) {
        if (r.id == next.id)
            QCOMPARE(r.amount, before - 100000);
        if (r.id == added.id)
            QCOMPARE(r.amount, 600000);
    }
    runTask(DeleteInstallmentUseCase(demo_->installments)(FundId(fundId_), added.id));
    QCOMPARE(details(owing.id).installmentCount, owing.installmentCount);
}

void TestLoansIntegration::turnLifecycle() {
    // Needs a turn still waiting after loanLifecycle has had one paid. Its member already holds a
    // waiting turn, which is what makes the first save below conflict.
    const LoanTurnListItem waiting = turns(makeLoanTurnFilter({.status = {loanwords::turnWaiting}})).first();
    SaveLoanTurnUseCase save(demo_->turns);
    LoanTurnListItem turn;
    turn.memberID = waiting.memberID;
    turn.status = loanwords::turnWaiting;
    // The sixth month of the Jalali calendar has 31 days, so this is a valid date and the last day
    // of its month.
    turn.date = noonOf(1405, 6, 31);
    turn.dateOrder = LoanTurn::monthOrder;
    turn.amount = 10000000;
    // A second waiting turn of one member is refused under the precondition, and saved on consent.
    const ApiException refused =
        expectThrow<ApiException>(save(std::nullopt, FundId(fundId_), std::nullopt, turn));
    QCOMPARE(refused.statusCode, 412);
    QVERIFY(!refused.message.isEmpty());
    // Takes over the stored row with its new id, which turns the next save into an update of this
    // turn instead of another new one.
    turn = runTask(save(false, FundId(fundId_), std::nullopt, turn));
    QVERIFY(turn.id > 0);
    turn.description = QStringLiteral("نوبت دوم");
    turn.dateOrder = LoanTurn::dayOrder;
    turn = runTask(save(true, FundId(fundId_), std::nullopt, turn)); // an update: no precondition applies
    LoanTurnDetails d = runTask(GetLoanTurnUseCase(demo_->turns)(FundId(fundId_), turn.id));
    QCOMPARE(d.description, turn.description);
    // Follows from the switch of the date order from month to day in the update above.
    QVERIFY(d.hasDay());
    // A turn has no loan until it is marked paid, so the check after markLoanTurnPaid shows a real
    // change.
    QVERIFY(!d.loan);
    UpdateLoanTurnStatusUseCase status(demo_->turns);
    runTask(status.cancelLoanTurn(FundId(fundId_), turn.id));
    QCOMPARE(runTask(GetLoanTurnUseCase(demo_->turns)(FundId(fundId_), turn.id)).status,
             loanwords::turnCancelled);
    // Simply the first loan in the list; nothing here ties it to the turn's member.
    const qint64 someLoan = loans(makeLoanFilter()).first().id;
    // Goes straight from cancelled to paid: the turn does not have to be set back to waiting
    // first.
    runTask(status.markLoanTurnPaid(FundId(fundId_), someLoan, turn.id));
    d = runTask(GetLoanTurnUseCase(demo_->turns)(FundId(fundId_), turn.id));
    QCOMPARE(d.status, loanwords::turnPaid);
    QCOMPARE(d.loanID, std::optional<qint64>(someLoan));
    QVERIFY(d.loan);
    // Removes the extra turn, so the member is left with the turns held before the test.
    runTask(DeleteLoanTurnUseCase(demo_->turns)(FundId(fundId_), turn.id));
    QCOMPARE(expectThrow<ApiException>(GetLoanTurnUseCase(demo_->turns)(FundId(fundId_), turn.id)).statusCode,
             404);
}

// Q_OBJECT stands in a source file here, so the generated moc code has to be included after the
// class, as the last line does.
PELVORA_GUILESS_TEST(TestLoansIntegration)
#include "tst_loans_integration.moc"

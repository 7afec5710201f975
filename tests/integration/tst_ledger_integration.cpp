// The ledger's use cases against the development server, started as a child process: deposits and
// withdrawals, income and expense, and transfers, every call over real HTTP.
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_api.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/requests/request_api.h"
#include "core/l10n/date_text.h"
#include "model/lists/date_rules.h"
#include "model/requests/request_contents.h"
#include "model/requests/request_words.h"
#include "support/harness/record_metatypes.h"
#include "support/servers/dev_server_fixture.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The demo user's installation, with the ledger's APIs.
struct LedgerDevice : DevServerDevice {
    // The base class is built first, so its client, cache and prefs exist when the APIs are made
    // over them. All five APIs therefore work in one signed-in session.
    explicit LedgerDevice(const DevServerFixture& server) : DevServerDevice(server) {
        accounts = std::make_shared<FundAccountApi>(client, cache, prefs);
        deposits = std::make_shared<DepositApi>(client, prefs);
        entries = std::make_shared<IncomeExpenseApi>(client, prefs);
        transfers = std::make_shared<TransferApi>(client, prefs);
        requests = std::make_shared<RequestApi>(client, prefs);
    }
    std::shared_ptr<FundAccountApi> accounts;
    std::shared_ptr<DepositApi> deposits;
    std::shared_ptr<IncomeExpenseApi> entries;
    std::shared_ptr<TransferApi> transfers;
    std::shared_ptr<RequestApi> requests;
};

// Every row of a list, page after page from the first cursor; throws on a page past the bound.
JalaliDate noon(const JalaliDate& d) {
    // Keeps the day and replaces the time: 1404/6/1 becomes 1404/6/1 12:00:00. Midday leaves a
    // margin of hours on both sides before the date would change.
    return d.withTime(ClockTime{12, 0, 0});
}

} // namespace

// Each list gets three kinds of test: paging in both directions, filters compared with the same
// conditions applied locally, and a lifecycle of create, update, read and delete. They share one
// server whose rows grow as the functions run, so expectations are worked out from a fresh fetch
// instead of fixed row counts. The data functions read accounts_ and members_, which initTestCase
// must have filled.
class TestLedgerIntegration : public QObject {
    Q_OBJECT

private:
    // Declared before demo_, so it is destroyed after it even when cleanupTestCase could not run
    // to its end.
    DevServerFixture server_;
    std::unique_ptr<LedgerDevice> demo_;
    qint64 fundId_ = 0;
    // Holds at least three entries once initTestCase has passed; the tests index 0 to 2 without
    // further checks.
    QList<FundAccountRef> accounts_;
    QList<qint64> members_; // the members that the seeded deposits name
    // Collects which test functions have run, so that cleanupTestCase can tell a full run from a
    // partial one.
    TestFunctionsRun ran_;

    // The sort order goes into the first cursor, not into the filter. Each page is awaited inside
    // the lambda, so capturing the local use case by reference is sound.
    QList<DepositListItem> deposits(const DepositFilter& filter,
                                    DepositSortItem sort = DepositSortItem::newest) {
        FetchDepositPageUseCase fetch(demo_->deposits);
        return allRows([&](const DepositCursor& c) { return runTask(fetch(FundId(fundId_), filter, c)); },
                       firstDepositCursor(sort));
    }
    QList<IncomeExpenseListItem> entries(const IncomeExpenseFilter& filter,
                                         IncomeExpenseSortItem sort = IncomeExpenseSortItem::newest) {
        FetchIncomeExpensePageUseCase fetch(demo_->entries);
        return allRows(
            [&](const IncomeExpenseCursor& c) { return runTask(fetch(FundId(fundId_), filter, c)); },
            firstIncomeExpenseCursor(sort));
    }
    QList<TransferListItem> transfers(const TransferFilter& filter,
                                      TransferSortItem sort = TransferSortItem::newest) {
        FetchTransferPageUseCase fetch(demo_->transfers);
        return allRows([&](const TransferCursor& c) { return runTask(fetch(FundId(fundId_), filter, c)); },
                       firstTransferCursor(sort));
    }

    // The row of the list with the given id (the first row when id is 0).
    DepositListItem someDeposit(qint64 amountSign) {
        for (const DepositListItem& r : deposits(DepositFilter{}))
            if ((amountSign > 0 && r.amount > 0 && r.forDate) || (amountSign < 0 && r.amount < 0))
                return r;
        throw std::runtime_error("no seeded row of that kind");
    }

private slots:
    void initTestCase();
    // Qt Test calls this before each test function, and again for each of its data rows.
    void init() { ran_.markCurrent(); }
    void cleanupTestCase();

    void listsPageToTheirEndBothWays_data();
    void listsPageToTheirEndBothWays();
    void depositFilters_data();
    void depositFilters();
    void incomeExpenseFilters_data();
    void incomeExpenseFilters();
    void transferFilters_data();
    void transferFilters();
    void depositsCreatedForSeveralMembers();
    void depositLifecycle();
    void incomeExpenseLifecycle();
    void transferLifecycle();
};

void TestLedgerIntegration::initTestCase() {
    demo_ = server_.startSignedIn<LedgerDevice>();
    QVERIFY2(demo_, qPrintable(server_.errorString()));
    fundId_ = demo_->fund->id;
    accounts_ = runTask(demo_->accounts->fetchFundAccountRefs(FundId(fundId_)));
    // The seeding loop below takes accounts by i % 3, so fewer than three would read past the end
    // of the list.
    QVERIFY(accounts_.size() >= 3);
    // Collects each member once, in the order the newest-first list names them; members_.front()
    // is thus the member of the newest deposit at this point.
    for (const DepositListItem& r : deposits(DepositFilter{}))
        if (!members_.contains(r.memberID))
            members_.append(r.memberID);
    QVERIFY(!members_.isEmpty());

    // More rows than one page in every list: transfers and entries through the save use cases.
    SaveTransferUseCase saveTransfer(demo_->transfers);
    SaveIncomeExpenseUseCase saveEntry(demo_->entries);
    // Thirty rows of each kind, so that these two lists pass the threshold of 20 in the paging
    // test whatever the server was seeded with.
    for (int i = 0; i < 30; ++i) {
        Transfer t;
        // Source and target always differ: the pairs run 0 to 1, 1 to 2, 2 to 0 and then repeat. A
        // transfer to its own account would be refused, as transferLifecycle shows.
        t.fundAccountFromID = accounts_[i % 3].id;
        t.fundAccountToID = accounts_[(i + 1) % 3].id;
        // Amounts climb from 100,000 to 3,000,000, which lets an amount filter cut the list in
        // two.
        t.amount = 100000 * (i + 1);
        // The day never passes 28, so it exists in whichever month it is paired with; i = 13 gives
        // 1404/2/14.
        t.date = noon(JalaliDate(1404, 1 + i % 12, 1 + i % 28));
        // Four codes, TR0 to TR3, shared among the thirty transfers, so filtering by one code
        // finds several rows but not all.
        t.trackingCode = QStringLiteral("TR%1").arg(i % 4);
        QVERIFY(runTask(saveTransfer(FundId(fundId_), t)) > 0);
        IncomeExpense e;
        e.fundAccountID = accounts_[i % 3].id;
        // Odd rounds make an expense with a rent title, even ones an income with a gift title: i =
        // 1 gives -40,000 and i = 2 gives 90,000. The title filter relies on this split.
        e.title = i % 2 ? QStringLiteral("اجاره دفتر %1").arg(i) : QStringLiteral("هدیه عضو %1").arg(i);
        e.amount = i % 2 ? -20000 * (i + 1) : 30000 * (i + 1);
        e.date = noon(JalaliDate(1404, 1 + i % 12, 1 + i % 5)); // ties on one date, ordered by id
        QVERIFY(runTask(saveEntry(FundId(fundId_), e)) > 0);
    }
}

void TestLedgerIntegration::cleanupTestCase() {
    // The device goes before the server is stopped, so no client is left talking to a stopping
    // process. The log is read from the exit record afterwards.
    demo_.reset();
    const DevServerExit exit = server_.stop();
    QVERIFY(exit.finished);
    QCOMPARE(exit.exitCode, 0);
    const QString log = QString::fromUtf8(exit.log);
    // Requests carry a token after the word Bearer in their Authorization header; finding that
    // word would mean the server writes such headers to its log.
    QVERIFY(!log.contains("Bearer"));
    // Running a single function by name leaves routes uncalled that the full run covers. The check
    // would then fail for no good reason, so it is skipped, while the exit code and log checks
    // above still apply.
    if (!ran_.all(*this)) {
        qInfo("Some test functions did not run: the route coverage is not checked.");
        return;
    }
    QStringList calls;
    for (const char* resource : {"deposit", "incomeexpense", "transfer"}) {
        const QString base = QStringLiteral("/v1/fund/\\d+/") + QString::fromLatin1(resource);
        // Six patterns for each of the three resources, 18 in all. The + binds tighter than <<, so
        // each string is complete before it is appended.
        calls << "GET " + base << "GET " + base + "/statistics"
              << "GET " + base + "/\\d+"
              << "POST " + base << "PUT " + base + "/\\d+"
              << "DELETE " + base + "/\\d+";
    }
    const QStringList missing = callsNotAnswered(exit.log, calls);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

// The column holds a resource name that the test branches on. Its last branch has no condition, so
// a name it doesn't know would be tested as transfers.
void TestLedgerIntegration::listsPageToTheirEndBothWays_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("deposits") << QStringLiteral("deposit");
    QTest::newRow("income and expense") << QStringLiteral("incomeexpense");
    QTest::newRow("transfers") << QStringLiteral("transfer");
}

void TestLedgerIntegration::listsPageToTheirEndBothWays() {
    QFETCH(QString, list);
    // Ids are compared for completeness and order; the dates are kept only for the newest-first
    // run, to check the sorting itself.
    QList<qint64> newest, oldest;
    QList<JalaliDate> newestDates;
    qint64 count = 0;
    if (list == "deposit") {
        const auto rows = deposits(DepositFilter{});
        newest = idsOf(rows);
        for (const auto& r : rows)
            newestDates.append(r.paymentDate);
        oldest = idsOf(deposits(DepositFilter{}, DepositSortItem::oldest));
        count = runTask(GetDepositStatisticsUseCase(demo_->deposits)(FundId(fundId_), DepositFilter{})).count;
    } else if (list == "incomeexpense") {
        const auto rows = entries(makeIncomeExpenseFilter());
        newest = idsOf(rows);
        for (const auto& r : rows)
            newestDates.append(r.date);
        oldest = idsOf(entries(makeIncomeExpenseFilter(), IncomeExpenseSortItem::oldest));
        count = runTask(GetIncomeExpenseStatisticsUseCase(demo_->entries)(FundId(fundId_),
                                                                          makeIncomeExpenseFilter()))
                    .count;
    } else {
        const auto rows = transfers(TransferFilter{});
        newest = idsOf(rows);
        for (const auto& r : rows)
            newestDates.append(r.date);
        oldest = idsOf(transfers(TransferFilter{}, TransferSortItem::oldest));
        count =
            runTask(GetTransferStatisticsUseCase(demo_->transfers)(FundId(fundId_), TransferFilter{})).count;
    }
    // With a single page the cursors would never be followed, and the checks below would prove
    // little.
    QVERIFY2(newest.size() > 20, "more than one page");
    // The statistics call counts on the server, independently of paging, so a page that was cut
    // short shows up as a difference here.
    QCOMPARE(qint64(newest.size()), count);
    QCOMPARE(QSet<qint64>(newest.begin(), newest.end()).size(), newest.size()); // nothing repeated
    // Rows with equal dates must swap places too, so this also demands that ties are broken by a
    // rule that reverses with the sort.
    QList<qint64> reversed(oldest.rbegin(), oldest.rend());
    QCOMPARE(reversed, newest); // nothing lost: the same rows, in the opposite order
    // Neighbours on the same date pass; only a row dated later than the one before it fails.
    for (qsizetype i = 1; i < newestDates.size(); ++i)
        QVERIFY(!isAfterDate(newestDates[i], newestDates[i - 1]));
}

// The filters as the search dialogs send them: days as the instants of their first and last second, months as
// the plain date of their first day.
void TestLedgerIntegration::depositFilters_data() {
    QTest::addColumn<DepositFilter>("filter");
    // Starts from an empty filter and lets each row set its own condition, so a failure names the
    // condition that broke.
    const auto with = [](auto set) {
        DepositFilter f;
        set(f);
        return f;
    };
    QTest::newRow("id") << with([](DepositFilter& f) { f.id = 3; });
    // Captures this for accounts_; Qt Test runs initTestCase before it asks for data rows, so the
    // list is filled by then.
    QTest::newRow("fundAccountID") << with(
        [this](DepositFilter& f) { f.fundAccounts = QList<FundAccountRef>{accounts_[1]}; });
    // The name is only there to complete the brief. The local check compares the member's id and
    // nothing else.
    QTest::newRow("member") << with([this](DepositFilter& f) {
        f.member = DepositMemberFilter{makeMemberBrief(members_.front(), PersonName{"a", "b"}), std::nullopt};
    });
    QTest::newRow("amount") << with([](DepositFilter& f) { f.amount = MoneyRange{2500000, std::nullopt}; });
    // This row and the next switch on one flag each, so withdrawals and deposits are selected
    // separately.
    QTest::newRow("withdrawal: withdrawals") << with([](DepositFilter& f) { f.includeWithdrawals = true; });
    QTest::newRow("withdrawal: deposits") << with([](DepositFilter& f) { f.includeDeposits = true; });
    QTest::newRow("paymentDate") << with(
        // Up to the first of last month: the months before it, not last month's deposits nor this month's.
        [](DepositFilter& f) {
            // Moving to day 1 before stepping back a month avoids days that the earlier month may
            // lack: 1404/6/31 goes to 1404/6/1 and then to 1404/5/1.
            f.paymentDate = daySearchRange(std::nullopt, jalaliToday().withDay(1).addMonths(-1));
        });
    QTest::newRow("forDate") << with([](DepositFilter& f) {
        // On 1404/6/17 the range starts at 1404/3/1 and has no end. The time is dropped because
        // months are compared as plain dates.
        f.forDate = monthSearchRange(jalaliToday().withDay(1).withoutTime().addMonths(-3), std::nullopt);
    });
    QTest::newRow("trackingCode") << with(
        [](DepositFilter& f) { f.trackingCode = QStringLiteral("DP1100"); });
}

void TestLedgerIntegration::depositFilters() {
    QFETCH(DepositFilter, filter);
    // Fetched anew for each data row, so deposits made by other test functions appear in both
    // lists and do not upset the comparison.
    const QList<DepositListItem> all = deposits(DepositFilter{});
    QList<qint64> expected;
    // The same conditions are applied locally to the full list. The member is compared here by id,
    // beside the shared matcher, and the rows keep their order.
    for (const DepositListItem& r : all)
        if (depositMatchesFilter(r, filter, false) &&
            (!filter.member || r.memberID == filter.member->member.id))
            expected.append(r.id);
    const QList<qint64> got = idsOf(deposits(filter));
    // Guards against an empty proof: a filter that the server ignored would return all rows, and
    // one that matches nothing would compare two empty lists.
    QVERIFY2(!got.isEmpty() && got.size() < all.size(), "the filter selects some rows");
    // Compares order as well as content, so filtering must not disturb the newest-first sort.
    QCOMPARE(got, expected);
    const DepositStatistics s =
        runTask(GetDepositStatisticsUseCase(demo_->deposits)(FundId(fundId_), filter));
    QCOMPARE(s.count, qint64(got.size()));
}

void TestLedgerIntegration::incomeExpenseFilters_data() {
    QTest::addColumn<IncomeExpenseFilter>("filter");
    QTest::newRow("id") << makeIncomeExpenseFilter({.id = 2});
    QTest::newRow("fundAccountID") << makeIncomeExpenseFilter(
        {.fundAccounts = QList<FundAccountRef>{accounts_[2]}});
    // Two types in one filter: a row of either type has to be found.
    QTest::newRow("type: loan fees and expenses")
        << makeIncomeExpenseFilter({.type = QStringList{incomeExpenseLoanFeeType, incomeExpenseExpenseType}});
    QTest::newRow("type: other income")
        << makeIncomeExpenseFilter({.type = QStringList{incomeExpenseIncomeType}});
    // Matches the rent titles of the odd seeding rounds and leaves out the gift titles of the even
    // ones.
    QTest::newRow("title") << makeIncomeExpenseFilter({.title = QStringLiteral("اجاره")});
    // Of the gifts from the seeding loop, those of 150,000 to 390,000 (i = 4 to 12) fall inside,
    // while 90,000 and 450,000 lie on either side.
    QTest::newRow("amount") << makeIncomeExpenseFilter({.amount = MoneyRange{100000, 400000}});
    // The seeded entry for i = 5 is dated noon on 1404/6/1, the first day of the range, so the
    // lower bound itself is exercised.
    QTest::newRow("date") << makeIncomeExpenseFilter(
        {.date = daySearchRange(JalaliDate(1404, 6, 1), std::nullopt)});
    QTest::newRow("trackingCode") << makeIncomeExpenseFilter({.trackingCode = QStringLiteral("GF-2040")});
}

void TestLedgerIntegration::incomeExpenseFilters() {
    QFETCH(IncomeExpenseFilter, filter);
    const QList<IncomeExpenseListItem> all = entries(makeIncomeExpenseFilter());
    QList<qint64> expected;
    // Expected ids come from the shared matcher run over the unfiltered list, in that list's
    // order.
    for (const IncomeExpenseListItem& r : all)
        if (incomeExpenseMatchesFilter(r, filter))
            expected.append(r.id);
    const QList<qint64> got = idsOf(entries(filter));
    QVERIFY2(!got.isEmpty() && got.size() < all.size(), "the filter selects some rows");
    QCOMPARE(got, expected);
    // The count must follow the filter as well; statistics over the whole list would be larger
    // than the rows found.
    QCOMPARE(runTask(GetIncomeExpenseStatisticsUseCase(demo_->entries)(FundId(fundId_), filter)).count,
             qint64(got.size()));
}

void TestLedgerIntegration::transferFilters_data() {
    QTest::addColumn<TransferFilter>("filter");
    const auto with = [](auto set) {
        TransferFilter f;
        set(f);
        return f;
    };
    QTest::newRow("id") << with([](TransferFilter& f) { f.id = 4; });
    // The seeding loop makes accounts_[0] the source of ten transfers, i = 0, 3, 6 and so on up to
    // 27.
    QTest::newRow("fundAccountFromID")
        << with([this](TransferFilter& f) { f.fundAccountsFrom = QList<FundAccountRef>{accounts_[0]}; });
    // Two accounts at once: a transfer to either one must be found, and those seeded with
    // accounts_[1] as their target left out.
    QTest::newRow("fundAccountToID") << with([this](TransferFilter& f) {
        f.fundAccountsTo = QList<FundAccountRef>{accounts_[2], accounts_[0]};
    });
    QTest::newRow("amount") << with([](TransferFilter& f) { f.amount = MoneyRange{std::nullopt, 1000000}; });
    // Closed at both ends. Of the seeded transfers, the 16 dated in months 3 to 8 fall inside,
    // since their days stop at 28.
    QTest::newRow("date") << with(
        [](TransferFilter& f) { f.date = daySearchRange(JalaliDate(1404, 3, 1), JalaliDate(1404, 8, 30)); });
    // Found on the seeded transfers for i = 2, 6, 10 and so on up to 26, seven of the thirty.
    QTest::newRow("trackingCode") << with([](TransferFilter& f) { f.trackingCode = QStringLiteral("TR2"); });
}

void TestLedgerIntegration::transferFilters() {
    QFETCH(TransferFilter, filter);
    const QList<TransferListItem> all = transfers(TransferFilter{});
    QList<qint64> expected;
    for (const TransferListItem& r : all)
        if (transferMatchesFilter(r, filter))
            expected.append(r.id);
    const QList<qint64> got = idsOf(transfers(filter));
    QVERIFY2(!got.isEmpty() && got.size() < all.size(), "the filter selects some rows");
    QCOMPARE(got, expected);
    QCOMPARE(runTask(GetTransferStatisticsUseCase(demo_->transfers)(FundId(fundId_), filter)).count,
             qint64(got.size()));
}

void TestLedgerIntegration::depositsCreatedForSeveralMembers() {
    Deposit d;
    d.fundAccountID = accounts_[0].id;
    d.amount = 700000;
    d.paymentDate = noon(jalaliToday());
    // First and last month are the same, so each deposit stands for the current month alone.
    d.forDate = DepositMonths{jalaliToday().withDay(1).withoutTime(), jalaliToday().withDay(1).withoutTime()};
    d.trackingCode = QStringLiteral("GROUP-1");
    QList<qint64> three;
    // Wraps around when fewer than three members are known: with two, the list is first, second,
    // first. The save is still expected to make three deposits.
    for (int i = 0; i < 3; ++i)
        three.append(members_[i % members_.size()]);
    // The deposits answer a member's pending deposit request.
    DepositRequestContent asked;
    // The request asks for the same amount and payment date as the deposit that is to answer it,
    // and is made for the first listed member.
    asked.amount = d.amount;
    asked.paymentDate = d.paymentDate;
    const qint64 requestId = runTask(demo_->requests->createRequest(
        FundId(fundId_), {three.front()}, requesttype::deposit, asked, std::nullopt, nullptr));
    // Several deposits have no single id to return, so the result is 0, and the new rows are
    // looked up by their tracking code instead.
    QCOMPARE(runTask(SaveDepositUseCase(demo_->deposits)(FundId(fundId_), d, three, requestId)), 0);
    DepositFilter byCode;
    byCode.trackingCode = QStringLiteral("GROUP-1");
    const QList<DepositListItem> made = deposits(byCode);
    QCOMPARE(made.size(), 3); // one per listed member
    for (const DepositListItem& r : made)
        QVERIFY(r.id > 0 && r.amount == 700000 && r.forDate == d.forDate);
}

void TestLedgerIntegration::depositLifecycle() {
    Deposit d;
    d.fundAccountID = accounts_[1].id;
    d.amount = 900000;
    d.paymentDate = noon(jalaliToday());
    d.description = QStringLiteral("واریز آزمایشی");
    SaveDepositUseCase save(demo_->deposits);
    // With exactly one member listed the save does return the new deposit's id, unlike the save
    // for several members.
    d.id = runTask(save(FundId(fundId_), d, {members_.front()}, std::nullopt));
    QVERIFY(d.id > 0);
    DepositDetails details = runTask(GetDepositUseCase(demo_->deposits)(FundId(fundId_), d.id));
    QCOMPARE(details.amount, 900000);
    QCOMPARE(details.memberID, members_.front());
    QVERIFY(details.audit.creator && details.member);
    // An update passes no member list, so the deposit itself has to name its member; the value is
    // taken from what the server stored.
    d.memberID = details.memberID;
    d.amount = -900000; // now a withdrawal
    // A non-zero id makes the save an update, which must answer with the same id rather than a new
    // one.
    QCOMPARE(runTask(save(FundId(fundId_), d, {}, std::nullopt)), d.id);
    details = runTask(GetDepositUseCase(demo_->deposits)(FundId(fundId_), d.id));
    QCOMPARE(details.amount, -900000);
    // The creator was already known after the first save; the updater is checked only now, after
    // the second.
    QVERIFY(details.audit.updatedBy && details.audit.updater);
    runTask(DeleteDepositUseCase(demo_->deposits)(FundId(fundId_), d.id));
    QCOMPARE(failureStatus(GetDepositUseCase(demo_->deposits)(FundId(fundId_), d.id)), 404);
    // A withdrawal with months is refused with a message.
    Deposit bad = d;
    // Back to 0 so that the save takes the creating path; with the old id it would address the
    // deposit deleted above. The amount copied from d is still negative.
    bad.id = 0;
    bad.forDate = DepositMonths{jalaliToday(), jalaliToday()};
    QCOMPARE(failureStatus(save(FundId(fundId_), bad, {members_.front()}, std::nullopt)), 422);
}

void TestLedgerIntegration::incomeExpenseLifecycle() {
    IncomeExpense e;
    e.fundAccountID = accounts_[0].id;
    e.title = QStringLiteral("هزینه پذیرایی");
    // The sign tells the kind: negative is an expense, positive an income.
    e.amount = -150000;
    e.date = noon(jalaliToday());
    SaveIncomeExpenseUseCase save(demo_->entries);
    e.id = runTask(save(FundId(fundId_), e));
    QVERIFY(e.id > 0);
    e.amount = -180000;
    // The entry now carries its id, so this changes it in place.
    QCOMPARE(runTask(save(FundId(fundId_), e)), e.id);
    const IncomeExpenseDetails d = runTask(GetIncomeExpenseUseCase(demo_->entries)(FundId(fundId_), e.id));
    QCOMPARE(d.amount, -180000);
    QCOMPARE(d.title, e.title);
    // An entry typed in by hand belongs to no loan, in contrast to the loan fee looked up next.
    QVERIFY(d.audit.creator && !d.loan);
    // A seeded loan fee: a loan reference in its row and in its details.
    const QList<IncomeExpenseListItem> fees =
        entries(makeIncomeExpenseFilter({.type = QStringList{incomeExpenseLoanFeeType}}));
    QVERIFY(!fees.isEmpty());
    // Checked before the comparison below, which dereferences it; the row and the details must
    // then name the same loan.
    QVERIFY(fees.front().loan);
    QCOMPARE(runTask(GetIncomeExpenseUseCase(demo_->entries)(FundId(fundId_), fees.front().id)).loan->id,
             fees.front().loan->id);
    DeleteIncomeExpenseUseCase remove(demo_->entries, nullptr);
    runTask(remove(FundId(fundId_), e.id, std::nullopt));
    QCOMPARE(failureStatus(GetIncomeExpenseUseCase(demo_->entries)(FundId(fundId_), e.id)), 404);
}

void TestLedgerIntegration::transferLifecycle() {
    Transfer t;
    t.fundAccountFromID = accounts_[0].id;
    t.fundAccountToID = accounts_[2].id;
    t.amount = 2500000;
    t.date = noon(jalaliToday());
    SaveTransferUseCase save(demo_->transfers);
    t.id = runTask(save(FundId(fundId_), t));
    QVERIFY(t.id > 0);
    // Changes only the target account; the read below then shows that the update reached the
    // server.
    t.fundAccountToID = accounts_[1].id;
    runTask(save(FundId(fundId_), t));
    const TransferDetails d = runTask(GetTransferUseCase(demo_->transfers)(FundId(fundId_), t.id));
    QCOMPARE(d.fundAccountToID, accounts_[1].id);
    // Both are present because the transfer was saved twice, once to create it and once to change
    // it.
    QVERIFY(d.audit.creator && d.audit.updater);
    runTask(DeleteTransferUseCase(demo_->transfers)(FundId(fundId_), t.id));
    QCOMPARE(failureStatus(GetTransferUseCase(demo_->transfers)(FundId(fundId_), t.id)), 404);
    Transfer same = t;
    // The original has just been deleted, so the copy is sent as a new transfer and its equal
    // accounts are the reason for the refusal.
    same.id = 0;
    same.fundAccountToID = same.fundAccountFromID;
    QCOMPARE(failureStatus(save(FundId(fundId_), same)), 422);
}

// No window or widget is created in this class, unlike the screen tests. The .moc include below
// must stay after the class, because Q_OBJECT is used inside this .cpp.
PELVORA_GUILESS_TEST(TestLedgerIntegration)
#include "tst_ledger_integration.moc"

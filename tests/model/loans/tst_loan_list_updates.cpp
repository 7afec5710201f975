/*
 * Checks how loan rows held in memory change after a payment, a settlement, an added installment,
 * an edit, a new loan or a deletion. The payment tests start from one fixture row and compare the
 * result field by field. The placement tests use short ordered lists: the function under test
 * returns a position and a statistics delta, then the helpers apply the position to a copy and
 * join the ids, so an order can be compared as text. Qt Test runs the private slots and pairs a
 * slot with the one of the same name ending in _data, which fills its table.
 */
#include "core/l10n/date_text.h"
#include "model/loans/loan_list_updates.h"
#include "support/harness/jalali_describe.h"
#include "support/harness/metatypes.h"
#include "support/harness/record_metatypes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// A row lent on `lent` (at noon) with a balance and a last payment date.
LoanListItem loanRow(qint64 id, JalaliDate lent, qint64 balance = 100,
                     std::optional<JalaliDate> lastPayment = std::nullopt) {
    // The amount is fixed at 100 and the balance defaults to 100, so a default row owes its whole
    // amount and the expected deltas stay easy to work out.
    LoanListItem r;
    r.id = id;
    r.amount = 100;
    r.balance = balance;
    r.installmentCount = 4;
    // The fixed noon makes rows lent on one day tie exactly, which leaves the id to decide their
    // order.
    r.lendingDate = lent.withTime(ClockTime{12, 0, 0});
    r.lastInstallmentPaymentDate = lastPayment;
    return r;
}

// Joins the ids in list order, for example "5 4 3 2", so a failed comparison shows the whole order
// at once.
QString ids(const QList<LoanListItem>& rows) {
    QStringList out;
    for (const LoanListItem& r : rows)
        out << QString::number(r.id);
    return out.join(' ');
}

// The rows after the placement was applied.
QList<LoanListItem> applied(QList<LoanListItem> rows, const RowPlacement& p, const LoanListItem& value) {
    // The list came in by value, so the caller's rows stay as they were and can still be used to
    // work out the statistics.
    switch (p.kind) {
    case RowPlacement::Kind::replace:
        rows[p.index] = value;
        break;
    case RowPlacement::Kind::move:
        // insertAt counts positions in the list after the removal, so the removal has to come
        // first. Taking 4 out of "5 4 3 2" leaves "5 3 2", and inserting at 3 gives "5 3 2 4".
        rows.removeAt(p.index);
        // Without a position the row just leaves the loaded rows.
        if (p.insertAt)
            rows.insert(*p.insertAt, value);
        break;
    case RowPlacement::Kind::remove:
        rows.removeAt(p.index);
        break;
    }
    return rows;
}

// A row of 12 installments, 3 paid, the next one of 1,000 due 1403/04/01.
LoanListItem twelve() {
    // The numbers fit together: 12 installments of 1,000 make 12,000, and 3 paid ones leave a
    // balance of 9,000.
    LoanListItem r = loanRow(9, day(1403, 1, 1), 9'000);
    r.amount = 12'000;
    r.installmentCount = 12;
    r.paidInstallmentCount = 3;
    // Starting from 1 lets the tests see the count go down to 0 as well as up to 2.
    r.deferredInstallmentCount = 1;
    r.nextInstallmentID = 41;
    r.nextInstallmentAmount = 1'000;
    r.nextInstallmentDueDate = day(1403, 4, 1);
    r.lastInstallmentDueDate = day(1403, 12, 1);
    r.lastInstallmentPaymentDate = day(1403, 3, 1).withTime(ClockTime{12, 0, 0});
    return r;
}

} // namespace

// The data tables carry these types through QTest::addColumn and QFETCH, which need them declared
// to Qt's meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LoanSortItem)
Q_DECLARE_METATYPE(QList<LoanListItem>)

// The loans list's local rows after a payment, a settlement and an added installment, and where edited and
// new rows go in the three orders.
class TestLoanListUpdates : public QObject {
    Q_OBJECT

private slots:
    void nextPayment();
    void settlement();
    void addedInstallment_data();
    void addedInstallment();
    void movedRow_data();
    void movedRow();
    void newRow_data();
    void newRow();
    void editedOutsideTheFilter();
};

void TestLoanListUpdates::nextPayment() {
    const JalaliDate paid = day(1403, 4, 2).withTime(ClockTime{12, 0, 0});
    // Paid a day late: the deferred count drops, the reply's next installment follows.
    const LoanListItem r =
        applyNextPayment(twelve(), ScheduledInstallment{42, 1'500, day(1404, 1, 1)}, paid, day(1403, 4, 2));
    // 9,000 less the 1,000 of installment 41. The 1,500 belongs to installment 42, which is still
    // owed.
    QCOMPARE(r.balance, 8'000);
    QCOMPARE(paidInstallmentsText(r), QStringLiteral("4 از 12"));
    // Installment 41 was due 1403/04/01, a day before the date in the last argument, so it had
    // been counted as overdue and now leaves the count.
    QCOMPARE(r.deferredInstallmentCount, 0);
    QCOMPARE(r.nextInstallmentID, std::optional<qint64>(42));
    QCOMPARE(r.nextInstallmentAmount, std::optional<qint64>(1'500));
    QCOMPARE(text(r.lastInstallmentDueDate), QStringLiteral("1404/01/01")); // later than the row's
    QCOMPARE(*r.lastInstallmentPaymentDate, paid);

    // Paid before its due date: the count stays; never below 0; the last ones not moved back.
    LoanListItem none = twelve();
    // Starting from 0 shows the lower bound: taking one off here would give -1.
    none.deferredInstallmentCount = 0;
    const LoanListItem early =
        applyNextPayment(none, std::nullopt, day(1403, 2, 1).withTime(ClockTime{12, 0, 0}), day(1403, 5, 1));
    QCOMPARE(early.deferredInstallmentCount, 0);
    // With no installment to follow, the three next fields are emptied together; a leftover id
    // would still point to the installment just paid.
    QVERIFY(!early.nextInstallmentID && !early.nextInstallmentAmount && !early.nextInstallmentDueDate);
    QCOMPARE(text(early.lastInstallmentDueDate), QStringLiteral("1403/12/01"));
    // The payment of 1403/02/01 is older than the row's 1403/03/01, and the later date is kept.
    QCOMPARE(text(early.lastInstallmentPaymentDate), QStringLiteral("1403/03/01"));
}

void TestLoanListUpdates::settlement() {
    const JalaliDate on = day(1403, 6, 1).withTime(ClockTime{12, 0, 0});
    // The flag tells whether the settlement added an installment of its own: with it the count
    // goes from 12 to 13, without it the count stays at 12.
    for (bool created : {false, true}) {
        const LoanListItem r = applySettlement(twelve(), created, on);
        QCOMPARE(r.balance, 0);
        QCOMPARE(r.installmentCount, created ? 13 : 12);
        // A settlement closes what was still open, so the paid count jumps from 3 to the full
        // count instead of rising by 1.
        QCOMPARE(r.paidInstallmentCount, r.installmentCount);
        QCOMPARE(r.deferredInstallmentCount, 0);
        QVERIFY(!r.nextInstallmentID && !r.nextInstallmentAmount && !r.nextInstallmentDueDate);
        QCOMPARE(*r.lastInstallmentPaymentDate, on);
        // The count is 12 or 13 here, so the right side is false: a zero balance alone must not
        // turn a loan of many installments into a lump-sum one.
        QVERIFY(isLumpSumLoan(r) == (r.installmentCount == 1));
    }
}

// An unpaid addition leaves the balance at 9,000 and the paid count at 3. In the first case the
// due date 1403/03/01 lies before today and before 1403/04/01, so the deferred count goes from 1
// to 2 and installment 77 takes the place of 41.
void TestLoanListUpdates::addedInstallment_data() {
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<std::optional<JalaliDate>>("due");
    QTest::addColumn<std::optional<JalaliDate>>("paidOn");
    QTest::addColumn<bool>("hadNext");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<int>("paidCount");
    QTest::addColumn<int>("deferred");
    QTest::addColumn<std::optional<qint64>>("nextId");
    QTest::addColumn<QString>("lastDue");
    // A table cell must have exactly the type of its column, so the empty date is a typed optional
    // rather than std::nullopt, and the numbers below are wrapped in qint64.
    const auto none = std::optional<JalaliDate>();
    // Today is 1403/05/01; the row's next installment (41) is due 1403/04/01, its last due date 1403/12/01.
    QTest::newRow("unpaid, overdue, earlier than the next")
        << qint64(500) << std::optional(day(1403, 3, 1)) << none << true << qint64(9'000) << 3 << 2
        << std::optional<qint64>(77) << "1403/12/01";
    // Due after today, so the deferred count stays at 1. Installment 41 is due sooner and remains
    // the next one, while the last due date moves on.
    QTest::newRow("unpaid, later than the next, after the last")
        << qint64(500) << std::optional(day(1404, 3, 1)) << none << true << qint64(9'000) << 3 << 1
        << std::optional<qint64>(41) << "1404/03/01";
    // Without a due date the addition can be neither overdue nor earlier than 41, so the three
    // due-related values stay as they were.
    QTest::newRow("unpaid without due date, the row had a next")
        << qint64(500) << none << none << true << qint64(9'000) << 3 << 1 << std::optional<qint64>(41)
        << "1403/12/01";
    // An undated installment still becomes the next one when the row has none.
    QTest::newRow("unpaid without due date, the row had none")
        << qint64(500) << none << none << false << qint64(9'000) << 3 << 1 << std::optional<qint64>(77)
        << "1403/12/01";
    // The due date 1403/02/01 is before today and before that of 41, yet a paid installment is
    // neither deferred nor next. The balance falls by 500 and the paid count rises to 4.
    QTest::newRow("paid") << qint64(500) << std::optional(day(1403, 2, 1))
                          << std::optional(day(1403, 4, 20).withTime(ClockTime{12, 0, 0})) << true
                          << qint64(8'500) << 4 << 1 << std::optional<qint64>(41) << "1403/12/01";
}

void TestLoanListUpdates::addedInstallment() {
    QFETCH(qint64, amount);
    QFETCH(std::optional<JalaliDate>, due);
    QFETCH(std::optional<JalaliDate>, paidOn);
    QFETCH(bool, hadNext);
    QFETCH(qint64, balance);
    QFETCH(int, paidCount);
    QFETCH(int, deferred);
    QFETCH(std::optional<qint64>, nextId);
    QFETCH(QString, lastDue);
    LoanListItem row = twelve();
    // The three fields describe one installment and are emptied together. The rest of the row,
    // with its deferred count of 1, stays as in twelve().
    if (!hadNext) {
        row.nextInstallmentID.reset();
        row.nextInstallmentAmount.reset();
        row.nextInstallmentDueDate.reset();
    }
    const LoanListItem r =
        applyAddedInstallment(row, AddedInstallment{77, amount, due, paidOn}, day(1403, 5, 1));
    QCOMPARE(r.installmentCount, 13);
    QCOMPARE(r.balance, balance);
    QCOMPARE(r.paidInstallmentCount, paidCount);
    QCOMPARE(r.deferredInstallmentCount, deferred);
    QCOMPARE(r.nextInstallmentID, nextId);
    QCOMPARE(text(r.lastInstallmentDueDate), lastDue);
    if (paidOn)
        QCOMPARE(text(r.lastInstallmentPaymentDate), QStringLiteral("1403/04/20"));
}

void TestLoanListUpdates::movedRow_data() {
    QTest::addColumn<LoanSortItem>("sort");
    QTest::addColumn<QList<LoanListItem>>("rows");
    QTest::addColumn<int>("from");
    QTest::addColumn<LoanListItem>("edited");
    QTest::addColumn<bool>("allLoaded");
    QTest::addColumn<QString>("expected"); // the ids after the placement

    const QList<LoanListItem> byLastLending{loanRow(5, day(1403, 5, 1)), loanRow(4, day(1403, 4, 1)),
                                            loanRow(3, day(1403, 3, 1)), loanRow(2, day(1403, 2, 1))};
    // The balance drops to 0, but this order compares lending dates, so the row stays.
    QTest::newRow("last lending, same date: in place") << LoanSortItem::lastLending << byLastLending << 1
                                                       << loanRow(4, day(1403, 4, 1), 0) << true << "5 4 3 2";
    QTest::newRow("last lending, moved earlier: down") << LoanSortItem::lastLending << byLastLending << 1
                                                       << loanRow(4, day(1403, 1, 1)) << true << "5 3 2 4";
    QTest::newRow("last lending, moved later: from the top")
        << LoanSortItem::lastLending << byLastLending << 2 << loanRow(3, day(1403, 6, 1)) << true
        << "3 5 4 2";
    // Row 5 now shares 1403/02/01 with row 2, and in this order the larger id comes first.
    QTest::newRow("last lending, a tie goes before the smaller id")
        << LoanSortItem::lastLending << byLastLending << 0 << loanRow(5, day(1403, 2, 1)) << true
        << "4 3 5 2";
    // 1402/01/01 is older than the last loaded row. With more pages to come the true place is
    // unknown, and leaving the row at the end could put it ahead of rows that belong before it.
    QTest::newRow("last lending, beyond the loaded rows: removed")
        << LoanSortItem::lastLending << byLastLending << 1 << loanRow(4, day(1402, 1, 1)) << false << "5 3 2";
    QTest::newRow("last lending, beyond but all loaded: the end")
        << LoanSortItem::lastLending << byLastLending << 1 << loanRow(4, day(1402, 1, 1)) << true
        << "5 3 2 4";

    const QList<LoanListItem> byFirstLending{loanRow(2, day(1403, 2, 1)), loanRow(3, day(1403, 3, 1)),
                                             loanRow(4, day(1403, 4, 1))};
    // 1403/03/15 falls between rows 3 and 4: the removal leaves "3 4" and the row goes in at 1.
    QTest::newRow("first lending, moved later: down") << LoanSortItem::firstLending << byFirstLending << 0
                                                      << loanRow(2, day(1403, 3, 15)) << true << "3 2 4";
    QTest::newRow("first lending, moved earlier: from the top")
        << LoanSortItem::firstLending << byFirstLending << 2 << loanRow(4, day(1403, 1, 1)) << true
        << "4 2 3";

    const JalaliDate p1 = day(1403, 1, 1), p2 = day(1403, 2, 1), p3 = day(1403, 3, 1);
    // Settled by payment date (latest first), then owing with a payment, then owing without one.
    const QList<LoanListItem> bySettlement{loanRow(10, p1, 0, p3),  loanRow(11, p1, 0, p1),
                                           loanRow(12, p1, 50, p2), loanRow(13, p1, 50, p1),
                                           loanRow(14, p1, 100),    loanRow(8, p1, 100)};
    // Row 13 now has a later payment than row 12, yet with 20 still owed it keeps its place below
    // it.
    QTest::newRow("settlement: a payment does not move an owing loan")
        << LoanSortItem::lastSettlement << bySettlement << 3 << loanRow(13, p1, 20, day(1403, 4, 1)) << true
        << "10 11 12 13 14 8";
    // A balance of 0 takes row 13 into the settled group, where 1403/02/01 fits between row 10 at
    // 1403/03/01 and row 11 at 1403/01/01.
    QTest::newRow("settlement: settled now moves up among the settled")
        << LoanSortItem::lastSettlement << bySettlement << 3 << loanRow(13, p1, 0, p2) << true
        << "10 13 11 12 14 8";
    QTest::newRow("settlement: settled latest goes first")
        << LoanSortItem::lastSettlement << bySettlement << 4 << loanRow(14, p1, 0, day(1403, 6, 1)) << true
        << "14 10 11 12 13 8";
    // Owing 40 again, row 10 drops below the settled row 11 and opens the group of owing loans
    // with a payment.
    QTest::newRow("settlement: no longer settled, with a payment")
        << LoanSortItem::lastSettlement << bySettlement << 0 << loanRow(10, p1, 40, p3) << true
        << "11 10 12 13 14 8";
    // Rows 14, 11 and 8 share a lending date and have no payment, so 11 lands between the other
    // two by id.
    QTest::newRow("settlement: no longer settled, without payment")
        << LoanSortItem::lastSettlement << bySettlement << 1 << loanRow(11, p1, 40) << true
        << "10 12 13 14 11 8";
}

void TestLoanListUpdates::movedRow() {
    QFETCH(LoanSortItem, sort);
    QFETCH(QList<LoanListItem>, rows);
    QFETCH(int, from);
    QFETCH(LoanListItem, edited);
    QFETCH(bool, allLoaded);
    QFETCH(QString, expected);
    const ChangedRowOutcome u = placeEditedLoan(rows, from, edited, LoanFilter{}, sort, allLoaded);
    QCOMPARE(ids(applied(rows, u.placement, edited)), expected);
    // The loan still matches the filter, so the count part is 0 even where the row leaves the
    // loaded rows. The sums change by new minus old: row 13 going from 50 to 20 gives 0 and -30.
    // The extra parentheses keep the commas inside the braces from splitting the macro argument.
    QCOMPARE(u.statistics,
             (StatisticsDelta{0, {edited.amount - rows[from].amount, edited.balance - rows[from].balance}}));
}

void TestLoanListUpdates::newRow_data() {
    QTest::addColumn<LoanSortItem>("sort");
    QTest::addColumn<bool>("allLoaded");
    QTest::addColumn<LoanListItem>("added");
    QTest::addColumn<int>("index");
    // Row 4 has the same date and a smaller id, so the new row goes in front of it.
    QTest::newRow("last lending: before the first at or before it")
        << LoanSortItem::lastLending << false << loanRow(20, day(1403, 4, 1)) << 1;
    // The rows run newest first, so the very first one, lent 1403/05/01, is already later and the
    // search stops there.
    QTest::newRow("first lending: before the first after it")
        << LoanSortItem::firstLending << false << loanRow(20, day(1403, 4, 1)) << 0;
    // The new loan owes 100 and has no payment. It passes row 5, which is settled, and row 4,
    // which owes but has a payment, and stops at row 3.
    QTest::newRow("last settlement: before the first owing without payment")
        << LoanSortItem::lastSettlement << false << loanRow(20, day(1403, 4, 1)) << 2;
    QTest::newRow("last lending, beyond, more pages: not inserted")
        << LoanSortItem::lastLending << false << loanRow(20, day(1300, 1, 1)) << -1;
    QTest::newRow("last lending, beyond, all loaded: the end")
        << LoanSortItem::lastLending << true << loanRow(20, day(1300, 1, 1)) << 3;
}

void TestLoanListUpdates::newRow() {
    QFETCH(LoanSortItem, sort);
    QFETCH(bool, allLoaded);
    QFETCH(LoanListItem, added);
    QFETCH(int, index);
    // A newest-first page for lastLending; the same rows serve the other two searches.
    const QList<LoanListItem> rows{loanRow(5, day(1403, 5, 1), 0, day(1403, 5, 2)),
                                   loanRow(4, day(1403, 4, 1), 50, day(1403, 4, 2)),
                                   loanRow(3, day(1403, 3, 1))};
    const NewRowOutcome u = placeNewLoan(rows, added, LoanFilter{}, sort, allLoaded);
    // An empty position appears as -1 in the table, a value that is no valid index.
    QCOMPARE(u.insertAt.value_or(-1), index);
    // The loan is counted even when no position came back, so the totals reach beyond the loaded
    // rows.
    QCOMPARE(u.statistics, (StatisticsDelta{1, {added.amount, added.balance}}));
}

void TestLoanListUpdates::editedOutsideTheFilter() {
    const QList<LoanListItem> rows{loanRow(5, day(1403, 5, 1)), loanRow(4, day(1403, 4, 1))};
    LoanFilter settledOnly;
    settledOnly.balance = MoneyRange{0, 0};
    // This row still owes 30, which puts it outside the range 0 to 0.
    const LoanListItem paidOff = loanRow(4, day(1403, 4, 1), 30);
    const ChangedRowOutcome u =
        placeEditedLoan(rows, 1, paidOff, settledOnly, LoanSortItem::lastLending, true);
    QCOMPARE(u.placement.kind, RowPlacement::Kind::remove);
    // The old balance of 100 is taken out, not the new 30, because the totals held the old value.
    // A row in the list is taken to have been counted, without testing its old balance against the
    // filter.
    QCOMPARE(u.statistics, (StatisticsDelta{-1, {-100, -100}}));
    // A new loan of another member under a member filter is neither inserted nor counted.
    LoanFilter own;
    own.member = LoanMemberFilter{makeMemberBrief(7, {}), std::nullopt};
    LoanListItem other = loanRow(6, day(1403, 6, 1));
    other.memberID = 8;
    // By date this loan would go to the top, and the list is fully loaded, so the member filter is
    // what keeps it out. The empty outcome means no position and a zero delta.
    QCOMPARE(placeNewLoan(rows, other, own, LoanSortItem::lastLending, true), NewRowOutcome{});
    QCOMPARE(deletedLoanDelta(rows[0]), (StatisticsDelta{-1, {-100, -100}}));
}

// The moc output is included after this because the test class is declared in a source file and
// not in a header.
PELVORA_GUILESS_TEST(TestLoanListUpdates)
#include "tst_loan_list_updates.moc"

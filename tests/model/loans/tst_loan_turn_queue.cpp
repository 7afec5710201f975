/*
 * Checks where a loan turn goes in an already loaded list after a status change, an edit or an
 * addition, and the ordering behind it. Pending turns come first with the earliest date on top,
 * then paid and cancelled ones with the latest on top. The status and edit tests start from one
 * five-turn queue, replay the returned placement on a copy of the rows and compare the resulting
 * ids; the test for new turns compares the insert index itself. The outcomes also carry a count
 * change, which the status and add tests compare.
 */
#include "model/loans/loan_turn_queue.h"
#include "model/loans/loan_words.h"
#include "support/harness/record_metatypes.h"

#include <QtTest>

#include <algorithm>

using namespace pelvora;

namespace {

// The member is fixed at 1, so the filter for member 7 in added() has a turn to reject.
LoanTurnListItem turn(qint64 id, int month, int day, const QString& status = loanwords::turnWaiting,
                      qint64 order = LoanTurn::dayOrder) {
    LoanTurnListItem t;
    t.id = id;
    t.memberID = 1;
    t.status = status;
    t.date = JalaliDate(1403, month, day);
    t.dateOrder = order;
    return t;
}

QString ids(const QList<LoanTurnListItem>& rows) {
    QStringList out;
    for (const LoanTurnListItem& r : rows)
        out << QString::number(r.id);
    return out.join(' ');
}

// Replays a placement on a copy of the rows. The index counts in the rows before the change,
// insertAt in the rows left after the removal: when turn 1 is cancelled, 1 2 3 4 5 loses index 0,
// and inserting at 3 into 2 3 4 5 gives 2 3 4 1 5.
QList<LoanTurnListItem> applied(QList<LoanTurnListItem> rows, const RowPlacement& p,
                                const LoanTurnListItem& value) {
    switch (p.kind) {
    case RowPlacement::Kind::replace:
        rows[p.index] = value;
        break;
    case RowPlacement::Kind::move:
        // The removal must come first, or insertAt would be off by one for a row that moves down.
        // A move without insertAt just takes the row out.
        rows.removeAt(p.index);
        if (p.insertAt)
            rows.insert(*p.insertAt, value);
        break;
    case RowPlacement::Kind::remove:
        rows.removeAt(p.index);
        break;
    }
    return rows;
}

// Pending 1 (02/10), 2 (03/05), 3 (Mordad as a month, 05/31); then the past, latest first: 4 paid (04/01),
// 5 cancelled (01/15).
QList<LoanTurnListItem> queue() {
    // Data rows pick a turn by its index here, one less than its id: 0 to 2 are pending, 3 and 4
    // are past. Changing a date or the order changes the expected ids in the tables below.
    return {turn(1, 2, 10), turn(2, 3, 5), turn(3, 5, 31, loanwords::turnWaiting, LoanTurn::monthOrder),
            turn(4, 4, 1, loanwords::turnPaid), turn(5, 1, 15, loanwords::turnCancelled)};
}

LoanTurnFilter statuses(const QStringList& set) {
    LoanTurnFilter f;
    f.status = set;
    return f;
}

} // namespace

// Lets a whole turn be a column of a test table. The macro specialises a Qt template, so it has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(LoanTurnListItem)

// The queue order of loan turns and the local placement of changed and new turns.
class TestLoanTurnQueue : public QObject {
    Q_OBJECT

private slots:
    void queueOrder();
    void statusChange_data();
    void statusChange();
    void edited_data();
    void edited();
    void added_data();
    void added();
};

void TestLoanTurnQueue::queueOrder() {
    QList<LoanTurnListItem> rows = queue();
    // The month turn of 05/31 comes after a day turn of the same date; equal keys order by id.
    rows << turn(6, 5, 31) << turn(7, 2, 10);
    // Reversing gives the sort real work. std::sort is not stable, so turns 1 and 7, both on
    // 02/10, come out in id order only if queueLess itself compares the ids.
    std::reverse(rows.begin(), rows.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return queueLess(a, b); });
    QCOMPARE(ids(rows), QStringLiteral("1 7 2 6 3 4 5"));
}

void TestLoanTurnQueue::statusChange_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<qint64>>("loanId");
    QTest::addColumn<LoanTurnFilter>("filter");
    QTest::addColumn<bool>("allLoaded");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("countDelta");
    const std::optional<qint64> none;
    QTest::newRow("first pending cancelled, no chips: into the past at its date")
        << 0 << loanwords::turnCancelled << none << LoanTurnFilter{} << true << "2 3 4 1 5" << qint64(0);
    QTest::newRow("first pending cancelled, only pending chosen: removed")
        << 0 << loanwords::turnCancelled << none << statuses({loanwords::turnWaiting}) << true << "2 3 4 5"
        << qint64(-1);
    // The filter asks for loan 99 while the changed turn gets loan 12, so the turn leaves the list
    // although no status is filtered.
    LoanTurnFilter otherLoan;
    otherLoan.loanID = 99;
    QTest::newRow("a loan linked while another loan is searched: removed")
        << 1 << loanwords::turnPaid << std::optional<qint64>(12) << otherLoan << true << "1 3 4 5"
        << qint64(-1);
    // Turn 3 is dated 05/31, later than the 04/01 of turn 4, so as a paid turn it heads the past
    // and stays at index 2.
    QTest::newRow("last pending paid: in place at the head of the past")
        << 2 << loanwords::turnPaid << std::optional<qint64>(12) << LoanTurnFilter{} << true << "1 2 3 4 5"
        << qint64(0);
}

void TestLoanTurnQueue::statusChange() {
    QFETCH(int, from);
    QFETCH(QString, status);
    QFETCH(std::optional<qint64>, loanId);
    QFETCH(LoanTurnFilter, filter);
    QFETCH(bool, allLoaded);
    QFETCH(QString, expected);
    QFETCH(qint64, countDelta);
    const QList<LoanTurnListItem> rows = queue();
    LoanTurnListItem changed = rows[from];
    changed.status = status;
    if (loanId)
        changed.loanID = loanId;
    const ChangedRowOutcome u = afterTurnStatusChange(rows, from, changed, filter, allLoaded);
    // Only the resulting order is compared here, so a replace and a move back to the same index
    // both pass.
    QCOMPARE(ids(applied(rows, u.placement, changed)), expected);
    QCOMPARE(u.statistics.count, countDelta);
}

void TestLoanTurnQueue::edited_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<LoanTurnListItem>("edited");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("kind"); // RowPlacement::Kind
    QTest::newRow("amount only: in place")
        << 1 << turn(2, 3, 5) << "1 2 3 4 5" << int(RowPlacement::Kind::replace);
    // 04/30 falls between 03/05 and 05/31, so turn 1 goes down one place, behind turn 2.
    QTest::newRow("pending to a later month: down the pending block")
        << 0 << turn(1, 4, 30, loanwords::turnWaiting, LoanTurn::monthOrder) << "2 1 3 4 5"
        << int(RowPlacement::Kind::move);
    QTest::newRow("pending to an earlier day: from the top")
        << 2 << turn(3, 1, 1) << "3 1 2 4 5" << int(RowPlacement::Kind::move);
    QTest::newRow("cancelled made pending: from the top")
        << 4 << turn(5, 2, 20) << "1 5 2 3 4" << int(RowPlacement::Kind::move);
    // In the past block a later date means a higher place: 04/20 goes above the 04/01 of turn 4.
    QTest::newRow("past turn moved later: from the top of the past")
        << 4 << turn(5, 4, 20, loanwords::turnCancelled) << "1 2 3 5 4" << int(RowPlacement::Kind::move);
    QTest::newRow("same day as a month: still before the next day")
        << 0 << turn(1, 2, 10, loanwords::turnWaiting, LoanTurn::monthOrder) << "1 2 3 4 5"
        << int(RowPlacement::Kind::replace);
}

void TestLoanTurnQueue::edited() {
    QFETCH(int, from);
    QFETCH(LoanTurnListItem, edited);
    QFETCH(QString, expected);
    QFETCH(int, kind);
    const QList<LoanTurnListItem> rows = queue();
    const ChangedRowOutcome u = afterTurnEdit(rows, from, edited, LoanTurnFilter{}, true);
    // The ids alone cannot tell a replace from a move to the same index, so the kind is checked
    // too.
    QCOMPARE(int(u.placement.kind), kind);
    QCOMPARE(ids(applied(rows, u.placement, edited)), expected);
}

void TestLoanTurnQueue::added_data() {
    QTest::addColumn<LoanTurnListItem>("added");
    QTest::addColumn<bool>("allLoaded");
    QTest::addColumn<int>("insertAt");
    // Turn 9 shares 03/05 with turn 2 and has the higher id, so it lands right behind it, at index
    // 2.
    QTest::newRow("equal to a pending turn: after its twin") << turn(9, 3, 5) << true << 2;
    QTest::newRow("the earliest: first") << turn(9, 1, 1) << true << 0;
    QTest::newRow("after every pending turn: before the past") << turn(9, 6, 1) << true << 3;
    // Past turns are already loaded at index 3, so the place of turn 9 is known even though more
    // pages follow.
    QTest::newRow("more pages: its place among the loaded rows") << turn(9, 6, 1) << false << 3;
}

void TestLoanTurnQueue::added() {
    QFETCH(LoanTurnListItem, added);
    QFETCH(bool, allLoaded);
    QFETCH(int, insertAt);
    const NewRowOutcome u = afterTurnAdded(queue(), added, LoanTurnFilter{}, allLoaded);
    QCOMPARE(u.insertAt, std::optional<int>(insertAt));
    QCOMPARE(u.statistics, (StatisticsDelta{1, {}}));
    // Only pending rows loaded and more pages: a turn behind them is counted but not inserted.
    const QList<LoanTurnListItem> pendingOnly = queue().mid(0, 3);
    // Turn 9 sorts behind the last loaded row, 05/31, and unloaded turns may belong between them,
    // so no index can be given.
    const NewRowOutcome behind = afterTurnAdded(pendingOnly, turn(9, 6, 1), LoanTurnFilter{}, false);
    QVERIFY(!behind.insertAt);
    QCOMPARE(behind.statistics.count, qint64(1));
    // Another member's turn under a member filter changes nothing.
    LoanTurnFilter own;
    own.member = LoanTurnMemberFilter{makeMemberBrief(7, {}), std::nullopt};
    QCOMPARE(afterTurnAdded(queue(), added, own, true), NewRowOutcome{});
}

PELVORA_GUILESS_TEST(TestLoanTurnQueue)
#include "tst_loan_turn_queue.moc"

// Where a list puts the rows it created or changed itself, and how its statistics follow: tables over a
// small fixture list, both directions, pages complete or not, ties by id.
#include "model/lists/list_placement.h"
#include "model/lists/list_range.h"

#include <QtTest>

#include <limits>

using namespace pelvora;

namespace {

// A row of a small fixture list: its sort key (a date as a number), its id and its amount.
struct Row {
    qint64 key = 0;
    qint64 id = 0;
    qint64 amount = 0;
};

// What the placement templates need to know about a row type: its sort key, the id that settles
// ties and the amounts to be summed. Rows have a single total here, so the statistics expected
// below hold one number.
struct RowOrder {
    using Item = Row;
    static qint64 sortKey(const Row& row) { return row.key; }
    static qint64 rowId(const Row& row) { return row.id; }
    static QList<qint64> totals(const Row& row) { return {row.amount}; }
};

// "50:5 40:4" -> rows (key 50, id 5), (key 40, id 4), each of amount 10.
QList<Row> rowsOf(const QString& text) {
    // Rows keep the order of the text and are not sorted, so a case must write them in the order
    // its direction implies. Skipping empty parts makes "" an empty list; otherwise it would give
    // one row with key 0.
    QList<Row> rows;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char(':'));
        rows << Row{pair[0].toLongLong(), pair.value(1, QStringLiteral("0")).toLongLong(), 10};
    }
    return rows;
}

// The tables carry the direction as a bool: true is newest first, false is oldest first.
SortDirection directionOf(bool descending) {
    return descending ? SortDirection::descending : SortDirection::ascending;
}

} // namespace

// Both types are used as test data columns; the macro has to stand outside any namespace and
// before that use.
Q_DECLARE_METATYPE(RowPlacement::Kind)
Q_DECLARE_METATYPE(RowPlacement)

class ListPlacementTest : public QObject {
    Q_OBJECT

private slots:
    // -1 means that the row's place is not known yet. That happens when it would go after the last
    // loaded row while more pages remain, since it may belong to a later page. With complete set,
    // the same place is simply the end of the list.
    void newRowIndex_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<int>("expected");
        // Descending, key 40 goes before both rows that already have 40, at index 1. Ascending, in
        // the next case, it goes after them, at index 3.
        QTest::newRow("newest: first among equal dates")
            << "50:1 40:2 40:3 30:4" << true << false << 40LL << 1;
        QTest::newRow("oldest: last among equal dates")
            << "30:1 40:2 40:3 50:4" << false << false << 40LL << 3;
        QTest::newRow("newest: after the newest row") << "50:1 40:2" << true << false << 60LL << 0;
        QTest::newRow("newest: older than two of three pages") << "50:1 40:2" << true << false << 10LL << -1;
        QTest::newRow("newest: older than every row, all loaded") << "50:1 40:2" << true << true << 10LL << 2;
        QTest::newRow("oldest: later than the pages loaded") << "30:1 40:2" << false << false << 60LL << -1;
        QTest::newRow("oldest: later than every row, all loaded")
            << "30:1 40:2" << false << true << 60LL << 2;
        QTest::newRow("oldest: before the first") << "30:1 40:2" << false << false << 20LL << 0;
        // Index 0 is the end of an empty list, so completeness alone decides between 0 and -1.
        QTest::newRow("empty list, loaded") << "" << true << true << 40LL << 0;
        QTest::newRow("empty list, still loading") << "" << true << false << 40LL << -1;
    }
    void newRowIndex() {
        QFETCH(QString, rows);
        QFETCH(bool, descending);
        QFETCH(bool, complete);
        QFETCH(qint64, key);
        QFETCH(int, expected);
        // The namespace has to be named: inside the class, plain newRowIndex would find the test
        // slot and not the template. Id 99 is larger than the ids in the fixtures, so the new row
        // comes first among equal keys when descending and last when ascending.
        QCOMPARE(
            pelvora::newRowIndex<RowOrder>(rowsOf(rows), complete, Row{key, 99, 10}, directionOf(descending)),
            expected);
    }

    // An edited row at `index` whose key changed from its fixture value to `key`: where it goes.
    void changedRowPlacement_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<RowPlacement::Kind>("kind");
        // Counted in the list without the edited row, and -1 when the row does not move.
        QTest::addColumn<int>("insertAt");
        using K = RowPlacement::Kind;
        QTest::newRow("newest: moved up")
            << "50:5 40:4 30:3 20:2" << true << false << 3 << 45LL << K::move << 1;
        // Without the edited row the keys are 40, 30, 20. The new key 25 goes between 30 and 20,
        // which is index 2 and not 3.
        QTest::newRow("newest: moved down")
            << "50:5 40:4 30:3 20:2" << true << false << 0 << 25LL << K::move << 2;
        // Key 5 would go after the last loaded row. With pages still to load the row is taken out;
        // in the next case the list is complete and it moves to the end, index 3.
        QTest::newRow("newest: beyond the loaded pages")
            << "50:5 40:4 30:3 20:2" << true << false << 0 << 5LL << K::remove << -1;
        QTest::newRow("newest: beyond every row, all loaded")
            << "50:5 40:4 30:3 20:2" << true << true << 0 << 5LL << K::move << 3;
        // Without the edited row the keys are 50, 30, and 35 goes to index 1. That is where the
        // row already stands, so it is replaced in place although its key changed.
        QTest::newRow("newest: next place is its own")
            << "50:5 40:4 30:3" << true << false << 1 << 35LL << K::replace << -1;
        QTest::newRow("newest: to the top, place of its own")
            << "50:5 40:4" << true << false << 0 << 60LL << K::replace << -1;
        // The row with id 7 now shares key 40 with ids 9 and 5. Descending order puts larger ids
        // first, so it lands between them at index 1. The next case mirrors this in ascending
        // order.
        QTest::newRow("newest: ties by id, larger first")
            << "40:9 40:5 30:7" << true << false << 2 << 40LL << K::move << 1;
        QTest::newRow("oldest: ties by id, smaller first")
            << "30:7 40:5 40:9" << false << false << 0 << 40LL << K::move << 1;
        QTest::newRow("oldest: moved up")
            << "10:1 20:2 30:3 40:4" << false << false << 3 << 15LL << K::move << 1;
        QTest::newRow("oldest: later than the loaded pages")
            << "10:1 20:2 30:3" << false << false << 0 << 35LL << K::remove << -1;
        QTest::newRow("oldest: later than every row, all loaded")
            << "10:1 20:2 30:3" << false << true << 0 << 35LL << K::move << 2;
        QTest::newRow("same key: in place")
            << "50:5 40:4 30:3" << true << false << 1 << 40LL << K::replace << -1;
    }
    void changedRowPlacement() {
        QFETCH(QString, rows);
        QFETCH(bool, descending);
        QFETCH(bool, complete);
        QFETCH(int, index);
        QFETCH(qint64, key);
        QFETCH(RowPlacement::Kind, kind);
        QFETCH(int, insertAt);
        const QList<Row> list = rowsOf(rows);
        // Copying the fixture row keeps its id and amount, so the key is the only difference
        // between before and after.
        Row after = list[index];
        after.key = key;
        // The true says that the edited row still matches the filter; statistics() covers the case
        // where it does not.
        const ChangedRowOutcome outcome = placeChangedRow<RowOrder>(list, complete, index, list[index], after,
                                                                    true, directionOf(descending));
        QCOMPARE(outcome.placement.kind, kind);
        // The outcome names the row's old index for a move and a removal as well as for a
        // replacement.
        QCOMPARE(outcome.placement.index, index);
        QCOMPARE(outcome.placement.insertAt.value_or(-1), insertAt);
    }

    void placementOfPosition_data() {
        QTest::addColumn<int>("index");
        // Counted in the list that still holds the row at index. -1 is a real input, meaning a
        // place outside the loaded rows, so "none" needs a different number.
        QTest::addColumn<int>("position"); // -2: none
        QTest::addColumn<RowPlacement>("expected");
        using K = RowPlacement::Kind;
        QTest::newRow("none") << 3 << -2 << RowPlacement{K::replace, 3, {}};
        QTest::newRow("its own index") << 3 << 3 << RowPlacement{K::replace, 3, {}};
        // The slot just behind the row is the row's own place once it is taken out, so nothing
        // moves.
        QTest::newRow("the next index") << 3 << 4 << RowPlacement{K::replace, 3, {}};
        // Taking out row 3 shifts the later rows up by one, so position 7 becomes 6. A position
        // before the row, as in the next case, is not shifted.
        QTest::newRow("after it: one less") << 3 << 7 << RowPlacement{K::move, 3, 6};
        QTest::newRow("before it") << 3 << 1 << RowPlacement{K::move, 3, 1};
        QTest::newRow("not loaded") << 3 << -1 << RowPlacement{K::remove, 3, {}};
    }
    void placementOfPosition() {
        QFETCH(int, index);
        QFETCH(int, position);
        QFETCH(RowPlacement, expected);
        QCOMPARE(placementFor(index, position == -2 ? std::nullopt : std::optional<int>(position)), expected);
    }

    // The statistics of creates, edits and edits that leave the filter.
    void statistics() {
        const QList<Row> rows = rowsOf("50:5 40:4");
        // Key 45 falls between 50 and 40, hence index 1 below, with one more row and 300 more in
        // the total.
        const Row created{45, 7, 300};
        QCOMPARE(placeNewRow<RowOrder>(rows, false, created, true, SortDirection::descending),
                 (NewRowOutcome{1, {1, {300}}}));
        // Beyond the loaded pages: not shown, but counted.
        QCOMPARE(placeNewRow<RowOrder>(rows, false, Row{10, 7, 300}, true, SortDirection::descending),
                 (NewRowOutcome{std::nullopt, {1, {300}}}));
        // A new row that does not match the filter is neither placed nor counted.
        QCOMPARE(placeNewRow<RowOrder>(rows, false, created, false, SortDirection::descending),
                 NewRowOutcome{});

        // The amount 100 differs from the 10 in the fixture list, so the deltas below have to come
        // from the rows passed in and not from the list.
        const Row before{40, 4, 100};
        Row after = before;
        after.amount = 250;
        const ChangedRowOutcome kept =
            placeChangedRow<RowOrder>(rows, false, 1, before, after, true, SortDirection::descending);
        QCOMPARE(kept.placement.kind, RowPlacement::Kind::replace);
        // The row count stays the same and the total grows by 250 - 100 = 150.
        QCOMPARE(kept.statistics, (StatisticsDelta{0, {150}}));
        const ChangedRowOutcome left =
            placeChangedRow<RowOrder>(rows, false, 1, before, after, false, SortDirection::descending);
        QCOMPARE(left.placement, (RowPlacement{RowPlacement::Kind::remove, 1, {}}));
        // A row that leaves the filter takes away the amount it had before the edit, 100 and not
        // 250, just like a removed row.
        QCOMPARE(left.statistics, (StatisticsDelta{-1, {-100}}));
        QCOMPARE(removedRowDelta<RowOrder>(before), (StatisticsDelta{-1, {-100}}));
    }

    // Amounts at the ends of the range: the corrections hold at the range's ends instead of overflowing.
    void statisticsAtTheEnds_data() {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        // The negated before amount, held at the ends of the range.
        QTest::addColumn<qint64>("removed");
        // After minus before, held in the same way.
        QTest::addColumn<qint64>("changed");
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        QTest::newRow("smallest to largest") << smallest << largest << largest << largest;
        // Negating the largest value fits and is exactly smallest + 1. The change, smallest minus
        // largest, does not fit and stops at smallest.
        QTest::newRow("largest to smallest") << largest << smallest << smallest + 1 << smallest;
        QTest::newRow("zero to smallest") << qint64(0) << smallest << qint64(0) << smallest;
        // The size of the smallest value is one more than the largest, so both the removal and the
        // change stop at largest.
        QTest::newRow("smallest to zero") << smallest << qint64(0) << largest << largest;
    }
    void statisticsAtTheEnds() {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QFETCH(qint64, removed);
        QFETCH(qint64, changed);
        QCOMPARE(removedRowDelta<RowOrder>(Row{40, 4, before}), (StatisticsDelta{-1, {removed}}));
        QCOMPARE(changedRowDelta<RowOrder>(Row{40, 4, before}, Row{40, 4, after}, true),
                 (StatisticsDelta{0, {changed}}));
    }

    // A withdrawal or an expense is matched by its size, the smallest amount's included.
    void magnitudeRange_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<std::optional<qint64>>("from");
        QTest::addColumn<std::optional<qint64>>("to");
        QTest::addColumn<bool>("inside");
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // Its size is one more than the largest qint64, so it must fail even the highest possible
        // upper limit and, in the next case, pass the highest possible lower one.
        QTest::newRow("smallest above every to")
            << smallest << std::optional<qint64>() << std::optional(largest) << false;
        QTest::newRow("smallest passes any from")
            << smallest << std::optional(largest) << std::optional<qint64>() << true;
        QTest::newRow("largest within an open range")
            << largest << std::optional<qint64>(0) << std::optional<qint64>() << true;
        // The sign is dropped before comparing, and the limits belong to the range: 500 still fits
        // within 100..500, while 501 in the next case does not.
        QTest::newRow("a withdrawal by its size")
            << qint64(-500) << std::optional<qint64>(100) << std::optional<qint64>(500) << true;
        QTest::newRow("a withdrawal too large")
            << qint64(-501) << std::optional<qint64>(100) << std::optional<qint64>(500) << false;
        QTest::newRow("zero below a from")
            << qint64(0) << std::optional<qint64>(1) << std::optional<qint64>() << false;
    }
    void magnitudeRange() {
        QFETCH(qint64, value);
        QFETCH(std::optional<qint64>, from);
        QFETCH(std::optional<qint64>, to);
        QFETCH(bool, inside);
        // Transfers differ here: transferMatchesFilter compares the signed amount, so -500 does
        // not match a positive range there.
        QCOMPARE(isMagnitudeInMoneyRange(MoneyRange{from, to}, value), inside);
    }
};

PELVORA_TEST(ListPlacementTest)
#include "tst_list_placement.moc"

/*
 * Checks how a list report is cut into pages and how its columns share the page width. One group
 * of tests builds reports from fixture rows, computes a layout from the row count, the filter and
 * the page size, and then draws the pages one after another, since the sums run on from page to
 * page. The column tests need no report: they hand measured widths straight to the planner and
 * compare font size, sets of pages and widths.
 */
#include "core/l10n/money.h"
#include "reports/pdf/list_report.h"
#include "support/reports/report_fixture_rows.h"

#include <QtTest>

using namespace pelvora;
using pelvora::test::fixtureRows;

namespace {

const QSizeF landscape{a4PortraitPt.height(), a4PortraitPt.width()};

ListReport reportOf(ReportRows rows, bool filter,
                    QStringList columns = {QStringLiteral("مبلغ"), QStringLiteral("شناسه")}) {
    // The filter text stays unset without a filter, rather than becoming an empty string, because
    // its presence alone decides whether the first page gives up a row.
    ListReport r;
    r.currency = Currency::rial;
    r.fundName = QStringLiteral("صندوق نمونه");
    r.title = QStringLiteral("واریزها و برداشت‌های سپرده");
    r.fileSlug = QStringLiteral("variz_bardasht");
    if (filter)
        r.filterText = QStringLiteral("مبلغ از ۱۰۰");
    r.columns = std::move(columns);
    r.rows = std::move(rows);
    return r;
}

// Pages come strictly in order, one per call, and each sum builds on the pages before it. The
// fixed print date makes the header line predictable.
QList<ListReportPage> allPages(const ListReport& report, QSizeF size) {
    const ListReportLayout layout = layoutListReport(report.rows.size(), bool(report.filterText), size);
    ListReportPages pages(report, layout, QStringLiteral("1403/05/09"));
    QList<ListReportPage> out;
    for (int g = 0; g < pages.pageCount(); ++g)
        out.append(pages.next());
    return out;
}

// "first-last" of each page's row numbers.
QStringList slices(const QList<ListReportPage>& pages) {
    // The first cell of a row is its number in the document. A page with a single row gives
    // "36-36"; the check for an empty page keeps first() from being called on an empty list.
    QStringList out;
    for (const ListReportPage& p : pages)
        out.append(p.rows.isEmpty() ? QStringLiteral("-")
                                    : p.rows.first().cells.first() + u'-' + p.rows.last().cells.first());
    return out;
}

// "0 1|2": the columns of each set of pages.
QString setsText(const QList<QList<int>>& sets) {
    QStringList out;
    for (const QList<int>& set : sets) {
        QStringList columns;
        for (int c : set)
            columns.append(QString::number(c));
        out.append(columns.join(u' '));
    }
    return out.join(u'|');
}

// Widths in points, measured at 9 points. In the rows below, a column of figures has the same
// value for figures and texts, and a free text column has 0 for figures.
ListColumnNeeds columnNeeds(double figures, double texts, double title, double wrappedTitle) {
    return {figures, texts, title, wrappedTitle};
}

} // namespace

Q_DECLARE_METATYPE(pelvora::ListColumnNeeds)

class TestListReportLayout : public QObject {
    Q_OBJECT
private slots:
    void a4Arithmetic();
    void pageSlices_data();
    void pageSlices();
    void shadingFollowsTheDocumentIndex();
    void runningTotals();
    void columnsWithoutAmountsOnAPageCarryOver();
    void headerAndFilterLines();
    void columnPlan_data();
    void columnPlan();
};

// 39 lines of 20.2536 points make about 789.9 and 27 of 20.1213 about 543.3, each 52 points short
// of its A4 side (841.9 and 595.3). The line height is thus stretched to fill the space. Both
// directions have three more lines than rows.
void TestListReportLayout::a4Arithmetic() {
    const ListReportLayout portrait = layoutListReport(0, false, a4PortraitPt);
    QCOMPARE(portrait.linesPerPage, 39);
    QCOMPARE(portrait.rowsPerPage, 36);
    QVERIFY(qAbs(portrait.rowHeight - 20.2536) < 1e-3);
    const ListReportLayout wide = layoutListReport(0, false, landscape);
    QCOMPARE(wide.linesPerPage, 27);
    QCOMPARE(wide.rowsPerPage, 24);
    QVERIFY(qAbs(wide.rowHeight - 20.1213) < 1e-3);
}

void TestListReportLayout::pageSlices_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("slices");
    QTest::newRow("100 portrait") << 100 << false << false << QStringList{"1-36", "37-72", "73-100"};
    // The filter line costs one row on the first page only: 35 rows, then 36 (36 to 71), then the
    // remaining 29.
    QTest::newRow("100 portrait, filter") << 100 << true << false << QStringList{"1-35", "36-71", "72-100"};
    QTest::newRow("100 landscape") << 100 << false << true
                                   << QStringList{"1-24", "25-48", "49-72", "73-96", "97-100"};
    QTest::newRow("36 portrait") << 36 << false << false << QStringList{"1-36"};
    // The row that just fitted without a filter moves to a second page.
    QTest::newRow("36 portrait, filter") << 36 << true << false << QStringList{"1-35", "36-36"};
    QTest::newRow("one row") << 1 << true << true << QStringList{"1-1"};
}

void TestListReportLayout::pageSlices() {
    QFETCH(int, rows);
    QFETCH(bool, filter);
    QFETCH(bool, landscape);
    QFETCH(QStringList, slices);
    const ListReport report =
        reportOf(fixtureRows(rows, [](int) { return std::optional<qint64>(1); }), filter);
    // The local flag and the local list hide the page size and the helper of the same names, so
    // both are reached through the global scope.
    const QList<ListReportPage> pages = allPages(report, landscape ? ::landscape : a4PortraitPt);
    QCOMPARE(::slices(pages), slices);
    QCOMPARE(pages.first().filterLine.has_value(), filter);
    for (int g = 1; g < pages.size(); ++g)
        QVERIFY(!pages[g].filterLine);
}

// Rows with an odd index, counted from 0 over the whole document, are shaded. The last row of page
// 1 is shaded and the first of page 2 is not, so the stripes alternate across the page break.
void TestListReportLayout::shadingFollowsTheDocumentIndex() {
    const ListReport report = reportOf(fixtureRows(40, [](int) { return std::nullopt; }), false);
    const QList<ListReportPage> pages = allPages(report, a4PortraitPt);
    QVERIFY(!pages[0].rows[0].shaded);
    QVERIFY(pages[0].rows[1].shaded);
    QVERIFY(pages[0].rows[35].shaded); // row 36, index 35
    QVERIFY(!pages[1].rows[0].shaded); // row 37, index 36
    QVERIFY(pages[1].rows[1].shaded);
}

// +1,000,000 and −400,000 on page 1, +100,000 on page 2: 600,000 then 700,000; identifiers never summed.
void TestListReportLayout::runningTotals() {
    // The return type must be spelled out, because the branches return both numbers and nullopt.
    // Index 36 is the first row of page 2, as a page holds 36 rows.
    const auto amountOf = [](int i) -> std::optional<qint64> {
        if (i == 0)
            return 1000000;
        if (i == 1)
            return -400000;
        if (i == 36)
            return 100000;
        return std::nullopt;
    };
    const ListReport report = reportOf(fixtureRows(40, amountOf), false);
    const QList<ListReportPage> pages = allPages(report, a4PortraitPt);
    QCOMPARE(pages.size(), 2);
    // The sum row has one cell more than the report has columns: the label stands in the
    // row-number column. The last cell, under the identifiers, stays empty.
    QCOMPARE(pages[0].sumRow, (QStringList{"جمع", "۶۰۰٬۰۰۰ ریال", ""}));
    QCOMPARE(pages[1].sumRow, (QStringList{"جمع", "۷۰۰٬۰۰۰ ریال", ""}));
    QCOMPARE(pages[0].rows[1].cells, (QStringList{"2", formatMoney(Currency::rial, -400000), "2"}));
}

// Values on page 1, none on page 2, some on page 3: page 2's sum is empty, page 3 continues from page 1.
void TestListReportLayout::columnsWithoutAmountsOnAPageCarryOver() {
    const auto amountOf = [](int i) -> std::optional<qint64> {
        if (i < 36)
            return 10;
        if (i >= 72)
            return qint64(1) << 40;
        return std::nullopt;
    };
    const ListReport report = reportOf(fixtureRows(80, amountOf), false);
    // The pages are drawn by hand here because the totals are read between two calls of next().
    const ListReportLayout layout = layoutListReport(80, false, a4PortraitPt);
    ListReportPages pages(report, layout, QString());
    QCOMPARE(pages.next().sumRow.at(1), QStringLiteral("۳۶۰ ریال"));
    // Totals are keyed by the report's column, where the amount is 0; in the sum row the same
    // column is at 1, after the label.
    QCOMPARE(pages.totals().value(0), 360);
    QCOMPARE(pages.next().sumRow.at(1), QString());
    // The empty cell on page 2 must not reset the total: it is still 36 × 10 = 360.
    QCOMPARE(pages.totals().value(0), 360);
    pages.next();
    // Page 3 holds the rows with index 72 to 79, so eight amounts of 2^40 are added, giving
    // 8,796,093,022,568. The cast comes before the shift, as an int can't be shifted by 40.
    QCOMPARE(pages.totals().value(0), 360 + 8 * (qint64(1) << 40)); // beyond 32 bits
    // A column without amounts has no entry at all, rather than a total of zero.
    QVERIFY(!pages.totals().contains(1));
}

void TestListReportLayout::headerAndFilterLines() {
    const ListReport report = reportOf(fixtureRows(50, [](int) { return std::nullopt; }), true);
    const QList<ListReportPage> pages = allPages(report, a4PortraitPt);
    // The second page is used so that the page number is seen to advance.
    QCOMPARE(pages[1].headerLine,
             (QStringList{"صفحه 2", "نرم‌افزار پلورا ۲", "صندوق نمونه",
                          "تاریخ چاپ: 1403/05/09", "واریزها و برداشت‌های سپرده"}));
    QCOMPARE(pages[0].filterLine, report.filterText);
    QCOMPARE(pages[0].tableHeader, (QStringList{"ردیف", "مبلغ", "شناسه"}));
}

// The row-number column is 20 points wide at 9 points; a column's least is its figures, its title (broken
// where it must) and 36 points of its free text, each with 6 points of padding.
void TestListReportLayout::columnPlan_data() {
    QTest::addColumn<QList<ListColumnNeeds>>("needs");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("sets");
    QTest::addColumn<QList<int>>("wrapped");
    QTest::addColumn<QList<double>>("widths"); // empty: not compared
    // Whole widths are 46 and 106. With the 20 of the row numbers that makes 172, and the
    // remaining 228 is split into 114 each.
    QTest::newRow("room for all: the rest shared alike")
        << QList{columnNeeds(40, 40, 20, 20), columnNeeds(0, 100, 20, 20)} << 400.0 << 9 << "0 1"
        << QList<int>{} << QList<double>{160, 220};
    // Of the 280 points left, the figures take their 106 and the free text gets the other 174
    // instead of its full 406.
    QTest::newRow("the free text gives way, never the figures")
        << QList{columnNeeds(100, 100, 20, 20), columnNeeds(0, 400, 20, 20)} << 300.0 << 9 << "0 1"
        << QList<int>{} << QList<double>{106, 174};
    // Both start at 42 and grow alike to 66, where the first is whole; the second takes the rest
    // of the 200.
    QTest::newRow("a short free text whole before a long one grows")
        << QList{columnNeeds(0, 60, 20, 20), columnNeeds(0, 400, 20, 20)} << 220.0 << 9 << "0 1"
        << QList<int>{} << QList<double>{66, 134};
    // The unbroken title needs 206 of the 180 points available, the broken one 116, so 9 points
    // can be kept.
    QTest::newRow("the title is broken before the size shrinks")
        << QList{columnNeeds(50, 50, 200, 110)} << 200.0 << 9 << "0" << QList<int>{0} << QList<double>{180};
    // At 9 points the need is 20 + 2 × 206 = 432. At 8 it is about 17.8 + 2 × 183.8 = 385.3, which
    // fits into 390. The next row has only 340, and 7 points need about 338.7.
    QTest::newRow("8 points") << QList{columnNeeds(200, 200, 20, 20), columnNeeds(200, 200, 20, 20)} << 390.0
                              << 8 << "0 1" << QList<int>{} << QList<double>{};
    QTest::newRow("7 points") << QList{columnNeeds(200, 200, 20, 20), columnNeeds(200, 200, 20, 20)} << 340.0
                              << 7 << "0 1" << QList<int>{} << QList<double>{};
    // Even 7 points need 332, more than 320, so the plan returns to 9 points and splits. Three
    // columns would fit exactly (20 + 300), yet two and two is expected rather than three and one.
    QTest::newRow("sets of pages in 9 points, as alike as can be")
        << QList{columnNeeds(94, 94, 20, 20), columnNeeds(94, 94, 20, 20), columnNeeds(94, 94, 20, 20),
                 columnNeeds(94, 94, 20, 20)}
        << 320.0 << 9 << "0 1|2 3" << QList<int>{} << QList<double>{};
    // The outer columns would fit on one page together, but columns keep their order, so the wide
    // one between them separates them.
    QTest::newRow("a column wider than the page has a set of its own")
        << QList{columnNeeds(50, 50, 20, 20), columnNeeds(900, 900, 20, 20), columnNeeds(50, 50, 20, 20)}
        << 300.0 << 9 << "0|1|2" << QList<int>{} << QList<double>{};
}

void TestListReportLayout::columnPlan() {
    QFETCH(QList<ListColumnNeeds>, needs);
    QFETCH(double, width);
    QFETCH(int, fontSize);
    QFETCH(QString, sets);
    QFETCH(QList<int>, wrapped);
    QFETCH(QList<double>, widths);
    const ListColumnPlan plan = planListColumns(needs, 20, width);
    QCOMPARE(plan.fontSizePt, fontSize);
    QCOMPARE(setsText(plan.groups), sets);
    // The needs are given for 9 points, so text widths shrink with the chosen size. The cell
    // padding does not: 200 points of figures at size 8 need 177.8 + 6.
    const double scale = fontSize / 9.0;
    QCOMPARE(plan.numberWidth, 20 * scale);
    for (int c = 0; c < needs.size(); ++c) {
        QCOMPARE(plan.wrapsTitle[c], wrapped.contains(c));
        // Never narrower than its figures.
        QVERIFY(plan.widths[c] >= needs[c].figures * scale + listCellPadding - 1e-9);
        // Rows without expected widths are still checked for size, sets, least widths and filled
        // pages.
        if (!widths.isEmpty())
            QVERIFY2(qAbs(plan.widths[c] - widths[c]) < 1e-6, qPrintable(QString::number(plan.widths[c])));
    }
    // Each set fills the page's width (a column wider than the page alone overflows it).
    for (const QList<int>& set : plan.groups) {
        // The row-number column is repeated in each set, so it counts towards each sum: in the
        // first row 20 + 160 + 220 = 400. The 900-point column alone comes to at least 926 on a
        // page of 300.
        double used = plan.numberWidth;
        for (int c : set)
            used += plan.widths[c];
        QVERIFY2(qAbs(used - width) < 1e-6 || (set.size() == 1 && used > width),
                 qPrintable(QString::number(used)));
    }
}

PELVORA_GUILESS_TEST(TestListReportLayout)
#include "tst_list_report_layout.moc"

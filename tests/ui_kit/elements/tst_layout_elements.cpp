/*
 * Checks the column and cell arithmetic of ResponsiveGrid, its right-to-left placement, and the
 * paging of Carousel. The table-driven tests compare calculated numbers without showing a window;
 * the other two lay out real widgets and compare their geometry and page state. They depend on
 * setup that runs before the first test: a right-to-left application and an animation scale of
 * zero.
 */
#include "ui_kit/elements/carousel.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace pelvora;

class LayoutElementsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the test slots. carouselSlots reads pages and geometry
    // straight after a click or animateToPage, without waiting, so page changes have to finish at
    // once.
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        theme::motion::setAnimationScale(0);
    }
    void gridColumns_data();
    void gridColumns();
    void gridCells_data();
    void gridCells();
    void gridPlacesFromTheRight();
    void carouselArithmetic_data();
    void carouselArithmetic();
    void carouselSlots();
};

// A cell is an equal share of what the gaps leave: (700 - 12) / 2 = 344, and (1000 - 2 * 14) / 3 =
// 324. At 560 two columns would be (560 - 8) / 2 = 276 wide, and the row expects one column
// instead.
void LayoutElementsTest::gridColumns_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("maxWidth"); // 0: none
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cell");
    QTest::newRow("form 700") << 700 << 12 << 1176 << 2 << 344;
    QTest::newRow("form 1176") << 1176 << 12 << 1176 << 3 << 384;
    QTest::newRow("form wider than its maximum") << 1600 << 12 << 1176 << 3 << 384;
    QTest::newRow("narrow") << 200 << 12 << 0 << 1 << 200;
    QTest::newRow("search dialog 560") << 560 << 8 << 0 << 1 << 560;
    QTest::newRow("dashboard 1000") << 1000 << 14 << 0 << 3 << 324;
}

void LayoutElementsTest::gridColumns() {
    QFETCH(int, width);
    QFETCH(int, gap);
    QFETCH(int, maxWidth);
    QFETCH(int, columns);
    QFETCH(int, cell);
    // The table can only hold an int, so 0 is turned into nullopt here; passed on unchanged it
    // would be a real maximum of 0.
    ResponsiveGrid grid(gap, maxWidth ? std::optional<int>(maxWidth) : std::nullopt);
    const auto c = grid.columnsAt(width);
    QCOMPARE(c.count, columns);
    QCOMPARE(c.cellWidth, cell);
}

using Layout = QList<QList<int>>; // per cell: index, row, x, width

// At 1176 there are three columns of 384, so x moves in steps of 384 + 12 = 396. A spacer has
// index -1 and takes the rest of its row, 1176 - 396 = 780. Flex 2 covers two columns and the gap
// between them, 2 * 384 + 12 = 780.
void LayoutElementsTest::gridCells_data() {
    QTest::addColumn<QList<int>>("children"); // per child: 0 a field, -1 a spacer, f > 0 a flex field
    QTest::addColumn<Layout>("cells");
    QTest::newRow("fields wrap") << QList<int>{0, 0, 0, 0}
                                 << Layout{
                                        {0, 0, 0, 384}, {1, 0, 396, 384}, {2, 0, 792, 384}, {3, 1, 0, 384}};
    QTest::newRow("spacer after one field")
        << QList<int>{0, -1, 0} << Layout{{0, 0, 0, 384}, {-1, 0, 396, 780}, {2, 1, 0, 384}};
    // Three fields fill row 0, so the spacer would open row 1, where it gets no cell and no room.
    // It still counts as a child: the field after it has index 4.
    QTest::newRow("spacer at a row start places nothing")
        << QList<int>{0, 0, 0, -1, 0}
        << Layout{{0, 0, 0, 384}, {1, 0, 396, 384}, {2, 0, 792, 384}, {4, 1, 0, 384}};
    QTest::newRow("flex capped at the columns")
        << QList<int>{5, 0} << Layout{{0, 0, 0, 1176}, {1, 1, 0, 384}};
    QTest::newRow("flex 2 that does not fit wraps")
        << QList<int>{0, 0, 2} << Layout{{0, 0, 0, 384}, {1, 0, 396, 384}, {2, 1, 0, 780}};
}

void LayoutElementsTest::gridCells() {
    QFETCH(QList<int>, children);
    QFETCH(Layout, cells);
    QWidget host;
    auto* grid = new ResponsiveGrid(12, 1176, &host);
    for (int kind : children) {
        if (kind < 0)
            grid->addSpacer();
        else
            grid->addWidget(new QLabel(QStringLiteral("فیلد")), kind);
    }
    Layout got;
    // Here x is counted from the start edge: the first cell has x 0 although the application runs
    // right to left. The mirroring appears only in real geometry, which gridPlacesFromTheRight
    // checks.
    for (const auto& cell : grid->cellsAt(1176))
        got.append({cell.index, cell.row, cell.x, cell.width});
    QCOMPARE(got, cells);
}

void LayoutElementsTest::gridPlacesFromTheRight() {
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto* grid = new ResponsiveGrid(12, 700, &host);
    auto* first = new QLabel(QStringLiteral("نام"));
    auto* second = new QLabel(QStringLiteral("نام خانوادگی"));
    auto* third = new QLabel(QStringLiteral("توضیحات"));
    grid->addWidget(first);
    grid->addWidget(second);
    grid->addWidget(third);
    host.resize(800, 400);
    grid->setGeometry(QRect(0, 0, 800, 400));
    // 800 wide, at most 700: 2 columns of 344, the block centred (margin 50).
    QCOMPARE(first->geometry().x(), 800 - 50 - 344);
    QCOMPARE(first->geometry().width(), 344);
    QCOMPARE(second->geometry().x(), 50);
    QCOMPARE(third->geometry().x(), 800 - 50 - 344);
    QVERIFY(third->geometry().y() >= first->geometry().bottom() + 12);
    // QRect::bottom() is the last pixel row inside the rectangle, so the height needed from y = 0
    // is one more.
    QCOMPARE(grid->heightForWidth(800), third->geometry().bottom() + 1);
}

void LayoutElementsTest::carouselArithmetic_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("height");
    QTest::newRow("1000") << 1000 << 3 << 0.785 << 7 << 163;
    QTest::newRow("500") << 500 << 1 << 0.695 << 20 << 217;
    QTest::newRow("560") << 560 << 2 << 0.74 << 10 << 150;
    QTest::newRow("very wide") << 20000 << 20 << 0.95 << 1 << 593;
}

void LayoutElementsTest::carouselArithmetic() {
    QFETCH(int, width);
    QFETCH(int, perPage);
    QFETCH(double, share);
    QFETCH(int, pages);
    QFETCH(int, height);
    const int n = carousel::cardsPerPage(width);
    QCOMPARE(n, perPage);
    QVERIFY(qFuzzyCompare(carousel::pageShare(n), share));
    QCOMPARE(carousel::pageCount(20, n), pages);
    QCOMPARE(carousel::height(width, n), height);
}

void LayoutElementsTest::carouselSlots() {
    QList<QPair<std::optional<int>, int>> built;
    int initialPage = -1;
    QList<QPair<int, CarouselPageReason>> changes;
    Carousel carousel(
        25, 20,
        [&](std::optional<int> item, int slot, int) -> QWidget* {
            built.append({item, slot});
            return new QLabel(QString::number(slot));
        },
        7);
    carousel.setInitialPageListener([&](int page) { initialPage = page; });
    carousel.setPageListener([&](int page, CarouselPageReason reason) { changes.append({page, reason}); });
    carousel.resize(1000, 163);
    carousel.show();
    QCOMPARE(initialPage, 2); // item 7 at 3 per page
    QCOMPARE(carousel.currentPage(), std::optional<int>(2));
    QCOMPARE(carousel.pageCount(), 7);
    QCOMPARE(built.size(), 20); // the 21st item is never shown
    QCOMPARE(built.last().first, std::optional<int>(19));
    // Seven pages of three have 21 slots, numbered 0 to 20, but only 20 cards are allowed, so the
    // last slot has none.
    QVERIFY(!qobject_cast<QLabel*>(carousel.card(20))); // the slot past the maximum stays empty
    // A tap on a card of another page moves there; the page's own cards stay usable.
    // Right to left, the next page peeks in at the left edge: its first card is slot 9.
    QVERIFY(carousel.card(9)->geometry().contains(QPoint(50, 80)));
    // childAt returns the topmost child, so getting something other than the card shows that it is
    // covered and that the click cannot reach it.
    QWidget* shield = carousel.childAt(QPoint(50, 80));
    QVERIFY(shield && shield != carousel.card(9));
    QTest::mouseClick(shield, Qt::LeftButton);
    QCOMPARE(carousel.currentPage(), std::optional<int>(3));
    // Only the tap is counted: the initial page went to its own listener, not to this one.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.last().second, CarouselPageReason::tap);
    QCOMPARE(carousel.childAt(carousel.card(9)->geometry().center()), carousel.card(9));
    // The current page is enlarged: its cards take the full height, the neighbours' are lower and centred.
    QCOMPARE(carousel.card(9)->geometry().height(), carousel.height());
    QCOMPARE(carousel.card(6)->geometry().height(), qRound(carousel.height() * carousel::sideScale));
    QVERIFY(qAbs(carousel.card(6)->geometry().center().y() - carousel.card(9)->geometry().center().y()) <= 1);
    // A page past the end is clamped to the last one, 7 - 1 = 6.
    carousel.animateToPage(99);
    QCOMPARE(carousel.currentPage(), std::optional<int>(6));
    // Right to left: page 0 lies to the right of the current page.
    carousel.animateToPage(1);
    QVERIFY(carousel.card(0)->geometry().x() > carousel.card(3)->geometry().x());
    // Narrow: one card per page, on the page of the first card shown.
    carousel.resize(500, 217);
    QCOMPARE(carousel.cardsPerPage(), 1);
    QCOMPARE(carousel.pageCount(), 20);
    QCOMPARE(carousel.currentPage(), std::optional<int>(3));
}

PELVORA_TEST(LayoutElementsTest)
#include "tst_layout_elements.moc"

/*
 * Puts a whole list screen, made of an app bar, a paged list with its two-column header and a
 * statistics bar, into a test window and checks that the parts agree. Screen builds the frame and
 * feeds it from a scripted loader: a load stays open until a test resolves it, so the test decides
 * when and in what order pages arrive. The checks cover column edges in window coordinates, the
 * switch to the wide layout at 848 pixels and what a renewal keeps or drops. Counters in Screen
 * tell a renewal that builds another list from one that swaps the model.
 */
#include "support/fakes/scripted_page_loader.h"
#include "support/harness/kit_window.h"
#include "ui_kit/lists/chrome/list_statistics_bar.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/list_screen_frame.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/lists/table_cells.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace pelvora;
using pelvora::test::IntListModel;
using pelvora::test::KitWindow;
using pelvora::test::ScriptedPageLoader;

namespace {

// A list screen as the sections assemble it: an app bar, the list with its two-column header, and the
// statistics bar with two totals.
struct Screen {
    // inPlace: renewals give the shown list a new model instead of building another list.
    explicit Screen(QSize size, bool inPlace = false) : window(size) {
        ListScreenFrame::Parts parts;
        auto* appBar = new QWidget;
        appBar->setFixedHeight(56);
        parts.appBar = appBar;
        parts.statisticsBar = new ListStatisticsBar;
        // Two totals, like the two header columns: columnsLineUp() compares the cells of header,
        // bar and row one to one, so their numbers must agree.
        parts.statisticsBar->setValues({StatisticsItem{QStringLiteral("جمع"), QStringLiteral("۱۰")},
                                        StatisticsItem{QStringLiteral("مانده"), QStringLiteral("۲۰")}},
                                       QStringLiteral("۳"));
        parts.makeList = [this](bool) {
            PagedListOptions options;
            options.placeholderRow = ScriptedPageLoader::row(0);
            options.tableHeader = new ListTableHeader(
                {{Icon::person, QStringLiteral("نام")}, {std::nullopt, QStringLiteral("مبلغ")}});
            // Stays at 1 when a renewal swaps only the model, and reaches 2 when the frame asks
            // for another list.
            ++lists;
            return new PagedList(script.makeModel().release(), options);
        };
        if (inPlace)
            parts.renewModel = [this](bool) {
                // Does not touch lists, so a renewal through here can be told from one through
                // makeList.
                return PagedListRenewal{script.makeModel().release(), ScriptedPageLoader::row(0)};
            };
        parts.reloadStatistics = [this] { ++statisticsLoads; };
        frame = new ListScreenFrame(parts);
        window.navigator->pushRoute(frame);
        KitWindow::settle();
    }
    void answer(int count) {
        // The missing next cursor ends the paging, so no further load starts after this reply.
        script.last().resolve(ScriptedPageLoader::page(0, count, std::nullopt));
        KitWindow::settle();
        KitWindow::settle();
    }
    // Column edges in window coordinates.
    QList<QPair<int, int>> edges(const QWidget* on, const QList<QRect>& cells) const {
        QList<QPair<int, int>> out;
        for (const QRect& cell : cells) {
            const QPoint left = on->mapTo(on->window(), cell.topLeft());
            // The right edge is left plus width, one past the last pixel; QRect::right() would
            // give one less.
            out << qMakePair(left.x(), left.x() + cell.width());
        }
        return out;
    }
    KitWindow window;
    ScriptedPageLoader script;
    ListScreenFrame* frame = nullptr;
    int lists = 0;
    int statisticsLoads = 0;
};

// Allows a difference of one pixel at either edge. A failed check returns from this helper only,
// so the calling test runs on, though it is already marked as failed.
void closeTo(const QList<QPair<int, int>>& a, const QList<QPair<int, int>>& b) {
    QCOMPARE(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        QVERIFY2(std::abs(a[i].first - b[i].first) <= 1 && std::abs(a[i].second - b[i].second) <= 1,
                 qPrintable(QStringLiteral("column %1: %2..%3 against %4..%5")
                                .arg(i)
                                .arg(a[i].first)
                                .arg(a[i].second)
                                .arg(b[i].first)
                                .arg(b[i].second)));
    }
}

} // namespace

class ListScreenFrameTest : public QObject {
    Q_OBJECT
private slots:
    void columnsLineUp_data();
    void columnsLineUp();
    void switchesAt848_data();
    void switchesAt848();
    void renewListStartsAgain_data();
    void renewListStartsAgain();
    void renewalInPlaceForgetsTheOldRows();
};

void ListScreenFrameTest::columnsLineUp_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows"); // 3: no scroll bar needed; 60: scrolled
    // 848 is the narrowest wide layout, where the columns have the least room.
    QTest::newRow("848, few rows") << 848 << 3;
    QTest::newRow("848, many rows") << 848 << 60;
    QTest::newRow("1280, few rows") << 1280 << 3;
    QTest::newRow("1280, many rows") << 1280 << 60;
}

void ListScreenFrameTest::columnsLineUp() {
    QFETCH(int, width);
    QFETCH(int, rows);
    Screen s({width, 800});
    s.answer(rows);
    PagedList* list = s.frame->list();
    QVERIFY(list->isWide());
    auto* header = list->findChild<ListTableHeader*>();
    QVERIFY(header && header->isVisible());
    PagedRowsView* view = list->listView();
    // visualRect() is in viewport coordinates and edges() maps it from there, so room taken by a
    // scroll bar counts in the comparison.
    const QRect first = view->visualRect(list->model()->index(0));
    const QRect strip(first.left(), first.top(), first.width(), first.height());
    // Two columns, room for one trailing icon and nothing extra at the start.
    const auto rowCells = tableCellRects(strip, {2, 1, 0});
    const auto rowEdges = s.edges(view->viewport(), rowCells);
    closeTo(s.edges(header, header->cellRects()), rowEdges);
    closeTo(s.edges(s.frame->statisticsBar(), s.frame->statisticsBar()->totalRects()), rowEdges);
    // the count keeps to the room left of the columns
    const QRect count = s.frame->statisticsBar()->countRect();
    // Columns run from right to left, so the last one is leftmost and its left edge bounds the
    // count.
    QVERIFY(s.frame->statisticsBar()->mapTo(s.frame->window(), count.topRight()).x() <=
            rowEdges.last().first);
}

void ListScreenFrameTest::switchesAt848_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("847") << 847 << false;
    QTest::newRow("848") << 848 << true;
}

void ListScreenFrameTest::switchesAt848() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    // Starts wide, so 847 tests the change to narrow and 848 tests that the wide layout stays.
    Screen s({1280, 800});
    s.answer(3);
    s.window.window->resize(width, 800);
    KitWindow::settle();
    QCOMPARE(s.frame->isWide(), wide);
    QCOMPARE(s.frame->list()->isWide(), wide);
    QCOMPARE(s.frame->list()->model()->isWide(), wide);
    QCOMPARE(s.frame->statisticsBar()->isWide(), wide);
    QCOMPARE(s.frame->list()->findChild<ListTableHeader*>()->isVisible(), wide);
}

void ListScreenFrameTest::renewListStartsAgain_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("fetchingAll");
    QTest::addColumn<int>("lists");
    QTest::newRow("new list") << false << false << 2;
    QTest::newRow("in place") << true << false << 1;
    // Here renewModel is set, yet a running fetch-all makes the frame build a second list.
    QTest::newRow("in place, during a fetch-all") << true << true << 2;
}

void ListScreenFrameTest::renewListStartsAgain() {
    QFETCH(bool, inPlace);
    QFETCH(bool, fetchingAll);
    QFETCH(int, lists);
    Screen s({1280, 800}, inPlace);
    s.answer(5);
    QCOMPARE(s.frame->list()->model()->rowCount(), 5);
    // QPointer turns null when its object is destroyed, so the check below proves the old model is
    // gone, not merely replaced.
    QPointer<PagedListModelBase> old = s.frame->list()->model();
    old->setFetchingAll(fetchingAll);
    s.frame->renewList();
    KitWindow::settle();
    QVERIFY(!old);
    QCOMPARE(s.lists, lists);
    QCOMPARE(s.frame->list()->shown(), PagedListView::firstLoad);
    QCOMPARE(s.script.calls(), 2); // the first page again
    QCOMPARE(s.frame->list()->model()->rowCount(), 0);
    s.answer(2);
    QCOMPARE(s.frame->list()->model()->rowCount(), 2);
    s.frame->renewStatistics();
    // One load in total: renewList() above must not have reloaded the statistics.
    QCOMPARE(s.statisticsLoads, 1);
}

void ListScreenFrameTest::renewalInPlaceForgetsTheOldRows() {
    Screen s({1280, 800}, true);
    // Cursor 40 promises another page, which the scroll to the end asks for and which stays
    // unanswered until after the renewal.
    s.script.last().resolve(ScriptedPageLoader::page(0, 40, 40));
    KitWindow::settle();
    PagedList* list = s.frame->list();
    // The renewed page brings a row with this key again, so a remembered expansion would show.
    list->rowDelegate()->setExpanded(QStringLiteral("1"), true);
    list->listView()->verticalScrollBar()->setValue(list->listView()->verticalScrollBar()->maximum());
    KitWindow::settle();
    QVERIFY(list->listView()->verticalScrollBar()->value() > 0);
    QCOMPARE(s.script.calls(), 2); // the next page runs
    s.frame->renewList();
    KitWindow::settle();
    QCOMPARE(s.script.calls(), 3);
    // The old model's page answers late: it goes nowhere.
    s.script.state->replies[1].resolve(ScriptedPageLoader::page(40, 5, std::nullopt));
    KitWindow::settle();
    QCOMPARE(list->model()->rowCount(), 0);
    // Answers the third call, the renewed model's first page.
    s.answer(3);
    QCOMPARE(s.frame->list(), list);
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->listView()->model(), list->model());
    QCOMPARE(list->shown(), PagedListView::rows);
    QVERIFY(!list->rowDelegate()->isExpanded(QStringLiteral("1")));
    QCOMPARE(list->listView()->verticalScrollBar()->value(), 0);
    QVERIFY(!list->topButton()->isVisible());
    // The rows line up with the header as before.
    const auto* header = list->findChild<ListTableHeader*>();
    QVERIFY(header && header->isVisible());
    QCOMPARE(list->columnSpanIn(header).width, list->listView()->viewport()->width());
}

PELVORA_TEST(ListScreenFrameTest)
#include "tst_list_screen_frame.moc"

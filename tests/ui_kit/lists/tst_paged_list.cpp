/*
 * Drives a paged list, its row view and its row delegate as a user would: scripted pages go in,
 * clicks and scroll moves follow, and the tests read back the shown view, geometry, drawn pixels
 * and the number of loads. The usual path is to push the list as a route, settle, resolve or
 * reject the latest load, settle again and look. Tests that need their own row builder or
 * cached-page reader set up script, model and list by hand instead of using PagedListFixture.
 * Animations take no time unless a test raises the animation scale, which it must then put back.
 */
#include "core/l10n/money.h"
#include "core/net/api_exception.h"
#include "support/fakes/scripted_page_loader.h"
#include "support/harness/kit_window.h"
#include "support/harness/model_checks.h"
#include "support/harness/screen_metatypes.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/list_theme.h"
#include "ui_kit/style/theme.h"

#include <QPointer>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace pelvora;
using pelvora::test::IntListModel;
using pelvora::test::KitWindow;
using pelvora::test::ScriptedPageLoader;

namespace {

// Whether the button, drawn in the program's style, shows the colour (its text's solid pixels).
bool drawsColour(QWidget* button, QColor colour) {
    // Built once and kept for the whole run: setStyle() does not take ownership, so the style must
    // outlive the buttons it is set on.
    static QStyle* const style = makeAppStyle();
    button->setStyle(style);
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added up and must stay below 24: a pixel off by 7
            // in each channel (21) matches, one off by 8 in each (24) does not. One matching pixel
            // is enough, so the blended edges of the letters do not matter.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                return true;
        }
    return false;
}

// The text matters: failedLaterPageShowsMessageAndBottomRetry() expects the same words in the
// message host.
ApiException failure() {
    return ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد."));
}

struct PagedListFixture {
    explicit PagedListFixture(QSize size = {1280, 800}, bool header = false) : window(size) {
        PagedListOptions options;
        // Keeps the flag of each call in order, so a test can check how often a reload was asked
        // for as well as with which value.
        options.onReload = [this](bool fresh) { reloads << fresh; };
        options.placeholderRow = ScriptedPageLoader::row(0);
        if (header) {
            // A plain label is enough here, since the tests only look at whether the header is
            // visible. They find it by its object name.
            options.tableHeader = new QLabel(QStringLiteral("سرستون"));
            options.tableHeader->setObjectName(QStringLiteral("header"));
        }
        // The fixture keeps a bare pointer beside the list's, so that tests can insert, remove and
        // replace rows directly.
        model = script.makeModel().release();
        list = new PagedList(model, options);
        window.navigator->pushRoute(list);
        KitWindow::settle();
    }
    // Resolves the latest load with count rows numbered from first. A next cursor lets the list
    // ask for another page; nullopt says this was the last. Only the newest load is answered, so a
    // test must not let a second one start before answering the first.
    void answer(int first, int count, std::optional<int> next) {
        script.last().resolve(ScriptedPageLoader::page(first, count, next));
        KitWindow::settle();
        KitWindow::settle();
    }
    KitWindow window;
    ScriptedPageLoader script;
    IntListModel* model = nullptr;
    PagedList* list = nullptr;
    QList<bool> reloads;
};

} // namespace

class PagedListTest : public QObject {
    Q_OBJECT
private slots:
    void firstPageViews_data();
    void firstPageViews();
    void firstLoadErrorRetryReloadsBesideAndLoadsAgain();
    void shortFirstPageLoadsTheSecond();
    void scrollingNearTheEndLoadsTheNext();
    void failedLaterPageShowsMessageAndBottomRetry();
    void roomForTheButtonsEndsTheScrolledRows();
    void insertIntoEmptyShowsRows();
    void removeLastShowsEmptyOnlyWhileMounted();
    void openRowSurvivesScrolling();
    void missingDetailValueReadsDash();
    void widthChange_data();
    void widthChange();
    void rowTaps();
    void topButtonScalesAndFades();
    void tappableDetailValueRunsItsAction_data();
    void tappableDetailValueRunsItsAction();
    void lateDetailsShowAsBuilt_data();
    void lateDetailsShowAsBuilt();
    void cellsLineUp_data();
    void cellsLineUp();
    void removedAndInsertedRowsAnimateInPlace_data();
    void removedAndInsertedRowsAnimateInPlace();
    void cachedDerivedPageShowsStaleRows_data();
    void cachedDerivedPageShowsStaleRows();
};

void PagedListTest::firstPageViews_data() {
    // The numbers pick the branch in firstPageViews(); 3 is a failure that still carries a page.
    QTest::addColumn<int>("outcome"); // 0 page, 1 empty, 2 failure, 3 cached empty page
    QTest::addColumn<bool>("header");
    QTest::addColumn<PagedListView>("shown");
    QTest::addColumn<bool>("banner");
    QTest::newRow("rows") << 0 << false << PagedListView::rows << false;
    QTest::newRow("empty with header") << 1 << true << PagedListView::empty << false;
    QTest::newRow("failure") << 2 << false << PagedListView::firstLoadError << false;
    QTest::newRow("failure with header") << 2 << true << PagedListView::firstLoadError << false;
    // The load fails, but the page attached to the error is shown in its place: the empty view,
    // with the banner saying that the data is stale.
    QTest::newRow("cached empty page") << 3 << false << PagedListView::empty << true;
}

void PagedListTest::firstPageViews() {
    QFETCH(int, outcome);
    QFETCH(bool, header);
    QFETCH(PagedListView, shown);
    QFETCH(bool, banner);
    PagedListFixture f({1280, 800}, header);
    QCOMPARE(f.list->shown(), PagedListView::firstLoad);
    // The last branch differs from the plain failure only in the std::any that travels inside the
    // exception. That page is what turns the error view into an empty view with a banner.
    if (outcome == 0)
        f.answer(0, 30, std::nullopt);
    else if (outcome == 1)
        f.answer(0, 0, std::nullopt);
    else if (outcome == 2)
        f.script.last().reject(failure());
    else
        f.script.last().reject(ConnectionException(QStringLiteral("خطا"),
                                                   std::any(ScriptedPageLoader::page(0, 0, std::nullopt))));
    // answer() settles by itself, but the two reject() branches do not.
    KitWindow::settle();
    QCOMPARE(f.list->shown(), shown);
    // No banner at all and a dismissed banner both count as false.
    QCOMPARE(f.list->banner() && !f.list->banner()->isDismissed(), banner);
    if (header) {
        auto* h = f.list->findChild<QLabel*>(QStringLiteral("header"));
        QVERIFY(h && h->isVisible()); // the header stays above the empty and the error views
    }
    if (shown == PagedListView::empty)
        QVERIFY(f.list->findChild<QLabel*>(QStringLiteral("emptyText"))->isVisible());
    if (shown == PagedListView::firstLoadError)
        QVERIFY(f.list->findChild<ErrorRetryView*>(QStringLiteral("firstLoadError")));
}

void PagedListTest::firstLoadErrorRetryReloadsBesideAndLoadsAgain() {
    PagedListFixture f;
    f.script.last().reject(failure());
    KitWindow::settle();
    auto* error = f.list->findChild<ErrorRetryView*>(QStringLiteral("firstLoadError"));
    QVERIFY(error);
    QVERIFY(drawsColour(error->button(), theme::color(theme::colors::primary))); // a text button's blue
    error->button()->click();
    // No settle comes between the click and these checks: the retry must call onReload once, with
    // false, start its own load and return to the first-load view, all within the click.
    QCOMPARE(f.reloads, (QList<bool>{false}));
    QCOMPARE(f.script.calls(), 2);
    QCOMPARE(f.list->shown(), PagedListView::firstLoad);
    f.answer(0, 3, std::nullopt);
    QCOMPARE(f.list->shown(), PagedListView::rows);
}

void PagedListTest::shortFirstPageLoadsTheSecond() {
    PagedListFixture f({1280, 1600});
    f.answer(0, 3, 1); // three rows leave most of a tall list empty: no scroll will ever come
    QCOMPARE(f.script.calls(), 2);
    // The second load must carry the cursor that the first page handed out, not a row count.
    QCOMPARE(f.script.state->cursors.last(), 1);
    f.answer(3, 2, std::nullopt);
    QCOMPARE(f.model->rowCount(), 5);
    // The second page had no cursor, so loading stops here, however much of the list is still
    // empty.
    QCOMPARE(f.script.calls(), 2);
}

void PagedListTest::scrollingNearTheEndLoadsTheNext() {
    PagedListFixture f;
    f.answer(0, 100, 1);
    QCOMPARE(f.script.calls(), 1); // a full viewport: nothing more until the user scrolls
    QScrollBar* bar = f.list->listView()->verticalScrollBar();
    const int viewport = f.list->listView()->viewport()->height();
    // Makes sure there is room for the test: one viewport before the end is then still more than
    // one viewport below the top.
    QVERIFY(bar->maximum() > 2 * viewport);
    // The next page is due one viewport before the end. With a maximum of 5000 and a viewport of
    // 700, position 4299 must ask for nothing and 4300 must load.
    bar->setValue(bar->maximum() - viewport - 1);
    KitWindow::settle();
    QCOMPARE(f.script.calls(), 1);
    bar->setValue(bar->maximum() - viewport);
    KitWindow::settle();
    QCOMPARE(f.script.calls(), 2);
    // The bottom row shows while the page is on its way and goes away once the last page is in.
    QVERIFY(f.list->bottomRow()->isVisible());
    QVERIFY(f.list->topButton()->isVisible());
    f.answer(100, 10, std::nullopt);
    QVERIFY(!f.list->bottomRow()->isVisible());
}

void PagedListTest::failedLaterPageShowsMessageAndBottomRetry() {
    PagedListFixture f;
    f.answer(0, 100, 1);
    QScrollBar* bar = f.list->listView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    KitWindow::settle();
    f.script.last().reject(failure());
    KitWindow::settle();
    KitWindow::settle();
    // Checked first, because the next line reads the text through this pointer.
    QVERIFY(f.window.messages()->current());
    QCOMPARE(f.window.messages()->current()->text, QStringLiteral("ارتباط با سرور برقرار نشد."));
    QVERIFY(f.list->bottomRetry()->isVisible());
    QCOMPARE(f.list->bottomRetry()->text(), kit_texts::retry);
    QVERIFY(drawsColour(f.list->bottomRetry(), theme::color(theme::colors::primary)));
    // A scroll bar reports only a changed value, so the position has to leave the end and come
    // back to count as scrolling.
    bar->setValue(bar->maximum() - 50);
    bar->setValue(bar->maximum());
    KitWindow::settle();
    QCOMPARE(f.script.calls(), 2); // scrolling does not retry
    f.list->bottomRetry()->click();
    QCOMPARE(f.script.calls(), 3);
    QVERIFY(f.reloads.isEmpty()); // the list has rows: nothing to reload beside it
    // One row on top of the 100 already there: the failed attempt must neither drop nor repeat
    // rows.
    f.answer(100, 1, std::nullopt);
    QCOMPARE(f.model->rowCount(), 101);
}

// The room kept for the floating buttons is the end of the scrolled content, not a strip under the list:
// in a 640×480 window the list shows several rows, and only at the end is the room under the last one.
void PagedListTest::roomForTheButtonsEndsTheScrolledRows() {
    PagedListFixture f({640, 480});
    f.answer(0, 30, std::nullopt);
    PagedRowsView* view = f.list->listView();
    QVERIFY(!f.list->bottomRow()->isVisible());
    int shown = 0;
    // Counts the rows that touch the viewport, even partly; each true adds 1.
    for (int row = 0; row < f.model->rowCount(); ++row)
        shown += view->viewport()->rect().intersects(view->visualRect(f.model->index(row)));
    QVERIFY2(shown > 2, qPrintable(QString::number(shown)));
    const QRect listArea(view->mapTo(f.list, QPoint(0, 0)), view->size());
    // QRect::bottom() is the last pixel inside, so one more is taken off to get the gap. In a list
    // 480 high whose area ends at pixel 469, the gap is 480 - 469 - 1 = 10.
    QVERIFY(f.list->height() - listArea.bottom() - 1 <= theme::lists::listInset);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    KitWindow::settle();
    const QRect last = view->visualRect(f.model->index(f.model->rowCount() - 1));
    // Scrolled fully down, the space under the last row must be exactly the room for the buttons,
    // neither less nor more.
    QCOMPARE(view->viewport()->height() - (last.bottom() + 1), theme::lists::buttonRoom);
}

void PagedListTest::insertIntoEmptyShowsRows() {
    PagedListFixture f;
    f.answer(0, 0, std::nullopt);
    QCOMPARE(f.list->shown(), PagedListView::empty);
    f.model->insertAt(0, 7);
    // Checked without settling: the change from the empty view to the rows must happen during the
    // insertion itself.
    QCOMPARE(f.list->shown(), PagedListView::rows);
    QVERIFY(f.list->listView()->isVisible());
}

void PagedListTest::removeLastShowsEmptyOnlyWhileMounted() {
    {
        PagedListFixture f;
        f.answer(0, 1, std::nullopt);
        f.model->removeAt(0);
        KitWindow::settle();
        QCOMPARE(f.list->shown(), PagedListView::empty);
        // No removed row may still be shrinking in the view once the empty text has taken over.
        QCOMPARE(f.list->listView()->leavingCount(), 0);
    }
    {
        PagedListFixture f;
        f.answer(0, 1, std::nullopt);
        // Popping the route may delete the list, so the pointer must notice that; the checks
        // further down run only if the list is still there.
        QPointer<PagedList> list = f.list;
        // Covers the list with another route and uncovers it first, so that the second pop is the
        // one that takes the list itself away.
        f.window.navigator->pushRoute(new QLabel(QStringLiteral("بالا")));
        f.window.navigator->pop();
        f.window.navigator->pop(); // the list's own route leaves: it is no longer mounted
        if (list) {
            f.model->removeAt(0);
            QCOMPARE(list->shown(), PagedListView::rows); // nothing rebuilt for a list that left
        }
        KitWindow::settle();
    }
}

void PagedListTest::openRowSurvivesScrolling() {
    PagedListFixture f;
    f.answer(0, 100, std::nullopt);
    auto* view = f.list->listView();
    const QRect first = view->visualRect(f.model->index(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center() + QPoint(100, 0));
    QVERIFY(f.list->rowDelegate()->isExpanded(QStringLiteral("0")));
    // Measured as the reference height: scrolling away and back, and later replacing the row, must
    // both give exactly this value again.
    const int open = view->visualRect(f.model->index(0)).height();
    QVERIFY(open > first.height());
    view->scrollToBottom();
    KitWindow::settle();
    view->scrollToTop();
    KitWindow::settle();
    QCOMPARE(view->visualRect(f.model->index(0)).height(), open);
    f.model->replaceAt(0, 0); // replaced after an edit: the same key stays open
    KitWindow::settle();
    QCOMPARE(view->visualRect(f.model->index(0)).height(), open);
}

void PagedListTest::missingDetailValueReadsDash() {
    QCOMPARE(DetailsTable::valueText(std::nullopt), QStringLiteral("—"));
    // A null string counts as missing, just as nullopt does.
    QCOMPARE(DetailsTable::valueText(QString()), QStringLiteral("—"));
    QCOMPARE(DetailsTable::valueText(QStringLiteral("۱۲")), QStringLiteral("۱۲"));
}

// A change of width: one dataChanged over every row, every row measured again for the new layout, the table
// header only when wide; the same width again changes nothing.
void PagedListTest::widthChange_data() {
    QTest::addColumn<bool>("wide");
    QTest::newRow("to narrow") << false;
    QTest::newRow("to wide") << true;
}
void PagedListTest::widthChange() {
    QFETCH(bool, wide);
    PagedListFixture f({1280, 800}, true);
    f.answer(0, 12, std::nullopt);
    // The window is 1280 wide, so the list starts out wide. For the change to wide it has to be
    // made narrow first, and this happens before the spy is attached so that it is not counted.
    if (wide) {
        f.list->setWide(false);
        KitWindow::settle();
    }
    const ListRowContent sample = f.model->rowContent(0);
    // Guards the test itself: if both layouts gave this row the same height, the measurements
    // below could not show whether the rows were measured again.
    QVERIFY(ExpandableListRow::rowHeight(sample, true, 0) != ExpandableListRow::rowHeight(sample, false, 0));
    QSignalSpy changes(f.model, &QAbstractItemModel::dataChanged);
    f.list->setWide(wide);
    KitWindow::settle();
    // One signal must span the first to the last row. A signal for each row would give 12 here.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changes.first().at(1).toModelIndex().row(), f.model->rowCount() - 1);
    QCOMPARE(f.model->isWide(), wide);
    PagedRowsView* view = f.list->listView();
    int top = view->visualRect(f.model->index(0)).top();
    for (int row = 0; row < f.model->rowCount(); ++row) {
        const QRect rect = view->visualRect(f.model->index(row));
        QCOMPARE(rect.height(), ExpandableListRow::rowHeight(f.model->rowContent(row), wide, 0));
        // Each row must begin just under the one before, so a stale height in one row shows up as
        // a shifted top in the next.
        QCOMPARE(rect.top(), top);
        top = rect.bottom() + 1;
    }
    QCOMPARE(f.list->findChild<QLabel*>(QStringLiteral("header"))->isVisible(), wide);
    f.list->setWide(wide);
    KitWindow::settle();
    // Setting the same width again adds no signal, so the count stays at 1.
    QCOMPARE(changes.size(), 1);
}

// A tap on the more button asks for actions; elsewhere it opens the details and reports it; a row without
// details only reports the tap.
void PagedListTest::rowTaps() {
    ScriptedPageLoader script;
    KitWindow window;
    // Builds rows like the scripted ones, except that row 1 loses its details, so the two kinds of
    // row stand side by side.
    auto* model = new IntListModel(0, script.loader(), [](int n, bool) {
        ListRowContent row = ScriptedPageLoader::row(n);
        if (n == 1)
            row.details.clear();
        return row;
    });
    test::checkModelThroughout(model);
    auto* list = new PagedList(model, {});
    window.navigator->pushRoute(list);
    KitWindow::settle();
    script.last().resolve(ScriptedPageLoader::page(0, 2, std::nullopt));
    KitWindow::settle();
    QList<int> actions;
    QList<QPair<int, bool>> changes;
    connect(list->rowDelegate(), &ExpandableListRow::actionsRequested, this,
            [&](int row) { actions << row; });
    connect(list->rowDelegate(), &ExpandableListRow::expansionChanged, this,
            [&](int row, bool open) { changes << qMakePair(row, open); });
    auto* view = list->listView();
    const QRect first = view->visualRect(model->index(0));
    // Asks the delegate where the button is, so the click follows the layout instead of a fixed
    // offset.
    const QRect more = ExpandableListRow::moreButtonRect(first, ScriptedPageLoader::row(0), true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, more.center());
    QCOMPARE(actions, (QList<int>{0}));
    QVERIFY(!list->rowDelegate()->isExpanded(QStringLiteral("0")));
    const QRect second = view->visualRect(model->index(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    // The only entry is for row 1, with false because there was nothing to open. The tap on the
    // more button of row 0 must not have been reported as a change.
    QCOMPARE(changes, (QList<QPair<int, bool>>{{1, false}}));
    QCOMPARE(view->visualRect(model->index(1)).height(), second.height());
}

void PagedListTest::tappableDetailValueRunsItsAction_data() {
    QTest::addColumn<bool>("late");
    QTest::newRow("details built with the row") << false;
    QTest::newRow("details built when open") << true;
}

// In the open details, a click on a value with a tap action runs it once; a click on another value, on the
// label runs nothing; the text button under them reports its row; none of them closes the row.
void PagedListTest::tappableDetailValueRunsItsAction() {
    QFETCH(bool, late);
    ScriptedPageLoader script;
    KitWindow window;
    int taps = 0;
    // Called by the model and again by the test, which needs the same content to work out where
    // things are drawn. It holds a reference to taps, so the counter must outlive the model's use
    // of it.
    const auto content = [&taps, late](int n, bool) {
        ListRowContent row = ScriptedPageLoader::row(n);
        const QList<ListRowDetail> details = {
            {QStringLiteral("تلفن"), QStringLiteral("۰۹۱۲"), [&taps] { ++taps; }},
            {QStringLiteral("شرح"), QStringLiteral("وام")}};
        if (late) {
            row.details.clear();
            // Takes its own copy of the details, since the local list is gone by the time the row
            // is opened.
            row.lateDetails = [details] { return details; };
        } else {
            row.details = details;
        }
        row.detailsButton = QStringLiteral("بیشتر");
        return row;
    };
    auto* model = new IntListModel(0, script.loader(), content);
    test::checkModelThroughout(model);
    auto* list = new PagedList(model, {});
    window.navigator->pushRoute(list);
    KitWindow::settle();
    script.last().resolve(ScriptedPageLoader::page(0, 2, std::nullopt));
    KitWindow::settle();
    auto* view = list->listView();
    const QRect closed = view->visualRect(model->index(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, closed.center() + QPoint(100, 0));
    QVERIFY(list->rowDelegate()->isExpanded(QStringLiteral("0")));
    KitWindow::settle();
    const QRect open = view->visualRect(model->index(0));
    // Gives the details in both cases, whether they came with the row or are built on request.
    const QList<ListRowDetail> details = content(0, true).builtDetails();
    const QRect table =
        ExpandableListRow::detailsTableRect(open, content(0, true), list->rowDelegate()->isWide());
    const QList<QRect> values = DetailsTable::valueRects(table, details);
    QCOMPARE(values.size(), 2);
    QVERIFY(open.contains(values[0]) && open.contains(values[1]));
    // First a value that has no action, then a point near the right end of the first value's line,
    // where the label stands in this right-to-left table. Neither may run anything.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, values[1].center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(table.right() - 2, values[0].center().y()));
    QCOMPARE(taps, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, values[0].center());
    // Exactly one run for one click; press and release must not both count.
    QCOMPARE(taps, 1);
    QVERIFY(list->rowDelegate()->isExpanded(QStringLiteral("0")));
    // The text button under the details reports its row, and the row stays open.
    QList<int> buttons;
    connect(list->rowDelegate(), &ExpandableListRow::detailsButtonClicked, this,
            [&](int r) { buttons << r; });
    const QRect button =
        ExpandableListRow::detailsButtonRect(open, content(0, true), list->rowDelegate()->isWide());
    // An empty rectangle would put the click at a meaningless place, so the button is first
    // checked to exist, to lie inside the open row and to start below the table.
    QVERIFY(!button.isEmpty() && open.contains(button) && button.top() > table.bottom());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(buttons, QList<int>{0});
    // Still 1: the button sends its own signal and does not set off the value's action.
    QCOMPARE(taps, 1);
    QVERIFY(list->rowDelegate()->isExpanded(QStringLiteral("0")));
}

// The scroll-to-top button grows from nothing about the centre of its place while fading in, and back.
void PagedListTest::topButtonScalesAndFades() {
    PagedListFixture f;
    f.answer(0, 100, std::nullopt);
    QToolButton* button = f.list->topButton();
    QScrollBar* bar = f.list->listView()->verticalScrollBar();
    const int viewport = f.list->listView()->viewport()->height();
    // Three viewports down is far enough for the button to show, two viewports down is not. Both
    // halves of the test go back and forth between these two positions.
    bar->setValue(3 * viewport);
    KitWindow::settle();
    // The resting geometry, taken while animations take no time, is what the animated run must end
    // at.
    const QRect full = button->geometry();
    QCOMPARE(full.size(), QSize(56, 56));
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect())->opacity(), 1.0);
    bar->setValue(2 * viewport); // scrolled up: hidden at once while animations take no time
    KitWindow::settle();
    QVERIFY(!button->isVisible());

    // From here on animations take real time, so states in between can be seen: the button must
    // start smaller than its full size, and the checks that wait poll until it is done.
    theme::motion::setAnimationScale(1);
    bar->setValue(3 * viewport);
    QVERIFY(button->width() < full.width());
    QTRY_COMPARE(button->geometry(), full);
    bar->setValue(2 * viewport);
    // Unlike the run without animation above, the button stays visible at first, because it is
    // still fading out.
    QVERIFY(button->isVisible());
    QTRY_VERIFY(!button->isVisible());
    // The button shrank about its centre, so even the hidden button must still be centred on its
    // full place.
    QCOMPARE(button->geometry().center(), full.center());
    // Turns animations off again, because other tests settle once and expect the final state.
    theme::motion::setAnimationScale(0);
}

void PagedListTest::lateDetailsShowAsBuilt_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1280, 800);
    QTest::newRow("narrow") << QSize(700, 800);
}

// Rows whose details are built only when shown open look as rows built with them, closed and open, and follow
// the screen state their builder reads (the currency, changed without a model signal) open or closed.
void PagedListTest::lateDetailsShowAsBuilt() {
    QFETCH(QSize, size);
    // The row builders hold a reference to this variable, so it must outlive both lists. Changing
    // it changes what they build, without the models knowing.
    Currency currency = Currency::rial;
    // The same rows in two windows of the same size, their details built with them in one, late in the other.
    KitWindow window(size);
    QMainWindow other;
    auto* otherNavigator = new Navigator;
    other.setCentralWidget(otherNavigator);
    other.resize(size);
    other.show();
    struct Shown {
        ScriptedPageLoader script;
        IntListModel* model = nullptr;
        PagedList* list = nullptr;
        QImage picture() const { return list->listView()->viewport()->grab().toImage(); }
    };
    const auto show = [&currency](Shown& shown, Navigator* navigator, bool late) {
        shown.model = new IntListModel(0, shown.script.loader(), [&currency, late](int n, bool) {
            ListRowContent row = ScriptedPageLoader::row(n);
            row.cells[1] = formatMoney(currency, n * 1000);
            const QList<ListRowDetail> details = {{QStringLiteral("مبلغ"), formatMoney(currency, n * 2000)},
                                                  {QStringLiteral("شرح"), std::nullopt}};
            // Drops the details that the scripted row brings along, so that the only difference
            // between the two windows is when the details are built.
            row.details.clear();
            if (late)
                row.lateDetails = [details] { return details; };
            else
                row.details = details;
            row.detailsButton = QStringLiteral("بیشتر");
            return row;
        });
        shown.list = new PagedList(shown.model, {});
        navigator->pushRoute(shown.list);
        KitWindow::settle();
        // Rows start at number 1, so index 1 holds row 2 with the key "2". Its amounts before
        // formatting are 2000 in the cell and 4000 in the details, so neither is zero.
        shown.script.last().resolve(ScriptedPageLoader::page(1, 3, std::nullopt));
        KitWindow::settle();
    };
    Shown built, late;
    show(built, window.navigator, false);
    show(late, otherNavigator, true);
    const auto tapRow = [](Shown& shown, int row) {
        const QRect rect = shown.list->listView()->visualRect(shown.model->index(row));
        // Clicks 10 pixels under the row's top instead of at its centre. In an open row the centre
        // may lie in the details, while this point is in the row's head and so closes it again.
        QTest::mouseClick(shown.list->listView()->viewport(), Qt::LeftButton, {},
                          QPoint(rect.center().x(), rect.top() + 10));
        KitWindow::settle();
    };
    const auto alike = [&] {
        // Neither view hears of a currency change, so both are repainted before their pictures are
        // compared pixel for pixel.
        for (Shown* shown : {&built, &late})
            shown->list->listView()->viewport()->repaint();
        return built.picture() == late.picture();
    };
    // Kept until the end, where the rows, closed again and back in rial, must look exactly like
    // this.
    const QImage closedRial = late.picture();
    QVERIFY(alike());
    tapRow(built, 1);
    tapRow(late, 1);
    QVERIFY(late.list->rowDelegate()->isExpanded(QStringLiteral("2")));
    QCOMPARE(late.list->listView()->visualRect(late.model->index(1)),
             built.list->listView()->visualRect(built.model->index(1)));
    // The neighbour above is still closed, so the opened row must be taller than it.
    QVERIFY(late.list->listView()->visualRect(late.model->index(1)).height() >
            late.list->listView()->visualRect(late.model->index(0)).height());
    const QImage openRial = late.picture();
    // Makes sure that opening changes the picture at all; otherwise two rows that both failed to
    // open would also count as alike.
    QVERIFY(openRial != closedRial);
    QVERIFY(alike());
    currency = Currency::toman;
    QVERIFY(alike());
    // The late details must follow the new currency. Two pictures that are alike but both out of
    // date would pass the check before this one.
    QVERIFY(late.picture() != openRial);
    tapRow(built, 1);
    tapRow(late, 1);
    QVERIFY(!late.list->rowDelegate()->isExpanded(QStringLiteral("2")));
    QVERIFY(alike());
    currency = Currency::rial;
    QVERIFY(alike());
    // Nothing of the opening or of the other currency may be left behind in the closed rows.
    QCOMPARE(late.picture(), closedRial);
}

void PagedListTest::cellsLineUp_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("trailing");
    QTest::addColumn<int>("startExtra");
    QTest::newRow("three, one icon") << 3 << 1 << 0;
    QTest::newRow("five, leading") << 5 << 1 << 68;
    QTest::newRow("statistics") << 4 << 2 << 0;
}

void PagedListTest::cellsLineUp() {
    QFETCH(int, count);
    QFETCH(int, trailing);
    QFETCH(int, startExtra);
    // With three columns and one icon, the columns run from 80 to 973, which leaves 893 pixels.
    // Three columns cannot share those evenly, so the checks also cover where the odd pixels go.
    const QRect strip(0, 0, 1001, 40);
    const auto cells = tableCellRects(strip, {count, trailing, startExtra});
    QCOMPARE(cells.size(), count);
    // Adding 1 to right() gives the edge just past the last pixel. For five columns with 68 extra
    // at the start this is 1001 - 28 - 68 = 905.
    QCOMPARE(cells.first().right() + 1, strip.right() + 1 - 28 - startExtra); // first column at the right
    // The room at the left end grows by 24 for each trailing icon: 80 for one, 104 for two.
    QCOMPARE(cells.last().left(), 56 + 24 * trailing);
    for (int i = 1; i < count; ++i)
        QCOMPARE(cells[i].right() + 1, cells[i - 1].left()); // no gaps, no overlaps
}

void PagedListTest::removedAndInsertedRowsAnimateInPlace_data() {
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("openFirst");
    QTest::newRow("removal") << false << false;
    QTest::newRow("removal of an open row") << false << true;
    QTest::newRow("insertion") << true << false;
}

// The rows under a removed row move up while it shrinks (drawn as it was shown, open or not), and make room
// while an inserted row grows: no jump at the start.
void PagedListTest::removedAndInsertedRowsAnimateInPlace() {
    QFETCH(bool, insert);
    QFETCH(bool, openFirst);
    PagedListFixture f;
    f.answer(0, 5, std::nullopt);
    auto* view = f.list->listView();
    if (openFirst) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(f.model->index(1)).center());
        KitWindow::settle();
    }
    // Taken before the change, as the animation is judged by where the rows stood at its start and
    // where they should end.
    const int rowTop1 = view->visualRect(f.model->index(1)).top();
    const int rowTop2 = view->visualRect(f.model->index(2)).top();
    const int removedHeight = view->visualRect(f.model->index(1)).height();
    // The scale is raised only around the change itself. The animation started there keeps running
    // after the scale is back at 0, which is why the start can be seen and the end has to be
    // waited for.
    theme::motion::setAnimationScale(1.0);
    if (insert)
        f.model->insertAt(1, 100);
    else
        f.model->removeAt(1);
    theme::motion::setAnimationScale(0.0);
    if (insert) {
        // The new row is already in the model but has no height yet, so the row under it starts
        // where it stood before.
        QCOMPARE(view->visualRect(f.model->index(1)).height(), 0);
        QCOMPARE(view->visualRect(f.model->index(2)).top(), rowTop1); // the old second row has not moved
        // The new row ends up as tall as the one it pushes down. With row tops at 60 and 120, the
        // old second row travels from 60 to 120.
        QTRY_COMPARE(view->visualRect(f.model->index(2)).top(), rowTop2);
        return;
    }
    // The model has already dropped the row; the view alone keeps it as a leaving row until it has
    // shrunk away.
    QCOMPARE(view->leavingCount(), 1);
    QCOMPARE(view->leavingRect(0).top(), rowTop1);
    QCOMPARE(view->leavingRect(0).height(), removedHeight);       // the open row leaves open
    QCOMPARE(view->visualRect(f.model->index(1)).top(), rowTop2); // the next row starts where it was
    // Index 1 now means the old third row, and a hit test must find it at the place where it is
    // drawn, not where it will end.
    QCOMPARE(view->indexAt(QPoint(10, rowTop2 + 2)), f.model->index(1));
    QTRY_COMPARE(view->leavingCount(), 0);
    // The gap has closed: the next row has moved up to the removed row's old top.
    QCOMPARE(view->visualRect(f.model->index(1)).top(), rowTop1);
    QCOMPARE(f.list->shown(), PagedListView::rows);
}

namespace {

// A page with a flag beside its rows, as the member calls cache it.
struct FlaggedPage : test::IntPage {
    bool canEditProfiles = true;
};

} // namespace

// std::any gives back a value only as the exact type that was stored, not as its base. A
// FlaggedPage read as a plain IntPage is therefore not found, and the list falls back to the
// first-load error.
void PagedListTest::cachedDerivedPageShowsStaleRows_data() {
    QTest::addColumn<bool>("reader");
    QTest::addColumn<PagedListView>("shown");
    QTest::newRow("read as its own type") << true << PagedListView::rows;
    QTest::newRow("read as the plain page") << false << PagedListView::firstLoadError;
}

void PagedListTest::cachedDerivedPageShowsStaleRows() {
    QFETCH(bool, reader);
    QFETCH(PagedListView, shown);
    KitWindow window({1280, 800});
    ScriptedPageLoader script;
    PagedListOptions options;
    options.placeholderRow = ScriptedPageLoader::row(0);
    // The last argument decides as which type the model reads a page out of a failed load.
    auto* model = new IntListModel(0, script.loader(), ScriptedPageLoader::builder(),
                                   reader ? IntListModel::cachedPageOf<FlaggedPage>()
                                          : IntListModel::cachedPageOf<test::IntPage>());
    test::checkModelThroughout(model);
    auto* list = new PagedList(model, options);
    window.navigator->pushRoute(list);
    KitWindow::settle();
    FlaggedPage cached;
    cached.items = {4, 5, 6};
    cached.nextCursor = 3;
    // Storing cached itself keeps its derived type inside the std::any, which is the point of both
    // cases.
    script.last().reject(ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد."), std::any(cached)));
    KitWindow::settle();
    KitWindow::settle();
    QCOMPARE(list->shown(), shown);
    // Three stale rows when the page could be read, and none when it could not.
    QCOMPARE(model->rowCount(), reader ? 3 : 0);
    QCOMPARE(list->banner() && !list->banner()->isDismissed(), reader);
    if (reader) {
        QCOMPARE(model->items(), (QList<int>{4, 5, 6}));
        // The model remembers the error beside the rows, so stale rows can be told from fresh
        // ones.
        QVERIFY(model->staleError());
        QVERIFY(list->banner()->isVisible());
    }
    // The stale page's next cursor asked for one more page: it ends with the test.
    if (script.calls() > 1) {
        // An empty page without a cursor, so that no load is left open and no further one starts.
        script.last().resolve(ScriptedPageLoader::page(7, 0, std::nullopt));
        KitWindow::settle();
    }
}

// The test class with Q_OBJECT is defined in a .cpp file, so the .moc generated from it has to be
// included here, after the class.
PELVORA_TEST(PagedListTest)
#include "tst_paged_list.moc"

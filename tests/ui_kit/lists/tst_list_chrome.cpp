/*
 * Tests the widgets that stand around a list: the app bar with its badges and menus, the filter
 * chips, the statistics bar and table header, and the floating buttons. Most tests build a widget
 * from sample data, drive it by calls or simulated mouse events, and read the result back through
 * its accessors; the badge text test examines rendered pixels instead. Statistics tests feed
 * ListStatisticsHeaderState with coroutine loaders that succeed, fail with or without a cached
 * record, or wait until the test ends them. The animation scale is set through a free function and
 * not through a test's own object, so the value one test leaves behind can reach the tests that
 * run after it.
 */
#include "support/harness/kit_window.h"
#include "support/harness/painted_colours.h"
#include "support/harness/pending.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/lists/chrome/list_app_bar.h"
#include "ui_kit/lists/chrome/list_statistics_bar.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/chrome/popup_menu_entries.h"
#include "ui_kit/lists/list_layout.h"
#include "ui_kit/lists/panels/statistics_panels.h"
#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/theme.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace pelvora;
using pelvora::test::KitWindow;

namespace {

// Takes the record by value so that the coroutine frame holds its own copy; callers pass a
// temporary that is gone once the calling lambda has returned.
QCoro::Task<ListStatistics> statisticsOf(ListStatistics s) {
    co_return s;
}
// A loader that fails. With withCache the exception carries a record of count 5, first total 100
// and an absent second total, which readCached() can take out again; without it the payload stays
// empty.
QCoro::Task<ListStatistics> failing(bool withCache) {
    if (withCache)
        throw ConnectionException(QStringLiteral("خطا"), std::any(ListStatistics{5, {100, std::nullopt}}));
    throw ConnectionException(QStringLiteral("خطا"));
    // Never reached, but a function is a coroutine only if its body holds a co_ keyword. Without
    // this line the throw would leave the call itself instead of being stored in the task for
    // whoever awaits it.
    co_return ListStatistics{};
}
// The pointer form of any_cast yields null for an empty std::any or one of another type, so an
// error without a cached record gives nullopt and does not throw std::bad_any_cast.
std::optional<ListStatistics> readCached(const ApiException& e) {
    if (const auto* s = std::any_cast<ListStatistics>(&e.cached))
        return *s;
    return std::nullopt;
}
// Runs one load to its end, so callers can read the state right after the call. The task is held
// in a local until settle() has returned.
void load(ListStatisticsHeaderState& state, ListStatisticsHeaderState::Loader loader) {
    auto loading = state.load(std::move(loader), &readCached);
    KitWindow::settle();
}

} // namespace

// Qt Test calls each private slot as a test, in the order declared here. A slot ending in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row and picks up its values with QFETCH. The column names given there must match the QFETCH
// variable names exactly.
class ListChromeTest : public QObject {
    Q_OBJECT
private slots:
    void badgeCount_data();
    void badgeCount();
    void drawerBadgeFollowsTheFund();
    void currentSortCallsNothing();
    void searchCircleFollowsTheFilter();
    void wideFrom848_data();
    void wideFrom848();
    void headerAndStatisticsLineUp();
    void narrowStatisticsShares();
    void statisticsStates();
    void addersChangeOnlyALoadedRecord();
    void olderStatisticsLoadDoesNotOverwriteNewer_data();
    void olderStatisticsLoadDoesNotOverwriteNewer();
    void loadingValuesShowTheDots();
    void fabSmallButtonsActOnlyWhenOpen();
    void fabClosesOnAPressOutside();
    void addButtonRunsItsAction();
    void sortButtonOnlyWithSorts_data();
    void sortButtonOnlyWithSorts();
    void builtChipsSelectTheirOwnFilter();
    void menuEntriesActOnAClickAnywhere();
    void labelKeepsTwoLines();
    void builderBuildsChipsAsTheyComeIntoView();
    void chipMarks_data();
    void chipMarks();
    void chipSelectionChangesInPlace_data();
    void chipSelectionChangesInPlace();
    void sortEntryIsCompactAndGreysWhenDisabled_data();
    void sortEntryIsCompactAndGreysWhenDisabled();
    void unreadBadgeKeepsItsTextInside();
    void appBarKeepsRoomAtItsStart_data();
    void appBarKeepsRoomAtItsStart();
    void appBarButtonsKeepTheirIconUnderTheMouse();
};

void ListChromeTest::badgeCount_data() {
    QTest::addColumn<qint64>("pending");
    QTest::addColumn<qint64>("unread");
    QTest::addColumn<std::optional<qint64>>("badge");
    // A negative count adds nothing and takes nothing away: 2 pending and -1 unread must give 2,
    // where a plain sum would give 1.
    QTest::newRow("2, -1") << qint64(2) << qint64(-1) << std::optional<qint64>(2);
    QTest::newRow("0, 0") << qint64(0) << qint64(0) << std::optional<qint64>();
    // Without a positive count there is no badge at all, so the expected value is an empty
    // optional and not 0.
    QTest::newRow("-3, -1") << qint64(-3) << qint64(-1) << std::optional<qint64>();
    QTest::newRow("3, 4") << qint64(3) << qint64(4) << std::optional<qint64>(7);
}

void ListChromeTest::badgeCount() {
    QFETCH(qint64, pending);
    QFETCH(qint64, unread);
    QFETCH(std::optional<qint64>, badge);
    QCOMPARE(drawerBadgeCount(pending, unread), badge);
}

// The button is never shown, so isVisible() would be false throughout; isHidden() tells whether
// the badge itself has been hidden. The counts go 2 pending and -1 unread (badge 2), then 0 and -1
// (no badge), and the button must follow each change of the fund without being told.
void ListChromeTest::drawerBadgeFollowsTheFund() {
    auto fund = std::make_shared<MyFund>();
    DrawerButtonWithBadge button(fund);
    QVERIFY(button.badge()->isHidden());
    fund->addPendingRequestCount(2);
    fund->addUnreadNotificationCount(-1);
    QVERIFY(!button.badge()->isHidden());
    QCOMPARE(button.badge()->count(), 2);
    fund->addPendingRequestCount(-2);
    QVERIFY(button.badge()->isHidden());
}

// Checks the rule first on its own, through sortChoice(), and then through the menu. Choosing the
// sort already in use gives nullopt and must not reach onSort.
void ListChromeTest::currentSortCallsNothing() {
    QCOMPARE(sortChoice(1, 1), std::nullopt);
    QCOMPARE(sortChoice(0, 1), std::optional<int>(0));
    QList<int> sorted;
    ListAppBarSetup setup;
    setup.title = QStringLiteral("اعضا");
    setup.sortItems = {{0, QStringLiteral("نام خانوادگی")}, {1, QStringLiteral("شماره عضویت")}};
    setup.currentSort = 1;
    setup.onSort = [&sorted](int value) { sorted << value; };
    ListAppBar bar(setup);
    bar.sortMenu()->actions().at(1)->trigger();
    QVERIFY(sorted.isEmpty());
    // trigger() switches off a plain checkable action that is on, so this makes sure that the
    // current sort keeps its mark after being chosen again.
    QVERIFY(bar.sortMenu()->actions().at(1)->isChecked());
    bar.sortMenu()->actions().at(0)->trigger();
    QCOMPARE(sorted, (QList<int>{0}));
    QVERIFY(bar.sortMenu()->actions().at(0)->isChecked());
}

void ListChromeTest::searchCircleFollowsTheFilter() {
    ListAppBarSetup setup;
    ListAppBar bar(setup);
    // property() gives an invalid QVariant for a name that was never set, and toBool() reads that
    // as false, so this holds whether the bar sets "filled" at the start or not.
    QVERIFY(!bar.searchButton()->property("filled").toBool());
    QVERIFY(!bar.exportMenu()); // no export menu without onExport
    bar.setFilterIsEmpty(false);
    QVERIFY(bar.searchButton()->property("filled").toBool());
}

// The two widths on either side of the limit: 848 itself already counts as wide.
void ListChromeTest::wideFrom848_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("847") << 847 << false;
    QTest::newRow("848") << 848 << true;
}

void ListChromeTest::wideFrom848() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    QCOMPARE(isWideList(width), wide);
    ListStatisticsBar bar;
    bar.setWide(isWideList(width));
    // A wide bar puts everything in one row, a narrow one takes two.
    QCOMPARE(bar.rowCount(), wide ? 1 : 2);
}

// The header and the statistics bar get the same width and must cut it into the same columns, so
// that a total stands in line with the column it sums. Only left and right edges are compared, as
// the two are separate widgets with their own vertical layout.
void ListChromeTest::headerAndStatisticsLineUp() {
    ListTableHeader header({{Icon::person, QStringLiteral("نام")}, {std::nullopt, QStringLiteral("مبلغ")}});
    header.resize(1000, 56);
    ListStatisticsBar bar;
    // The name column has no total, but its empty entry must stay in the list: it holds the
    // column's place, and without it the amount would move to the first column.
    bar.setValues({std::nullopt, StatisticsItem{QStringLiteral("مبلغ"), QStringLiteral("۱۰")}},
                  QStringLiteral("3"));
    bar.resize(1000, 56);
    const auto headerCells = header.cellRects();
    const auto barCells = bar.totalRects();
    QCOMPARE(barCells.size(), headerCells.size());
    for (int i = 0; i < headerCells.size(); ++i) {
        QCOMPARE(barCells[i].left(), headerCells[i].left());
        QCOMPARE(barCells[i].right(), headerCells[i].right());
    }
}

void ListChromeTest::narrowStatisticsShares() {
    ListStatisticsBar bar;
    bar.setWide(false);
    bar.resize(516, 72); // 500 inside the insets
    bar.setValues({StatisticsItem{QStringLiteral("جمع"), QStringLiteral("۱۰")}}, QStringLiteral("3"));
    const auto cells = bar.totalRects();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells[0].width(), 333); // one total: 2 shares of 3
    // The count gets the remaining share: 500 / 3 is 166.67, cut to 166, as 1000 / 3 is cut to 333
    // for the total. Both are rounded down, so one pixel is left over.
    QCOMPARE(bar.countRect().width(), 166);
}

// Walks one state object through its outcomes. A nullopt text means that there is no value to show
// yet or that the server sent none, while "---" means that the load failed and left no record to
// fall back on.
void ListChromeTest::statisticsStates() {
    ListStatisticsHeaderState state({QStringLiteral("جمع"), QStringLiteral("مانده")},
                                    [](qint64 v) { return QStringLiteral("%1 ریال").arg(v); });
    QCOMPARE(state.countText(), std::nullopt); // loading: dots
    // The count is shown as it is, but totals pass through the formatter given to the constructor:
    // 250 becomes "250 ریال".
    load(state, [] { return statisticsOf({4, {250, 10}}); });
    QCOMPARE(state.countText(), std::optional<QString>(QStringLiteral("4")));
    QCOMPARE(state.totalText(0), std::optional<QString>(QStringLiteral("250 ریال")));
    // A failed load still delivers when its error carries a record: the cached 5 replaces the 4
    // loaded before.
    load(state, [] { return failing(true); });
    QCOMPARE(state.countText(), std::optional<QString>(QStringLiteral("5")));
    QCOMPARE(state.totalText(1), std::nullopt); // not sent: stays absent
    // Without a cached record the failure wipes the earlier values. The 5 from the previous load
    // must not stay on screen as if it were current.
    load(state, [] { return failing(false); });
    QCOMPARE(state.countText(), std::optional<QString>(QStringLiteral("---")));
    QCOMPARE(state.totalText(0), std::optional<QString>(QStringLiteral("---")));
}

void ListChromeTest::addersChangeOnlyALoadedRecord() {
    // The formatter is left empty, since this test reads totals as numbers from statistics() and
    // never asks for their text.
    ListStatisticsHeaderState state({QStringLiteral("جمع"), QStringLiteral("مانده")}, {});
    // Before any load there is no record to adjust, and the call must not create one: a count of 1
    // made up from nothing would pass for a real figure.
    state.addToStatisticsCount(1);
    QVERIFY(!state.statistics());
    load(state, [] { return failing(false); });
    state.addToStatisticsCount(1);
    QCOMPARE(state.countText(), std::optional<QString>(QStringLiteral("---")));
    // The cached record counts as loaded, so from here the adders take effect: 5 - 1 gives 4 and
    // 100 + 50 gives 150, while the absent second total does not turn into 50.
    load(state, [] { return failing(true); });
    state.addToStatisticsCount(-1);
    state.addToStatisticsTotal(0, 50);
    state.addToStatisticsTotal(1, 50); // absent: stays absent
    QCOMPARE(state.statistics()->count, 4);
    QCOMPARE(state.statistics()->totals[0], std::optional<qint64>(150));
    QCOMPARE(state.statistics()->totals[1], std::nullopt);
}

void ListChromeTest::olderStatisticsLoadDoesNotOverwriteNewer_data() {
    QTest::addColumn<bool>("olderEndsFirst");
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("older ends last") << false << false;
    QTest::newRow("older ends first") << true << false;
    QTest::newRow("older fails last") << false << true;
}

// Two loads overlap on one state, and the one started last must win whatever the order in which
// they end. The older reply carries 99 and 990, figures that would stand out if they got through.
void ListChromeTest::olderStatisticsLoadDoesNotOverwriteNewer() {
    QFETCH(bool, olderEndsFirst);
    QFETCH(bool, olderFails);
    ListStatisticsHeaderState state({QStringLiteral("جمع")}, {});
    test::Pending<ListStatistics> older;
    test::Pending<ListStatistics> newer;
    // Both loads are started before either has a reply, so "older" and "newer" refer to the order
    // of these two calls. Each loader waits on its own Pending object until the test resolves or
    // rejects it.
    auto first = state.load([&older] { return older.wait(); }, &readCached);
    auto second = state.load([&newer] { return newer.wait(); }, &readCached);
    auto endOlder = [&] {
        if (olderFails)
            older.reject(ConnectionException(QStringLiteral("خطا")));
        else
            older.resolve({99, {990}});
        KitWindow::settle();
    };
    if (olderEndsFirst) {
        endOlder();
        QCOMPARE(state.countText(), std::nullopt); // the newer load still runs
    }
    newer.resolve({5, {50}});
    KitWindow::settle();
    // The adjustments come before the late end of the older load, so a stale reply that got
    // through would also lose them. From the newer reply, 5 + 1 gives 6 and 50 + 10 gives 60.
    state.addToStatisticsCount(1);
    state.addToStatisticsTotal(0, 10);
    if (!olderEndsFirst)
        endOlder();
    QCOMPARE(state.countText(), std::optional<QString>(QStringLiteral("6")));
    QCOMPARE(state.statistics()->totals[0], std::optional<qint64>(60));
    // In the row where the older load fails last, its error must be dropped as well, not only its
    // data.
    QCOMPARE(state.errorText(), std::nullopt);
}

void ListChromeTest::loadingValuesShowTheDots() {
    KitWindow w({800, 600});
    auto* bar = new ListStatisticsBar;
    ListStatisticsHeaderState state({QStringLiteral("جمع")}, {});
    // The bar learns of the state only through this signal, so the connection is made before
    // load() starts. Passing bar as the context object ends the connection when the bar is
    // destroyed.
    QObject::connect(&state, &ListStatisticsHeaderState::changed, bar, [&state, bar] { state.apply(bar); });
    test::Pending<ListStatistics> reply;
    auto loading = state.load([&reply] { return reply.wait(); }, &readCached);
    w.navigator->pushRoute(bar);
    KitWindow::settle();
    QVERIFY(bar->showsLoadingDots());
    // The dots are shown in either case, but they move only when the scaled duration is above
    // zero. With animations off they stand still, so the expected value is worked out and not
    // fixed to true.
    QCOMPARE(bar->loadingDotsRunning(), theme::motion::scaled(1000) > 0);
    reply.resolve({3, {30}});
    KitWindow::settle();
    QVERIFY(!bar->showsLoadingDots());
    QVERIFY(!bar->loadingDotsRunning());
}

// The small buttons exist while the group is closed, so a click can reach them then and must do
// nothing. Once the group is open, a click on one runs its action and closes the group again.
void ListChromeTest::fabSmallButtonsActOnlyWhenOpen() {
    int primary = 0;
    int secondary = 0;
    FabGroup group({QStringLiteral("واریز"), 0xFF4CAF50, Icon::add, [&] { ++primary; }},
                   {QStringLiteral("برداشت"), 0xFFFF5252, Icon::sharpRemove, [&] { ++secondary; }});
    group.primaryButton()->click();
    QCOMPARE(primary, 0);
    QVERIFY(!group.isOpen());
    group.mainButton()->click();
    QVERIFY(group.isOpen());
    group.secondaryButton()->click();
    QCOMPARE(secondary, 1);
    QVERIFY(!group.isOpen());
    group.mainButton()->click();
    // closeFabGroup() reports whether it had anything to close: true for the open group, false on
    // the second call, when it is already closed.
    QVERIFY(closeFabGroup(&group));
    QVERIFY(!closeFabGroup(&group));
}

void ListChromeTest::fabClosesOnAPressOutside() {
    KitWindow w;
    auto* page = new QWidget;
    auto* elsewhere = new QPushButton(QStringLiteral("جای دیگر"), page);
    elsewhere->setGeometry(300, 100, 120, 40);
    int primary = 0;
    auto* group = new FabGroup({QStringLiteral("واریز"), 0xFF4CAF50, Icon::add, [&] { ++primary; }},
                               {QStringLiteral("برداشت"), 0xFFFF5252, Icon::sharpRemove, {}}, page);
    group->move(20, 200);
    w.navigator->pushRoute(page);
    KitWindow::settle();
    group->mainButton()->click();
    QVERIFY(group->isOpen());
    QTest::mouseClick(group->primaryButton(), Qt::LeftButton); // inside: the small button acts
    QCOMPARE(primary, 1);
    QVERIFY(!group->isOpen());
    group->mainButton()->click();
    // The events go to a widget beside the group, not to the group itself, which must notice the
    // press all the same. mouseClick() is used because click() would make the button act without
    // any mouse event.
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    QVERIFY(!group->isOpen());
    QTest::mouseClick(elsewhere, Qt::LeftButton); // closed: pressing elsewhere changes nothing
    QVERIFY(!group->isOpen());
    // Still 1 from the click inside: closing by a press elsewhere must not run the action of a
    // small button.
    QCOMPARE(primary, 1);
}

void ListChromeTest::addButtonRunsItsAction() {
    int added = 0;
    AddButton button([&added] { ++added; }, QStringLiteral("افزودن"));
    // The size is read without the button ever being shown or laid out, so it has to be set by the
    // time the constructor returns.
    QCOMPARE(button.size(), QSize(theme::lists::fabSide, theme::lists::fabSide));
    button.click();
    QCOMPARE(added, 1);
}

void ListChromeTest::sortButtonOnlyWithSorts_data() {
    QTest::addColumn<bool>("sorts");
    QTest::newRow("with sorts") << true;
    QTest::newRow("without sorts") << false;
}

void ListChromeTest::sortButtonOnlyWithSorts() {
    QFETCH(bool, sorts);
    ListAppBarSetup setup;
    setup.title = QStringLiteral("نوبت‌های وام");
    if (sorts)
        setup.sortItems = {{0, QStringLiteral("جدیدترین")}, {1, QStringLiteral("قدیمی‌ترین")}};
    ListAppBar bar(setup);
    QCOMPARE(bar.sortMenu() != nullptr, sorts);
    int menus = 0;
    // Counts the tool buttons that open a menu. No onExport is set, so the sort button is the only
    // one that can have a menu, and the count is 1 or 0. This also catches a sort button left in
    // the bar with sortMenu() being null.
    for (auto* button : bar.findChildren<QToolButton*>())
        menus += button->menu() != nullptr;
    QCOMPARE(menus, sorts ? 1 : 0);
    bar.setCurrentSort(1); // nothing to mark without sorts
}

void ListChromeTest::builtChipsSelectTheirOwnFilter() {
    theme::motion::setAnimationScale(0);
    const QStringList labels{QStringLiteral("همه"), QStringLiteral("فعال"), QStringLiteral("بدهکار")};
    QList<int> built;
    QList<QPair<int, bool>> selected;
    FilterChipBar bar(int(labels.size()), [&](int i) {
        built << i;
        // The index is captured by value, because the callback runs long after the builder call
        // that made it has returned. The list is captured by reference and is declared before the
        // bar, so it outlives the chips.
        return FilterChipSetup{labels[i], i == 1, [&selected, i](bool on) { selected.append({i, on}); }};
    });
    // The constructor has already called the builder for each index in turn; the bar is never
    // shown in this test.
    QCOMPARE(built, (QList<int>{0, 1, 2}));
    QCOMPARE(bar.chips().size(), 3);
    QVERIFY(bar.chips().at(1)->isChecked());
    QVERIFY(!bar.chips().at(2)->isChecked());
    QVERIFY(bar.chips().at(2)->text().endsWith(labels[2]));
    bar.chips().at(2)->click();
    bar.chips().at(1)->click();
    // Chips are independent switches: clicking 2 turns it on and leaves 1 as it was, so the
    // following click on 1 turns that one off and reports false.
    QCOMPARE(selected, (QList<QPair<int, bool>>{{2, true}, {1, false}}));
    // a tap changes the chip in place, without waiting for the screen to rebuild the bar
    QVERIFY(bar.isSelected(2));
    QVERIFY(!bar.isSelected(1));
    QCOMPARE(bar.chips().at(2)->font().weight(), QFont::Bold);
    QCOMPARE(bar.chips().at(1)->font().weight(), QFont::Normal);
    // With a count of 0 the empty builder must not be called, as calling an empty std::function
    // throws. A negative count is treated like 0.
    QCOMPARE(FilterChipBar(0, {}).chips().size(), 0);
    QCOMPARE(FilterChipBar(-2, [](int) { return FilterChipSetup{}; }).chips().size(), 0);
}

// The sort entries are radio rows marking the current sort; the export entries are centred labels. A click
// anywhere on an entry (the mark included) chooses it; the current sort chooses nothing.
void ListChromeTest::menuEntriesActOnAClickAnywhere() {
    QList<int> sorted;
    QList<ExportType> exported;
    ListAppBarSetup setup;
    setup.title = QStringLiteral("اعضا");
    setup.sortItems = {{0, QStringLiteral("نام خانوادگی")}, {1, QStringLiteral("شماره عضویت")}};
    setup.currentSort = 1;
    setup.onSort = [&sorted](int value) { sorted << value; };
    setup.onExport = [&exported](ExportType type) { exported << type; };
    ListAppBar bar(setup);
    // The cast gives null for an action of another kind and the callers use the result unchecked,
    // so each index must name a MenuEntryAction.
    const auto entry = [](QMenu* menu, int i) {
        return qobject_cast<MenuEntryAction*>(menu->actions().at(i));
    };
    const auto marks = [&] {
        return QList<bool>{entry(bar.sortMenu(), 0)->mark()->isChecked(),
                           entry(bar.sortMenu(), 1)->mark()->isChecked()};
    };
    QCOMPARE(marks(), (QList<bool>{false, true}));
    QCOMPARE(entry(bar.sortMenu(), 0)->label()->fullText(), QStringLiteral("نام خانوادگی"));
    QVERIFY(entry(bar.sortMenu(), 0)->entry()->minimumHeight() >= 48);

    // The row of the current sort is clicked first. Neither the callback nor the marks may react,
    // although a click on a checkable item could easily toggle it.
    QTest::mouseClick(entry(bar.sortMenu(), 1)->entry(), Qt::LeftButton);
    QVERIFY(sorted.isEmpty());
    QCOMPARE(marks(), (QList<bool>{false, true}));
    QRadioButton* mark = entry(bar.sortMenu(), 0)->mark();
    // Without a position mouseClick() hits the centre of the widget. The centre of the mark is
    // passed here to try the row at the very spot where the radio mark lies.
    QTest::mouseClick(entry(bar.sortMenu(), 0)->entry(), Qt::LeftButton, {}, mark->geometry().center());
    QCOMPARE(sorted, (QList<int>{0}));
    QCOMPARE(marks(), (QList<bool>{true, false}));

    QCOMPARE(bar.exportMenu()->actions().size(), 2);
    QCOMPARE(entry(bar.exportMenu(), 1)->label()->fullText(), QStringLiteral("اکسل"));
    // Export entries choose an action and not a lasting setting, so they have no radio mark and
    // mark() is null.
    QVERIFY(!entry(bar.exportMenu(), 1)->mark());
    QTest::mouseClick(entry(bar.exportMenu(), 1)->entry(), Qt::LeftButton);
    QCOMPARE(exported, (QList<ExportType>{ExportType::excel}));
}

void ListChromeTest::labelKeepsTwoLines() {
    PopupMenuLabel label(QStringLiteral("مرتب سازی بر اساس تاریخ آخرین پرداخت وام عضو صندوق"));
    label.resize(60, 60);
    // Qt holds back the resize event of a hidden widget until it is shown, so show() is what lets
    // the label wrap its text for a width of 60.
    label.show();
    const QStringList lines = label.text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // U+2026 is the ellipsis. Text that does not fit in two lines is cut at the end of the second,
    // while fullText() still returns all of it.
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    QCOMPARE(label.fullText(), QStringLiteral("مرتب سازی بر اساس تاریخ آخرین پرداخت وام عضو صندوق"));
}

// A counted bar builds the chips within a bar's width of the visible part, each once and in order; scrolling
// toward the end builds the rest.
void ListChromeTest::builderBuildsChipsAsTheyComeIntoView() {
    // Both lists are declared before the window and so are destroyed after it. The window owns the
    // bar, whose callbacks refer to them.
    QList<int> built;
    QList<int> selected;
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* bar = new FilterChipBar(
        200,
        [&](int i) {
            built << i;
            return FilterChipSetup{QStringLiteral("عضو %1").arg(i), false,
                                   [&selected, i](bool) { selected << i; }};
        },
        true, {}, &window);
    bar->setGeometry(0, 0, 400, 60);
    window.resize(400, 60);
    window.show();
    KitWindow::settle();
    const qsizetype first = built.size();
    QVERIFY(first > 0);
    // Fewer than 200 right after showing proves that the chips are built on demand; building all
    // of them at once would pass the later checks too.
    QVERIFY(first < 200);
    QScrollBar* scroll = bar->scrollArea()->horizontalScrollBar();
    QVERIFY(!bar->isScrollBarShown()); // only while scrolling
    // Each jump to the end can build more chips and so move the end, which is why maximum() is
    // read again in every pass. The limit of 400 passes turns a bar that stops building into a
    // failed comparison instead of an endless loop.
    for (int i = 0; i < 400 && built.size() < 200; ++i) {
        scroll->setValue(scroll->maximum());
        KitWindow::settle();
    }
    QCOMPARE(built.size(), 200);
    QVERIFY(bar->isScrollBarShown());
    QCOMPARE(bar->scrollBarOpacity(), 1.0);
    // Polls while events are processed, since the scroll bar goes away only some time after the
    // last scroll.
    QTRY_VERIFY(!bar->isScrollBarShown());
    QCOMPARE(bar->scrollBarOpacity(), 0.0); // faded out, its room kept
    QCOMPARE(scroll->height(), 4);
    // Together with the size of 200, built[i] == i for every i shows that no chip was skipped,
    // built twice or built out of turn.
    for (int i = 0; i < built.size(); ++i)
        QCOMPARE(built[i], i);
    QCOMPARE(bar->chips().size(), 200);
    bar->chips().at(150)->click();
    QCOMPARE(selected, (QList<int>{150}));
}

void ListChromeTest::chipMarks_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("withIcon");
    // An empty optional leaves the choice to the default rule; true or false overrides it.
    QTest::addColumn<std::optional<bool>>("showCheckmark");
    QTest::addColumn<bool>("checkmark");
    QTest::addColumn<bool>("iconShown");
    // iconShown is true although the chip has no icon of its own: the check mark is delivered
    // through the button's icon, so icon() is not null. In the "check mark off" row nothing is
    // left to draw and icon() is null.
    QTest::newRow("selected, no icon") << true << false << std::optional<bool>() << true << true;
    QTest::newRow("selected, icon") << true << true << std::optional<bool>() << false << true;
    QTest::newRow("not selected") << false << false << std::optional<bool>() << false << false;
    QTest::newRow("not selected, icon") << false << true << std::optional<bool>() << false << true;
    QTest::newRow("check mark off") << true << false << std::optional<bool>(false) << false << false;
    QTest::newRow("check mark forced") << true << true << std::optional<bool>(true) << true << true;
}

// The check mark shows on selected chips, by default only on those without an icon; an icon stands before
// the label whether selected or not.
void ListChromeTest::chipMarks() {
    QFETCH(bool, selected);
    QFETCH(bool, withIcon);
    QFETCH(std::optional<bool>, showCheckmark);
    QFETCH(bool, checkmark);
    QFETCH(bool, iconShown);
    FilterChipSetup chip{QStringLiteral("حساب جاری"), selected, {}};
    if (withIcon)
        chip.icon = Icon::accountBalanceWallet;
    FilterChipColors colors;
    colors.showCheckmark = showCheckmark;
    FilterChipBar bar({chip}, false, colors);
    QCOMPARE(bar.chips().size(), 1);
    QCOMPARE(bar.chips().at(0)->property("checkmark").toBool(), checkmark);
    QCOMPARE(!bar.chips().at(0)->icon().isNull(), iconShown);
    QCOMPARE(bar.chips().at(0)->text(), QStringLiteral("حساب جاری"));
}

void ListChromeTest::chipSelectionChangesInPlace_data() {
    // The selection before the change. The other columns describe the chip after setSelected() has
    // turned it to the opposite.
    QTest::addColumn<bool>("from");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<bool>("checkmark");
    QTest::addColumn<bool>("iconShown");
    QTest::newRow("selecting") << false << false << true << true;
    QTest::newRow("clearing") << true << false << false << false;
    // A picture counts as an icon for the default rule, so the selected chip shows the picture and
    // no check mark. With pictureWhenSelected, clearing the chip takes the picture away again.
    QTest::newRow("selecting, picture when selected") << false << true << false << true;
    QTest::newRow("clearing, picture when selected") << true << true << false << false;
}

// Selecting or clearing a built chip restyles the same chip: bold accent label on the contrast fill when
// selected, regular contrast label on the accent fill when not; the marks follow the new selection.
void ListChromeTest::chipSelectionChangesInPlace() {
    QFETCH(bool, from);
    QFETCH(bool, withPicture);
    QFETCH(bool, checkmark);
    QFETCH(bool, iconShown);
    // With animations off, the new font, colours and marks can be read straight after the change.
    theme::motion::setAnimationScale(0);
    int calls = 0;
    FilterChipSetup chip{QStringLiteral("حساب جاری"), from, [&calls](bool) { ++calls; }};
    if (withPicture) {
        QPixmap logo(16, 16);
        logo.fill(Qt::red);
        chip.picture = QIcon(logo);
        chip.pictureWhenSelected = true;
    }
    FilterChipColors colors;
    FilterChipBar bar({chip, FilterChipSetup{QStringLiteral("همه"), true, {}}}, false, colors);
    QPushButton* button = bar.chips().at(0);
    bar.setSelected(0, !from);
    bar.setSelected(5, true); // no such chip: nothing happens
    // The same button object must still be there. Building a new one would leave pointers such as
    // this one dangling.
    QCOMPARE(bar.chips().at(0), button);
    QCOMPARE(bar.isSelected(0), !from);
    QVERIFY(bar.isSelected(1)); // the other chip keeps its own selection
    QCOMPARE(button->isChecked(), !from);
    QCOMPARE(button->font().weight(), from ? QFont::Normal : QFont::Bold);
    // from is the old selection, so the colours look swapped: a chip that began selected is now
    // cleared and has the contrast label, and one that began cleared has the accent label.
    const QColor label = theme::color(from ? colors.contrast : colors.accent);
    // HexArgb writes the colour as #AARRGGBB. The style sheet must use the same notation for the
    // text to match.
    QVERIFY(button->styleSheet().contains(QStringLiteral("color: ") + label.name(QColor::HexArgb)));
    QCOMPARE(button->property("checkmark").toBool(), checkmark);
    QCOMPARE(!button->icon().isNull(), iconShown);
    QCOMPARE(calls, 0); // only a tap calls the listener
    // The tap flips the chip back to its first state and is reported once, so the selection and
    // font checks below are the reverse of those above.
    button->click();
    QCOMPARE(calls, 1);
    QCOMPARE(bar.isSelected(0), from);
    QCOMPARE(button->font().weight(), from ? QFont::Bold : QFont::Normal);
}

void ListChromeTest::sortEntryIsCompactAndGreysWhenDisabled_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("animations off") << 0.0;
    QTest::newRow("animations on") << 1.0;
}

// The sort entry's mark is compact (density -2 on the desktop); disabling the entry moves its label to the
// disabled colour (over 200 ms when animations run) and enabling it moves it back.
void ListChromeTest::sortEntryIsCompactAndGreysWhenDisabled() {
    QFETCH(double, scale);
    theme::motion::setAnimationScale(scale);
    QMenu menu;
    auto* entry = new MenuEntryAction(QStringLiteral("نام خانوادگی"), true, &menu);
    menu.addAction(entry);
    // Only the mark is compact; the row around it still keeps a height of at least 48, so the area
    // to click does not shrink.
    QCOMPARE(entry->mark()->size(), QSize(32, 32));
    QVERIFY(entry->entry()->minimumHeight() >= 48);
    const QColor text = theme::color(theme::colors::text);
    const QColor disabled = theme::color(theme::colors::disabled);
    QCOMPARE(entry->label()->ink(), text);
    entry->setEnabled(false);
    // Checked only with animations on: the colour must not jump to its end value at once. With a
    // scale of 0 it may already be there.
    if (scale > 0)
        QVERIFY(entry->label()->ink() != disabled); // still on its way
    QTRY_COMPARE(entry->label()->ink(), disabled);
    entry->setEnabled(true);
    QTRY_COMPARE(entry->label()->ink(), text);
    // Puts the scale back to 0 after the row that turned animations on, so that later tests do not
    // run with them.
    theme::motion::setAnimationScale(0);
}

PELVORA_TEST(ListChromeTest)
// The unread badge's white text lies inside its red capsule, drawn in a cell wider and taller than the badge.
void ListChromeTest::unreadBadgeKeepsItsTextInside() {
    // The cell is painted black so that no background pixel can pass for the red of the capsule or
    // the white of the text.
    QWidget cell;
    cell.setLayoutDirection(Qt::RightToLeft);
    cell.setAutoFillBackground(true);
    QPalette black = cell.palette();
    black.setColor(QPalette::Window, Qt::black);
    cell.setPalette(black);
    auto* badge = new UnreadBadge(&cell);
    // The badge gets 30 px more width and 10 px more height than it asks for, as a table cell may
    // give it. The capsule must keep its own height and not stretch to fill the cell.
    badge->setGeometry(0, 0, badge->sizeHint().width() + 30, badge->sizeHint().height() + 10);
    // grab() renders off screen, so nothing has to be shown. The checks below equate image pixels
    // with widget units, which holds at a device pixel ratio of 1.
    const QImage image = cell.grab(badge->geometry()).toImage();
    QRect red;
    QList<QPoint> light;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red needs a strong red channel with weak green and blue; light needs all three above
            // 160. Blended pixels at the edges of the letters can fall in neither group. Uniting
            // 1x1 rectangles grows red into the bounding box of the capsule, starting from a null
            // rectangle, which adds nothing.
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120)
                red |= QRect(x, y, 1, 1);
            else if (c.red() > 160 && c.green() > 160 && c.blue() > 160)
                light << QPoint(x, y);
        }
    QVERIFY(!red.isEmpty());
    QVERIFY(light.size() > 10); // the text is drawn
    QCOMPARE(red.height(), badge->sizeHint().height());
    // Each light pixel must lie at least 2 px inside the bounding box of the capsule, so text that
    // merely touches the edge fails too. The message gives the position of the offending pixel.
    for (const QPoint& p : light)
        QVERIFY2(red.adjusted(2, 2, -2, -2).contains(p),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

namespace {
enum class AppBarLeading { back, drawer, drawerBesideIt };
}

// Right to left the bar starts at the right edge: the leading button keeps clear of the edge, its badge
// beside its icon, and the title keeps clear of the button, or of the edge (and the drawer beside it) when
// the drawer button is away.
void ListChromeTest::appBarKeepsRoomAtItsStart_data() {
    QTest::addColumn<AppBarLeading>("leading");
    QTest::newRow("back button") << AppBarLeading::back;
    QTest::newRow("drawer button with a badge") << AppBarLeading::drawer;
    QTest::newRow("drawer beside the bar") << AppBarLeading::drawerBesideIt;
}

void ListChromeTest::appBarKeepsRoomAtItsStart() {
    QFETCH(AppBarLeading, leading);
    auto fund = std::make_shared<MyFund>();
    fund->addPendingRequestCount(7);
    ListAppBarSetup setup;
    setup.fund = fund;
    setup.title = QStringLiteral("واریزها و برداشت‌های سپرده");
    // The three cases map to two flags: back is (false, false), drawer is (true, true) and
    // drawerBesideIt is (true, false), where the button exists but is not shown.
    setup.drawerButtonSwitchable = leading != AppBarLeading::back;
    setup.showDrawerButton = leading == AppBarLeading::drawer;
    setup.onExport = [](ExportType) {};
    ListAppBar bar(setup);
    bar.setLayoutDirection(Qt::RightToLeft);
    bar.resize(700, bar.height());
    bar.show();
    if (leading == AppBarLeading::drawer) { // shown again after the drawer left
        bar.setDrawerButtonShown(false);
        bar.setDrawerButtonShown(true);
    }
    // Geometry is read only after the window is exposed and events have settled, because the
    // positions are not final before the layout has run.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    KitWindow::settle();
    auto* title = bar.findChild<QLabel*>(QStringLiteral("listAppBarTitle"));
    QVERIFY(title);
    // Counts the free pixels between a widget and the right edge. QRect::right() is the last pixel
    // inside, hence the -1: in a bar 700 wide, a widget whose right() is 695 leaves 4. The widget
    // must be a direct child of the bar, since geometry() is relative to the parent.
    const auto gapToEdge = [&](const QWidget* w) { return bar.width() - 1 - w->geometry().right(); };
    QWidget* button = leading == AppBarLeading::back
                          ? static_cast<QWidget*>(bar.findChild<QToolButton*>(QStringLiteral("backButton")))
                          : bar.findChild<DrawerButtonWithBadge*>();
    // Also required when the drawer stands beside the bar: the button is then hidden, not missing,
    // so that it can be shown again later.
    QVERIFY(button);
    if (leading == AppBarLeading::drawerBesideIt) {
        QVERIFY(button->isHidden());
        QVERIFY(gapToEdge(title) >= 16);
        return;
    }
    QVERIFY(button->isVisible());
    QVERIFY2(gapToEdge(button) >= 4, qPrintable(QString::number(gapToEdge(button))));
    // Right to left the title lies to the left of the button, so the gap runs from the title's
    // right edge to the button's left edge. With left() at 640 and right() at 620 it is 19.
    QVERIFY2(button->geometry().left() - 1 - title->geometry().right() >= 16, "the title touches the button");
    if (auto* drawer = qobject_cast<DrawerButtonWithBadge*>(button)) {
        // The icon, 24 wide, centred in the round button of 48 at the start; the badge beside it, over its
        // edge at most (a third).
        const QRect round(drawer->width() - 48, 0, 48, drawer->height());
        // QRect::center() rounds down: for a round button starting at x it is x + 23, and 11 less
        // gives x + 12, which leaves 12 px on either side of the 24 px icon.
        const QRect icon(round.center().x() - 11, round.center().y() - 11, 24, 24);
        QVERIFY(drawer->badge()->isVisible());
        const QRect covered = drawer->badge()->geometry().intersected(icon);
        // A third of 24 is 8, so the badge may cover up to 8 px of the icon's width. If they do
        // not meet, the intersection is empty with width 0 and the check holds.
        QVERIFY2(covered.width() * 3 <= icon.width(),
                 qPrintable(QStringLiteral("%1 px of the icon covered").arg(covered.width())));
    }
}

// Under the mouse a bar button lightens in a round tint around its white icon: the platform's raised panel,
// a white square, would hide the icon.
void ListChromeTest::appBarButtonsKeepTheirIconUnderTheMouse() {
    ListAppBarSetup setup;
    setup.title = QStringLiteral("وام‌ها");
    setup.sortItems = {{0, QStringLiteral("جدیدترین")}, {1, QStringLiteral("قدیمی‌ترین")}};
    setup.onExport = [](ExportType) {};
    ListAppBar bar(setup);
    bar.setLayoutDirection(Qt::RightToLeft);
    bar.resize(700, bar.height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QList<QToolButton*> buttons = bar.findChildren<QToolButton*>();
    QCOMPARE(buttons.size(), 4); // back, search, sort, export
    for (QToolButton* button : buttons) {
        // The helper returns a description of what went wrong, or an empty string when the icon
        // stays visible. The tooltip is put in front so that a failure names the button.
        const QString hidden = iconHiddenUnderTheMouse(&bar, button, theme::color(theme::colors::primary));
        QVERIFY2(hidden.isEmpty(), qPrintable(button->toolTip() + QStringLiteral(": ") + hidden));
    }
}

#include "tst_list_chrome.moc"

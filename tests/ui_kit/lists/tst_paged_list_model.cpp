/*
 * Checks how a paged list model loads, fails, retries and changes its rows, and how scrolling asks
 * for the next page. Most cases build a model on a ScriptedPageLoader, which records the cursors
 * asked for and leaves each answer to the test. The test resolves or rejects a call, runs
 * KitWindow::settle() so the waiting load can resume, and then compares the view, rows, error and
 * signals. The scroll cases use PagedListScroll alone, and the state table calls a plain function.
 * The last case uses the tracker rows and threadFreeingRows() to find the thread on which a
 * deleted model's rows are freed.
 */
#include "core/base/json_kit.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/fakes/scripted_page_loader.h"
#include "support/harness/kit_window.h"
#include "support/harness/screen_metatypes.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/lists/paged_list_scroll.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

using namespace pelvora;
using pelvora::test::IntPage;
using pelvora::test::KitWindow;
using pelvora::test::ScriptedPageLoader;

namespace {

ApiException failureWith(const QString& message = QStringLiteral("ارتباط با سرور برقرار نشد.")) {
    return ConnectionException(message);
}
// std::any gives its value back only as the exact type put in, so the cached page travels as an
// IntPage, the same type a successful load answers with.
ApiException failureWithCache(IntPage cached) {
    return ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد."), std::any(std::move(cached)));
}

// Rows sharing one tracker, which notes the thread that freed the last of them.
struct FreeThreadTracker {
    // Atomic because the destructor may write it on a pool thread while the test thread owns and
    // reads it. The atomic must outlive the last tracker.
    std::atomic<QThread*>* freedOn;
    ~FreeThreadTracker() { freedOn->store(QThread::currentThread()); }
};
// Copies of this row share the tracker, so its destructor runs only when the last copy in any list
// is gone.
struct TrackedValueRow {
    std::shared_ptr<FreeThreadTracker> tracker;
};
// A QObject cannot be copied and belongs to a thread, so the lists hold these rows by shared_ptr.
struct TrackedObjectRow : QObject {
    std::shared_ptr<FreeThreadTracker> tracker;
};

// The rows are a by-value parameter, which the coroutine keeps in its own frame. A reference could
// dangle if the coroutine were resumed after its caller had returned.
template <class Row> QCoro::Task<ListPage<Row, int>> trackedRowsPage(QList<Row> rows) {
    // No next cursor makes this the only page, so the model has nothing more to ask for.
    co_return ListPage<Row, int>{std::move(rows), std::nullopt};
}

// Where `count` rows of a model loaded with them are freed once the model is deleted.
struct RowsFreed {
    QThread* on = nullptr;     // none when the rows did not load
    bool withTheModel = false; // before the events posted meanwhile have run
};

// How `count` rows are freed; make(tracker) builds a row holding the tracker.
template <class Row>
RowsFreed threadFreeingRows(int count, const std::function<Row(std::shared_ptr<FreeThreadTracker>)>& make) {
    // Declared first, so it is destroyed after the other locals. A row still alive when this
    // function returned would write to a dead variable.
    std::atomic<QThread*> freedOn{nullptr};
    auto tracker = std::make_shared<FreeThreadTracker>(FreeThreadTracker{&freedOn});
    freedOn = nullptr; // noted by the temporary tracker copied above
    QList<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.append(make(tracker));
    // From here on only the rows hold the tracker. With this reference left, the tracker would be
    // freed at the end of this function and no row's release would be noted.
    tracker.reset();
    // The loader gives its rows away instead of copying them: std::exchange leaves an empty list
    // in the lambda. Otherwise the loader would keep a second reference to every row alongside the
    // model's list.
    auto* model = new PagedListModel<Row, int>(
        0, [rows](int) mutable { return trackedRowsPage<Row>(std::exchange(rows, {})); },
        [](const Row&, bool) { return ListRowContent(); });
    // The lambda captured a copy that shares its data with this list, so this one has to let go
    // too before the model's rows can be the last.
    rows.clear();
    model->start();
    KitWindow::settle();
    // Read while the model still exists. A load that failed shows up here as a wrong count and is
    // returned as a null thread, so it cannot pass for rows freed on some thread.
    const bool loaded = model->rowCount() == count;
    delete model;
    // Read straight after the delete, before the event loop runs again: set means the destructor
    // freed the rows itself, null means they were handed on to be freed later.
    const bool withTheModel = freedOn.load() != nullptr;
    // The order matters: settle() runs the posted events that may start the worker, and only then
    // is there a pool job for waitForDone() to wait for. Waiting also keeps freedOn alive until
    // the worker has written to it.
    KitWindow::settle();
    QThreadPool::globalInstance()->waitForDone();
    return {loaded ? freedOn.load() : nullptr, withTheModel};
}

} // namespace

// Qt Test runs each slot whose name has a matching _data slot once per row of that table. A failed
// QCOMPARE or QVERIFY returns from the slot at once, so cleanup placed after one may be skipped.
// The class is declared in a source file, which is why its moc output is included at the end.
class PagedListModelTest : public QObject {
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();
    void firstPageOutcomes_data();
    void firstPageOutcomes();
    void oneLoadAtATime();
    void failedLaterPageStopsUntilRetry();
    void failedFirstPageRetriesTheFirstCursor();
    void cachedLaterPageKeepsLoading();
    void pagesThatDoNotMoveOnStop_data();
    void pagesThatDoNotMoveOnStop();
    void wrongShapedPageEndsInRetry_data();
    void wrongShapedPageEndsInRetry();
    void loadThreshold_data();
    void loadThreshold();
    void topButton();
    void insertIntoEmptyShowsRows();
    void removeLastShowsEmpty();
    void replaceKeepsCount();
    void modelGoneDuringLoad();
    void largeListsFreeTheirRowsOnAWorker_data();
    void largeListsFreeTheirRowsOnAWorker();
};

// All eight combinations of the three flags are listed. With items the view is always rows,
// whatever the other two say; without items an error wins over loading.
void PagedListModelTest::stateTable_data() {
    QTest::addColumn<bool>("hasItems");
    QTest::addColumn<bool>("hasError");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<PagedListView>("view");
    for (bool error : {false, true})
        for (bool loading : {false, true})
            QTest::addRow("items, error %d, loading %d", error, loading)
                << true << error << loading << PagedListView::rows;
    QTest::newRow("empty, loading") << false << false << true << PagedListView::firstLoad;
    QTest::newRow("empty, idle") << false << false << false << PagedListView::empty;
    // An error still set hides a running load, so a retry has to clear the error before the
    // first-load view can return.
    QTest::newRow("empty, error, loading") << false << true << true << PagedListView::firstLoadError;
    QTest::newRow("empty, error, idle") << false << true << false << PagedListView::firstLoadError;
}

void PagedListModelTest::stateTable() {
    QFETCH(bool, hasItems);
    QFETCH(bool, hasError);
    QFETCH(bool, loading);
    QFETCH(PagedListView, view);
    QCOMPARE(pagedListViewFor(hasItems, hasError, loading), view);
}

// A cached page counts as a page: its 2 rows are shown and its cursor 8 can be fetched, with the
// failure kept as the stale error. A plain failure leaves nothing to fetch by scrolling.
void PagedListModelTest::firstPageOutcomes_data() {
    QTest::addColumn<int>("outcome"); // 0 page, 1 empty last page, 2 failure, 3 failure with cached page
    QTest::addColumn<PagedListView>("view");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("canFetchMore");
    QTest::newRow("page") << 0 << PagedListView::rows << 3 << false << true;
    QTest::newRow("empty last page") << 1 << PagedListView::empty << 0 << false << false;
    QTest::newRow("failure") << 2 << PagedListView::firstLoadError << 0 << false << false;
    QTest::newRow("cached page") << 3 << PagedListView::rows << 2 << true << true;
}

void PagedListModelTest::firstPageOutcomes() {
    QFETCH(int, outcome);
    QFETCH(PagedListView, view);
    QFETCH(int, rows);
    QFETCH(bool, stale);
    QFETCH(bool, canFetchMore);
    ScriptedPageLoader script;
    auto model = script.makeModel(7);
    QSignalSpy failed(model.get(), &PagedListModelBase::pageFailed);
    // The model shows the first-load view even before start(), so the list does not flash its
    // empty view.
    QCOMPARE(model->view(), PagedListView::firstLoad);
    model->start();
    // start() asks for the page at once, without waiting for the event loop, and with the cursor
    // the model was made with.
    QCOMPARE(script.calls(), 1);
    QCOMPARE(script.state->cursors.first(), 7);
    if (outcome == 0)
        script.last().resolve(ScriptedPageLoader::page(0, 3, 8));
    else if (outcome == 1)
        script.last().resolve(ScriptedPageLoader::page(0, 0, std::nullopt));
    else if (outcome == 2)
        script.last().reject(failureWith());
    else
        script.last().reject(failureWithCache(ScriptedPageLoader::page(0, 2, 8)));
    KitWindow::settle();
    QCOMPARE(model->view(), view);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(model->staleError() != nullptr, stale);
    QCOMPARE(model->canFetchMore(), canFetchMore);
    QCOMPARE(failed.count(), 0); // a first page's failure is shown by the error view, not a message bar
}

void PagedListModelTest::oneLoadAtATime() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    model->start();
    // The first page is still on its way, so none of these three calls may start a second load.
    model->fetchMore();
    model->retry();
    model->start();
    QCOMPARE(script.calls(), 1);
    script.last().resolve(ScriptedPageLoader::page(0, 5, 1));
    KitWindow::settle();
    model->fetchMore();
    // The first fetchMore() asks for cursor 1 and the second finds that load running, so the total
    // is 2 calls, not 3.
    model->fetchMore();
    QCOMPARE(script.calls(), 2);
    QCOMPARE(script.state->cursors, (QList<int>{0, 1}));
    // Switched on while the page for cursor 1 is still loading. Once that page arrives the
    // fetch-all goes on to cursor 2, and the fetchMore() below must not ask for it twice.
    model->setFetchingAll(true);
    script.last().resolve(ScriptedPageLoader::page(5, 5, 2));
    KitWindow::settle();
    model->fetchMore(); // a fetch-all runs its own sequence: only its next page, asked for ahead
    QCOMPARE(script.state->cursors, (QList<int>{0, 1, 2}));
    // No next cursor ends the fetch-all, so the test does not finish with a load still open.
    script.last().resolve(ScriptedPageLoader::page(10, 5, std::nullopt));
    KitWindow::settle();
}

void PagedListModelTest::failedLaterPageStopsUntilRetry() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    QSignalSpy failed(model.get(), &PagedListModelBase::pageFailed);
    model->start();
    script.last().resolve(ScriptedPageLoader::page(0, 5, 1));
    KitWindow::settle();
    model->fetchMore();
    script.last().reject(failureWith(QStringLiteral("خطای سرور")));
    KitWindow::settle();
    QCOMPARE(failed.count(), 1);
    QVERIFY(model->error());
    // loading() stays true although the failed request is over and no other has started. It turns
    // false below, once the page without a next cursor has arrived.
    QVERIFY(model->loading());
    QCOMPARE(model->view(), PagedListView::rows);
    QVERIFY(!model->canFetchMore());
    model->fetchMore(); // scrolling to the end again does not retry
    QCOMPARE(script.calls(), 2);
    model->retry();
    QCOMPARE(script.calls(), 3);
    // The failed page left the cursor where it was, so the retry asks for 1 again and no rows are
    // skipped.
    QCOMPARE(script.state->cursors.last(), 1);
    // The error is cleared as soon as the retry starts, before its answer is known.
    QVERIFY(!model->error());
    script.last().resolve(ScriptedPageLoader::page(5, 2, std::nullopt));
    KitWindow::settle();
    QCOMPARE(model->rowCount(), 7);
    QVERIFY(!model->loading());
    QVERIFY(!model->canFetchMore());
}

void PagedListModelTest::failedFirstPageRetriesTheFirstCursor() {
    ScriptedPageLoader script;
    auto model = script.makeModel(3);
    model->start();
    script.last().reject(failureWith());
    KitWindow::settle();
    QCOMPARE(model->view(), PagedListView::firstLoadError);
    model->retry();
    QCOMPARE(script.state->cursors, (QList<int>{3, 3}));
    // With no rows and a load running, only a cleared error gives this view; had retry() kept it,
    // the state table would give firstLoadError.
    QCOMPARE(model->view(), PagedListView::firstLoad);
    script.last().resolve(ScriptedPageLoader::page(0, 1, std::nullopt));
    KitWindow::settle();
    QCOMPARE(model->view(), PagedListView::rows);
}

void PagedListModelTest::cachedLaterPageKeepsLoading() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    QSignalSpy failed(model.get(), &PagedListModelBase::pageFailed);
    model->start();
    script.last().resolve(ScriptedPageLoader::page(0, 5, 1));
    KitWindow::settle();
    model->fetchMore();
    script.last().reject(failureWithCache(ScriptedPageLoader::page(5, 5, 2)));
    KitWindow::settle();
    QCOMPARE(failed.count(), 0); // the banner tells it, no message bar
    QVERIFY(model->staleError());
    QCOMPARE(model->rowCount(), 10);
    // The cursor comes from the cached page, not from the request that failed: cursor 1 was asked
    // for, and the list goes on from 2.
    QCOMPARE(*model->nextCursor(), 2);
    QVERIFY(model->canFetchMore());
}

void PagedListModelTest::pagesThatDoNotMoveOnStop_data() {
    // The pages answered one after another (the list scrolled to its end after each), each with its next
    // cursor (-1: none); the list starts at cursor 0 and shows each row id once.
    QTest::addColumn<QList<QList<int>>>("pages");
    QTest::addColumn<QList<int>>("next");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("calls");
    // Cursor 1 answers with next cursor 1. Its new rows 3, 4, 5 are kept, but the list stops
    // there, so the third page with row 6 is never asked for.
    QTest::newRow("a page answers its own cursor")
        << QList<QList<int>>{{0, 1, 2}, {3, 4, 5}, {6}} << QList<int>{1, 1, -1}
        << QList<int>{0, 1, 2, 3, 4, 5} << true << 2;
    QTest::newRow("the first page answers its own cursor")
        << QList<QList<int>>{{0, 1}} << QList<int>{0} << QList<int>{0, 1} << true << 1;
    // Repeats are dropped both within a page and across pages: 0, 1, 1, 2 shows as 0, 1, 2, and
    // the next page adds only 3. That page still brought a new row, so nothing stops.
    QTest::newRow("duplicate ids in a page") << QList<QList<int>>{{0, 1, 1, 2}, {2, 3, 3}}
                                             << QList<int>{1, -1} << QList<int>{0, 1, 2, 3} << false << 2;
    // The second page moves its cursor from 1 to 2 but brings no new row, and that alone stops the
    // list.
    QTest::newRow("a page of rows shown already") << QList<QList<int>>{{0, 1, 2}, {1, 2}, {3}}
                                                  << QList<int>{1, 2, -1} << QList<int>{0, 1, 2} << true << 2;
    // Cursors 0, 1, 0 are asked for. The third answer repeats rows 0 and 1 and so adds nothing,
    // which ends the cycle after 3 calls.
    QTest::newRow("cursors in a cycle") << QList<QList<int>>{{0, 1}, {2, 3}, {0, 1}, {4}}
                                        << QList<int>{1, 0, 1, -1} << QList<int>{0, 1, 2, 3} << true << 3;
    // An empty page is not a page of repeats: as long as its cursor moves on, here from 1 to 2,
    // loading continues.
    QTest::newRow("an empty page that moves on")
        << QList<QList<int>>{{0, 1}, {}, {2}} << QList<int>{1, 2, -1} << QList<int>{0, 1, 2} << false << 3;
}

void PagedListModelTest::pagesThatDoNotMoveOnStop() {
    QFETCH(QList<QList<int>>, pages);
    QFETCH(QList<int>, next);
    QFETCH(QList<int>, rows);
    QFETCH(bool, stopped);
    QFETCH(int, calls);
    ScriptedPageLoader script;
    auto model = script.makeModel(0);
    // A row's own value is its id, so equal numbers in different pages count as the same row.
    model->setRowId([](int row) { return qint64(row); });
    QSignalSpy failed(model.get(), &PagedListModelBase::pageFailed);
    model->start();
    // The second condition ends the loop when the model has stopped asking, since a page that was
    // not asked for has no reply to resolve.
    for (int i = 0; i < pages.size() && i < script.calls(); ++i) {
        IntPage page;
        page.items = pages[i];
        if (next[i] >= 0)
            page.nextCursor = next[i];
        script.state->replies[i].resolve(page);
        KitWindow::settle();
        model->fetchMore(); // scrolled to the end
    }
    QCOMPARE(script.calls(), calls);
    QCOMPARE(model->items(), rows);
    QCOMPARE(model->error() != nullptr, stopped);
    // False in both endings: a stopped list waits for a retry, and a finished one has no next
    // cursor.
    QCOMPARE(model->canFetchMore(), false);
    if (!stopped)
        return;
    QCOMPARE(model->error()->message, list_texts::pagesDoNotMove);
    QCOMPARE(model->view(), PagedListView::rows);
    QCOMPARE(failed.count(), 1);
    // Stopping keeps the cursor of the last answer. In the cycle case that is next[2], which is 1,
    // and the retry below asks for it.
    QCOMPARE(*model->nextCursor(), next[calls - 1]);
    model->retry(); // the retry button asks for that cursor again
    QCOMPARE(script.calls(), calls + 1);
    QCOMPARE(script.state->cursors.last(), next[calls - 1]);
    // Row 100 appears in none of the tables, so this page always brings something new and the
    // error can clear.
    script.last().resolve(ScriptedPageLoader::page(100, 1, std::nullopt));
    KitWindow::settle();
    QCOMPARE(model->items().last(), 100);
    QVERIFY(!model->error());
}

void PagedListModelTest::wrongShapedPageEndsInRetry_data() {
    QTest::addColumn<bool>("laterPage");
    QTest::addColumn<PagedListView>("view");
    QTest::newRow("first page") << false << PagedListView::firstLoadError;
    QTest::newRow("later page") << true << PagedListView::rows;
}

void PagedListModelTest::wrongShapedPageEndsInRetry() {
    QFETCH(bool, laterPage);
    QFETCH(PagedListView, view);
    // The reporter is shared with the global slot, so the test can still read its reports after
    // the slot has been emptied.
    auto reporter = std::make_shared<test::RecordingCrashReporter>();
    setGlobalCrashReporter(reporter);
    ScriptedPageLoader script;
    auto model = script.makeModel();
    QSignalSpy failed(model.get(), &PagedListModelBase::pageFailed);
    model->start();
    if (laterPage) {
        script.last().resolve(ScriptedPageLoader::page(0, 5, 1));
        KitWindow::settle();
        model->fetchMore();
    }
    // An answer of the wrong shape ends in the same retry state as a failed connection, but it is
    // also reported once, with the parser's own text.
    script.last().reject(ParseError("expected an array at items"));
    KitWindow::settle();
    // Taken out before the first comparison below, because a failing QCOMPARE would return and
    // leave this reporter installed for later tests.
    setGlobalCrashReporter(nullptr);
    QCOMPARE(reporter->reports.size(), 1);
    QCOMPARE(reporter->reports[0].error.description, QStringLiteral("expected an array at items"));
    QCOMPARE(model->view(), view);
    QVERIFY(model->error());
    // The user sees a general text; the parser's message goes only to the report.
    QCOMPARE(model->error()->message, kit_texts::unexpectedError);
    // As with other failures, only a later page's failure is signalled, since a failed first page
    // has a view of its own.
    QCOMPARE(failed.count(), laterPage ? 1 : 0);
    model->retry();
    // The retry is one call on top of those made before it: 1 + 1 for the first page, 2 + 1 for a
    // later one.
    QCOMPARE(script.calls(), laterPage ? 3 : 2);
    script.last().resolve(ScriptedPageLoader::page(laterPage ? 5 : 0, 2, std::nullopt));
    KitWindow::settle();
    QVERIFY(!model->error());
    QCOMPARE(model->rowCount(), laterPage ? 7 : 2);
}

void PagedListModelTest::loadThreshold_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("wants");
    // viewport 800, greatest extent 5000: the end is within one screen from 4200 on
    QTest::newRow("one before") << 4199 << false;
    // 5000 - 4200 is exactly one viewport of 800 and already counts; at 4199 the distance is 801
    // and does not.
    QTest::newRow("at the limit") << 4200 << true;
    QTest::newRow("at the end") << 5000 << true;
    QTest::newRow("top") << 0 << false;
}

void PagedListModelTest::loadThreshold() {
    QFETCH(int, position);
    QFETCH(bool, wants);
    PagedListScroll scroll;
    QCOMPARE(scroll.onScroll(position, 800, 5000).wantsNextPage, wants);
}

// One scroll object is used throughout because each step is judged against the position before it,
// so the order of the calls is part of the test.
void PagedListModelTest::topButton() {
    PagedListScroll scroll;
    scroll.onScroll(1600, 800, 5000);
    QVERIFY(!scroll.showTopButton()); // not beyond twice the viewport
    // Twice the viewport is 1600 and the limit itself does not count, so the button appears at
    // 1601.
    QVERIFY(scroll.onScroll(1601, 800, 5000).topButtonChanged);
    QVERIFY(scroll.showTopButton());
    QVERIFY(scroll.onScroll(1500, 800, 5000).topButtonChanged); // any scroll up hides it
    QVERIFY(!scroll.showTopButton());
    scroll.onScroll(5000, 800, 5000);
    QVERIFY(scroll.showTopButton());
    scroll.onScroll(5000, 800, 5000); // the very end (a bounce, a grown list) keeps it
    QVERIFY(scroll.showTopButton());
}

void PagedListModelTest::insertIntoEmptyShowsRows() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    model->start();
    script.last().resolve(ScriptedPageLoader::page(0, 0, std::nullopt));
    KitWindow::settle();
    QCOMPARE(model->view(), PagedListView::empty);
    // Created after the first page has settled, so it counts only what the insert causes.
    QSignalSpy changed(model.get(), &PagedListModelBase::stateChanged);
    model->insertAt(0, 42);
    QCOMPARE(model->view(), PagedListView::rows);
    // Compared before the second insert, so the single signal belongs to the change from the empty
    // view to rows.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->items(), (QList<int>{42}));
    model->insertAt(0, 41);
    QCOMPARE(model->items(), (QList<int>{41, 42}));
}

void PagedListModelTest::removeLastShowsEmpty() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    model->start();
    script.last().resolve(ScriptedPageLoader::page(10, 2, std::nullopt));
    KitWindow::settle();
    QSignalSpy removed(model.get(), &PagedListModelBase::rowRemovedWithContent);
    // The rows are 10 and 11. Removing the later one first leaves row 10 at index 0 for the next
    // call.
    model->removeAt(1);
    model->removeAt(0);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->view(), PagedListView::empty);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
    // The signal carries the removed row's content as well as its index, so it can still be read
    // here, when the model has no rows left.
    QCOMPARE(removed.at(0).at(1).value<ListRowContent>().key, QStringLiteral("11"));
    QCOMPARE(removed.at(1).at(1).value<ListRowContent>().key, QStringLiteral("10"));
}

void PagedListModelTest::replaceKeepsCount() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    model->start();
    script.last().resolve(ScriptedPageLoader::page(0, 3, std::nullopt));
    KitWindow::settle();
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->replaceAt(1, 100);
    QCOMPARE(model->items(), (QList<int>{0, 100, 2}));
    // One dataChanged for the replaced row; its neighbours 0 and 2 keep their places.
    QCOMPARE(changed.count(), 1);
    // The display text is made from the new value, so nothing of the old row 1 remains.
    QCOMPARE(model->index(1).data().toString(), QStringLiteral("ردیف 100 · 100000"));
}

void PagedListModelTest::modelGoneDuringLoad() {
    ScriptedPageLoader script;
    auto model = script.makeModel();
    model->start();
    // The load is still waiting for its answer here, so the model is destroyed under a suspended
    // call.
    model.reset();
    script.last().resolve(ScriptedPageLoader::page(0, 3, 1)); // resumes into a list that is gone: nothing
    KitWindow::settle();
    QCOMPARE(script.calls(), 1);
    // A fetch-all's page asked for ahead, on its way when its list goes, ends on its own.
    model = script.makeModel();
    model->start();
    // Set while the first page is loading: when it arrives, the model asks for cursor 1 by itself,
    // with no fetchMore().
    model->setFetchingAll(true);
    script.last().resolve(ScriptedPageLoader::page(0, 3, 1));
    KitWindow::settle();
    // Both models share one script, so the first 0 belongs to the deleted model and the 0 and 1 to
    // the second.
    QCOMPARE(script.state->cursors, (QList<int>{0, 0, 1}));
    model.reset();
    script.last().resolve(ScriptedPageLoader::page(3, 3, 2));
    KitWindow::settle();
    // The answer offered cursor 2, but with the model gone nobody asks for it, so the count stays
    // at 3.
    QCOMPARE(script.calls(), 3);
}

// The limit lies between 999 and 1000 rows: below it the rows go with the model, from it on a
// worker frees them. QObject rows stay on this thread at any of these sizes.
void PagedListModelTest::largeListsFreeTheirRowsOnAWorker_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("999 values: here") << 999 << false << false;
    QTest::newRow("1,000 values: on a worker") << 1000 << false << true;
    QTest::newRow("1,000 QObjects: here, their own thread") << 1000 << true << false;
}

void PagedListModelTest::largeListsFreeTheirRowsOnAWorker() {
    QFETCH(int, rows);
    QFETCH(bool, objects);
    QFETCH(bool, onWorker);
    const RowsFreed freed =
        objects ? threadFreeingRows<std::shared_ptr<TrackedObjectRow>>(
                      rows,
                      [](std::shared_ptr<FreeThreadTracker> tracker) {
                          // Made on the test thread, so that is the thread the object belongs to
                          // and where it is expected to be freed.
                          auto row = std::make_shared<TrackedObjectRow>();
                          row->tracker = std::move(tracker);
                          return row;
                      })
                : threadFreeingRows<TrackedValueRow>(rows, [](std::shared_ptr<FreeThreadTracker> tracker) {
                      return TrackedValueRow{tracker};
                  });
    // Null if the rows did not load or were never freed. Without this check a null would differ
    // from the current thread and pass as a worker.
    QVERIFY(freed.on);
    // The thread pointer is only compared, never used, so it does not matter whether that worker
    // still runs.
    QCOMPARE(freed.on != QThread::currentThread(), onWorker);
    // A worker takes them only once what was posted before (the new rows' paint) has run.
    QCOMPARE(freed.withTheModel, !onWorker);
}

PELVORA_TEST(PagedListModelTest)
#include "tst_paged_list_model.moc"

#include "core/net/api_exception.h"
#include "support/fakes/scripted_page_loader.h"
#include "support/harness/kit_window.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/lists/fetch_all_pages.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/theme.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace pelvora;
using pelvora::test::IntListModel;
using pelvora::test::IntPage;
using pelvora::test::KitWindow;
using pelvora::test::ScriptedPageLoader;

namespace {

// Counts the times a widget is hidden.
struct FetchAllHideCounter : QObject {
    int hidden = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        hidden += event->type() == QEvent::Hide ? 1 : 0;
        return false;
    }
};

ApiException plainFailure() {
    return ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد."));
}

struct Fixture {
    Fixture() {
        model = script.makeModel().release();
        list = new PagedList(model, {});
        window.navigator->pushRoute(list);
        KitWindow::settle();
    }
    void answer(int first, int count, std::optional<int> next) {
        script.last().resolve(ScriptedPageLoader::page(first, count, next));
        KitWindow::settle();
        KitWindow::settle();
    }
    void answerFromCache(int first, int count, std::optional<int> next) {
        script.last().reject(ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد."),
                                                 std::any(ScriptedPageLoader::page(first, count, next))));
        KitWindow::settle();
        KitWindow::settle();
    }
    // The dialog's "انصراف".
    void cancel() {
        window.window->findChild<AppDialog*>()->actionRow()->findChild<QPushButton*>()->click();
        KitWindow::settle();
    }
    void failLast() {
        script.last().reject(plainFailure());
        KitWindow::settle();
        KitWindow::settle();
    }
    // Starts the fetch; the result lands in `rows` once it ends.
    void fetchAll(std::optional<int> total = {}) {
        driver = drive(list, total, &rows, &done);
        KitWindow::settle();
    }
    static QCoro::Task<void> drive(PagedList* list, std::optional<int> total, std::optional<QList<int>>* rows,
                                   bool* done) {
        auto fetching = fetchAllPagesWithProgress<int, int>(list, total);
        *rows = co_await std::move(fetching);
        *done = true;
    }
    QString countText() const {
        auto* label = window.window->findChild<QLabel*>(QStringLiteral("fetchAllCount"));
        return label ? label->text() : QString();
    }
    bool dialogShown() const {
        return window.window->findChild<QWidget*>(QStringLiteral("fetchAllProgress"));
    }

    KitWindow window;
    ScriptedPageLoader script;
    IntListModel* model = nullptr;
    PagedList* list = nullptr;
    QCoro::Task<void> driver;
    std::optional<QList<int>> rows;
    bool done = false;
};

} // namespace

class FetchAllPagesTest : public QObject {
    Q_OBJECT
private slots:
    void countText_data();
    void countText();
    void completes();
    void completeListClosesAtOnce();
    void emptyCompleteListSaysNothingFound();
    void cancelKeepsTheInFlightPageAndGivesNone();
    void firstCachedPageInterrupts();
    void staleListWalksCachedPages();
    void failedPageStops();
    void pagesThatDoNotMoveOnEndTheFetch_data();
    void pagesThatDoNotMoveOnEndTheFetch();
    void totalBehindTheRowsGoesOnIndeterminate_data();
    void totalBehindTheRowsGoesOnIndeterminate();
    void duplicateIdsComeOnce();
    void expectedTotalKeepsEveryRowOnce_data();
    void expectedTotalKeepsEveryRowOnce();
    void scrollBarReachesTheLastRowWhenItEnds_data();
    void scrollBarReachesTheLastRowWhenItEnds();
    void pageAskedAheadEndsLikeAnyPage_data();
    void pageAskedAheadEndsLikeAnyPage();
};

void FetchAllPagesTest::countText_data() {
    QTest::addColumn<int>("loaded");
    QTest::addColumn<std::optional<int>>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("determinate");
    QTest::newRow("known total") << 20 << std::optional<int>(50) << QStringLiteral("20/50 مورد") << true;
    QTest::newRow("all loaded") << 50 << std::optional<int>(50) << QStringLiteral("50/50 مورد") << true;
    QTest::newRow("total 0") << 20 << std::optional<int>(0) << QStringLiteral("20 مورد") << false;
    QTest::newRow("no total") << 20 << std::optional<int>() << QStringLiteral("20 مورد") << false;
    QTest::newRow("fewer than loaded") << 20 << std::optional<int>(19) << QStringLiteral("20 مورد") << false;
}

void FetchAllPagesTest::countText() {
    QFETCH(int, loaded);
    QFETCH(std::optional<int>, total);
    QFETCH(QString, text);
    QFETCH(bool, determinate);
    QCOMPARE(fetchAllCountText(loaded, total), text);
    QCOMPARE(fetchAllIsDeterminate(loaded, total), determinate);
}

void FetchAllPagesTest::completes() {
    Fixture f;
    f.answer(0, 100, 1);
    f.fetchAll(250);
    QVERIFY(f.dialogShown());
    QCOMPARE(f.countText(), QStringLiteral("100/250 مورد"));
    QCOMPARE(f.script.calls(), 2);
    // The list's loading row stays from page to page (the rows are not laid out again for it each time).
    FetchAllHideCounter bottomRow;
    f.list->bottomRow()->installEventFilter(&bottomRow);
    f.answer(100, 100, 2);
    QCOMPARE(f.countText(), QStringLiteral("200/250 مورد"));
    QVERIFY(f.list->bottomRow()->isVisible());
    f.answer(200, 50, std::nullopt);
    QVERIFY(f.done);
    QCOMPARE(bottomRow.hidden, 1); // once, when the last page is in
    QVERIFY(!f.list->bottomRow()->isVisible());
    QCOMPARE(f.rows->size(), 250);
    QCOMPARE(f.rows->last(), 249);
    QVERIFY(!f.model->fetchingAll());
    QVERIFY(!f.dialogShown());
}

void FetchAllPagesTest::completeListClosesAtOnce() {
    Fixture f;
    f.answer(0, 3, std::nullopt);
    f.fetchAll();
    QVERIFY(f.done);
    QCOMPARE(*f.rows, (QList<int>{0, 1, 2}));
    QCOMPARE(f.script.calls(), 1);
}

void FetchAllPagesTest::emptyCompleteListSaysNothingFound() {
    Fixture f;
    f.answer(0, 0, std::nullopt);
    f.fetchAll();
    KitWindow::settle();
    QVERIFY(f.done);
    QVERIFY(!f.rows);
    QVERIFY(f.window.messages()->current());
    QCOMPARE(f.window.messages()->current()->text, QStringLiteral("موردی یافت نشد."));
}

void FetchAllPagesTest::cancelKeepsTheInFlightPageAndGivesNone() {
    Fixture f;
    f.answer(0, 100, 1);
    f.fetchAll();
    QCOMPARE(f.script.calls(), 2);
    auto* dialog = f.window.window->findChild<AppDialog*>();
    QVERIFY(dialog);
    auto* cancel = dialog->actionRow()->findChild<QPushButton*>();
    QVERIFY(cancel);
    cancel->click();
    KitWindow::settle();
    QVERIFY(f.done);
    QVERIFY(!f.rows);
    f.answer(100, 100, 2); // the page in flight still lands in the list
    QCOMPARE(f.model->rowCount(), 200);
    QCOMPARE(f.script.calls(), 2); // and nothing more is loaded
}

void FetchAllPagesTest::firstCachedPageInterrupts() {
    Fixture f;
    f.answer(0, 100, 1);
    f.fetchAll();
    f.answerFromCache(100, 100, 2);
    KitWindow::settle();
    QVERIFY(f.done);
    QVERIFY(!f.rows);
    QCOMPARE(f.model->rowCount(), 200);
    QVERIFY(f.model->staleError());
    QVERIFY(f.window.messages()->current()); // the interruption is reported
    QCOMPARE(f.script.calls(), 2);
}

void FetchAllPagesTest::staleListWalksCachedPages() {
    Fixture f;
    f.answerFromCache(0, 100, 1); // the list already shows cached rows
    f.fetchAll();
    f.answerFromCache(100, 100, 2);
    f.answerFromCache(200, 10, std::nullopt);
    QVERIFY(f.done);
    QCOMPARE(f.rows->size(), 210);
}

void FetchAllPagesTest::failedPageStops() {
    Fixture f;
    f.answer(0, 100, 1);
    f.fetchAll();
    f.failLast();
    QVERIFY(f.done);
    QVERIFY(!f.rows);
    QVERIFY(f.model->error());
    QVERIFY(!f.model->fetchingAll());
    QVERIFY(f.window.messages()->current());
}

void FetchAllPagesTest::pagesThatDoNotMoveOnEndTheFetch_data() {
    QTest::addColumn<std::optional<int>>("total");
    QTest::addColumn<int>("secondNext"); // the next cursor of the page at cursor 1
    QTest::newRow("a cursor that repeats") << std::optional<int>() << 1;
    QTest::newRow("a cursor that repeats, total known") << std::optional<int>(1000) << 1;
    QTest::newRow("only rows already shown") << std::optional<int>(150) << 2;
}

void FetchAllPagesTest::pagesThatDoNotMoveOnEndTheFetch() {
    QFETCH(std::optional<int>, total);
    QFETCH(int, secondNext);
    Fixture f;
    f.model->setRowId([](int row) { return qint64(row); });
    f.answer(0, 100, 1);
    f.fetchAll(total);
    const bool repeatsCursor = secondNext == 1;
    f.answer(repeatsCursor ? 100 : 0, 100, secondNext); // a cursor that repeats, or rows 0 to 99 again
    KitWindow::settle();
    QVERIFY(f.done);
    QVERIFY(!f.rows);
    QCOMPARE(f.script.calls(), repeatsCursor ? 2 : 3); // a page asked for ahead goes unused
    QCOMPARE(f.model->rowCount(), repeatsCursor ? 200 : 100);
    QVERIFY(f.model->error());
    QCOMPARE(f.model->error()->message, list_texts::pagesDoNotMove);
    QVERIFY(!f.model->fetchingAll());
    QVERIFY(!f.dialogShown());
    QVERIFY(f.window.messages()->current());
    QCOMPARE(f.window.messages()->current()->text, list_texts::pagesDoNotMove);
}

// A total counted before other rows were added is behind the pages: past it the bar turns indeterminate
// with the count alone, and the pages go on (each asked for ahead, as within the total) to their end.
void FetchAllPagesTest::totalBehindTheRowsGoesOnIndeterminate_data() {
    QTest::addColumn<std::optional<int>>("total");
    QTest::addColumn<QString>("firstCount"); // under the bar once the first page is in
    QTest::newRow("passed by the second page") << std::optional<int>(150) << QStringLiteral("100/150 مورد");
    QTest::newRow("passed by the first page") << std::optional<int>(60) << QStringLiteral("100 مورد");
}

void FetchAllPagesTest::totalBehindTheRowsGoesOnIndeterminate() {
    QFETCH(std::optional<int>, total);
    QFETCH(QString, firstCount);
    Fixture f;
    f.model->setRowId([](int row) { return qint64(row); });
    f.answer(0, 100, 1);
    f.fetchAll(total);
    QCOMPARE(f.countText(), firstCount);
    f.answer(100, 100, 2);
    QVERIFY(!f.done);
    QVERIFY(!f.model->error());
    QCOMPARE(f.script.state->cursors, (QList<int>{0, 1, 2})); // the next page already asked for
    QCOMPARE(f.countText(), QStringLiteral("200 مورد"));
    auto* bar = f.window.window->findChild<QProgressBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->maximum(), 0); // indeterminate
    f.answer(200, 100, 3);
    f.answer(300, 20, std::nullopt);
    QVERIFY(f.done);
    QVERIFY(f.rows);
    QCOMPARE(f.rows->size(), 320);
    QCOMPARE(f.rows->last(), 319);
    QVERIFY(!f.model->error());
    QVERIFY(!f.window.messages()->current());
}

void FetchAllPagesTest::duplicateIdsComeOnce() {
    Fixture f;
    f.model->setRowId([](int row) { return qint64(row); });
    f.answer(0, 100, 1);
    f.fetchAll(103);
    QCOMPARE(f.script.calls(), 2);
    f.script.last().resolve(IntPage{{98, 99, 100, 100, 50, 101}, 2});
    KitWindow::settle();
    KitWindow::settle();
    f.answer(101, 2, std::nullopt);
    QVERIFY(f.done);
    QVERIFY(f.rows);
    QCOMPARE(f.rows->size(), 103);
    QCOMPARE(QSet<int>(f.rows->begin(), f.rows->end()).size(), 103);
    QCOMPARE(f.rows->last(), 102);
}

// Room is made for the expected total once, however far it is from the rows that come: every row lands once
// and in order, the rows loaded are not moved while pages within the total land, and room past the rows is
// given back at the end.
void FetchAllPagesTest::expectedTotalKeepsEveryRowOnce_data() {
    QTest::addColumn<std::optional<int>>("total");
    QTest::addColumn<int>("lastPage"); // rows of the last page, after two of 100
    QTest::addColumn<bool>("inPlace"); // the loaded rows stay where they are while the second page lands
    QTest::newRow("as many as come") << std::optional<int>(250) << 50 << true;
    QTest::newRow("fewer than come") << std::optional<int>(230) << 50 << true;
    QTest::newRow("far more than come") << std::optional<int>(1000) << 50 << true;
    QTest::newRow("past any room") << std::optional<int>(2000000000) << 50 << true;
    QTest::newRow("none") << std::optional<int>() << 30 << false;
    QTest::newRow("zero") << std::optional<int>(0) << 30 << false;
}

void FetchAllPagesTest::expectedTotalKeepsEveryRowOnce() {
    QFETCH(std::optional<int>, total);
    QFETCH(int, lastPage);
    QFETCH(bool, inPlace);
    Fixture f;
    f.answer(0, 100, 1);
    f.fetchAll(total);
    const int* rowsBefore = f.model->items().constData();
    f.answer(100, 100, 2);
    QCOMPARE(f.model->items().constData() == rowsBefore, inPlace);
    f.answer(200, lastPage, std::nullopt);
    QVERIFY(f.done);
    QVERIFY(f.rows);
    QList<int> expected;
    for (int i = 0; i < 200 + lastPage; ++i)
        expected << i;
    QCOMPARE(*f.rows, expected);
    QCOMPARE(f.model->items(), expected);
    QVERIFY(f.model->items().capacity() <= f.model->items().size() + f.model->items().size() / 8);
}

// Pages landing below the rows shown do not move the scroll bar one by one; however the fetch-all ends, the
// bar then reaches the last row at once.
void FetchAllPagesTest::scrollBarReachesTheLastRowWhenItEnds_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("all pages") << QStringLiteral("complete");
    QTest::newRow("cancelled") << QStringLiteral("cancel");
    QTest::newRow("a failed page") << QStringLiteral("fail");
}

void FetchAllPagesTest::scrollBarReachesTheLastRowWhenItEnds() {
    QFETCH(QString, end);
    Fixture f;
    f.answer(0, 100, 1);
    f.fetchAll(300);
    PagedRowsView* view = f.list->listView();
    QScrollBar* bar = view->verticalScrollBar();
    const auto fullRange = [&] { return view->contentHeight() - view->viewport()->height(); };
    QCOMPARE(bar->maximum(), fullRange());
    theme::motion::setAnimationScale(100); // the bar's next move far beyond the test
    const int before = bar->maximum();
    f.answer(100, 100, 2);
    QCOMPARE(bar->maximum(), before);
    QVERIFY(fullRange() > before);
    if (end == QStringLiteral("complete")) {
        f.answer(200, 100, std::nullopt);
        QVERIFY(f.rows);
    } else if (end == QStringLiteral("cancel")) {
        f.cancel();
        QVERIFY(f.done);
        QCOMPARE(bar->maximum(), fullRange());
        f.answer(200, 100, std::nullopt); // the page in flight lands after the end: the bar follows at once
    } else {
        f.failLast();
    }
    QVERIFY(f.done);
    QCOMPARE(bar->maximum(), fullRange());
    bar->setValue(bar->maximum());
    const QModelIndex last = f.model->index(f.model->rowCount() - 1);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(last).bottomLeft()));
    theme::motion::setAnimationScale(0);
}

// The next page is asked for as soon as a page has come, before that page's rows are added; however it
// ends, it lands as the page in flight did: in its place, once, and never after a fetch-all that has ended.
void FetchAllPagesTest::pageAskedAheadEndsLikeAnyPage_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("lands") << QStringLiteral("lands");
    QTest::newRow("fails") << QStringLiteral("fails");
    QTest::newRow("from the cache") << QStringLiteral("cached");
    QTest::newRow("cancelled first") << QStringLiteral("cancel");
}

void FetchAllPagesTest::pageAskedAheadEndsLikeAnyPage() {
    QFETCH(QString, end);
    Fixture f;
    f.model->setRowId([](int row) { return qint64(row); });
    f.answer(0, 100, 1);
    f.fetchAll(1000);
    f.answer(100, 100, 2);
    QCOMPARE(f.script.state->cursors, (QList<int>{0, 1, 2}));
    QCOMPARE(f.model->rowCount(), 200);
    QList<int> expected;
    for (int i = 0; i < 300; ++i)
        expected << i;
    if (end == QStringLiteral("lands")) {
        f.answer(200, 100, std::nullopt);
        QVERIFY(f.done);
        QCOMPARE(f.rows, std::optional<QList<int>>(expected));
    } else if (end == QStringLiteral("fails")) {
        f.failLast();
        QVERIFY(f.done);
        QVERIFY(!f.rows);
        QVERIFY(f.model->error());
        QCOMPARE(f.model->rowCount(), 200);
    } else if (end == QStringLiteral("cached")) {
        f.answerFromCache(200, 100, 3);
        KitWindow::settle();
        QVERIFY(f.done);
        QVERIFY(!f.rows);
        QVERIFY(f.model->staleError());
        QCOMPARE(f.model->items(), expected);
    } else {
        f.cancel();
        QVERIFY(f.done);
        QVERIFY(!f.rows);
        f.answer(200, 100, 3); // the page in flight lands, and no other is asked for
        QCOMPARE(f.model->items(), expected);
        QCOMPARE(f.script.calls(), 3);
        QVERIFY(f.model->canFetchMore()); // the list loads on from there as it is scrolled
        f.model->fetchMore();
        QCOMPARE(f.script.state->cursors.last(), 3);
        f.answer(300, 1, std::nullopt);
    }
}

PELVORA_TEST(FetchAllPagesTest)
#include "tst_fetch_all_pages.moc"

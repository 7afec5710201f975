#include "core/net/api_exception.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route_contracts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <stdexcept>

using namespace pelvora;
using pelvora::test::KitWindow;
using pelvora::test::Pending;
using pelvora::test::RecordingCrashReporter;

namespace {

QWidget* page(const QString& name) {
    auto* w = new QLabel(name);
    w->setObjectName(name);
    return w;
}

// A page that loads a text and shows it, the way every screen's load goes.
class LoadingPage : public QLabel {
public:
    explicit LoadingPage(Pending<QString>* source) : source_(source) {}
    QCoro::Task<void> load() {
        int* skippedCount = skipped; // `this` may be gone after the await
        auto fetching = source_->wait();
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<QString> text = co_await std::move(guardedFetch);
        if (!text) {
            ++*skippedCount;
            co_return;
        }
        setText(*text);
    }
    Pending<QString>* source_;
    int* skipped = nullptr;
};

class RefusingPage : public QLabel, public LeaveGuard {
public:
    bool allowsLeaving() const override { return allow; }
    bool allow = false;
};

} // namespace

class NavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void pushedPageReturnsItsResult();
    void resultOfAnotherTypeIsEmpty();
    void routeUnmountedAtOnceAndDeletedLater();
    void replaceAllEmptiesEveryWaitingRoute();
    void popToFirstKeepsTheFirst();
    void barrierTap_data();
    void barrierTap();
    void escapeClosesOnlyDismissibleDialogs_data();
    void escapeClosesOnlyDismissibleDialogs();
    void backGoesThroughTheGuards();
    void pageClosedWhileItsLoadIsInFlight();
    void guardedAwaitPassesFailuresOfMountedWidgets();
    void guardedAwaitOfAGoneWidget_data();
    void guardedAwaitOfAGoneWidget();
    void guardedRouteFlattensOnlyRoutes();
    void onOpenedRunsOnceAfterOpening();
    void tabStaysInsideTheTopRoute();
};

void NavigatorTest::pushedPageReturnsItsResult() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    auto opened = w.navigator->push<int>(page("form"));
    QCOMPARE(w.navigator->depth(), 2);
    closeCurrentRouteWith(w.topContent(), 42);
    QCOMPARE(test::runTask(std::move(opened)), std::optional<int>(42));
    QCOMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.topContent()->objectName(), QStringLiteral("home"));
}

void NavigatorTest::resultOfAnotherTypeIsEmpty() {
    KitWindow w;
    auto opened = w.navigator->push<int>(page("form"));
    w.navigator->pop(QStringLiteral("not an int"));
    QCOMPARE(test::runTask(std::move(opened)), std::nullopt);
}

void NavigatorTest::routeUnmountedAtOnceAndDeletedLater() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    QWidget* content = page("dialog");
    QPointer<Route> route = w.navigator->pushRoute(content, RouteOptions::overlay());
    QPointer<QWidget> child = new QLabel(content);
    QVERIFY(isMounted(child));
    bool leftSent = false;
    connect(route, &Route::left, this, [&] { leftSent = !route->isMounted(); });
    w.navigator->pop();
    QVERIFY(leftSent);
    QVERIFY(route);
    QVERIFY(!isMounted(child)); // cleared in the same call, before the event loop runs
    KitWindow::settle();
    QVERIFY(!route);
    QVERIFY(!child);
    QCOMPARE(w.navigator->findChildren<Route*>().size(), 1);
}

void NavigatorTest::replaceAllEmptiesEveryWaitingRoute() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    auto form = w.navigator->push<int>(page("form"));
    auto dialog = w.navigator->push<int>(page("dialog"), RouteOptions::overlay());
    w.navigator->replaceAll(page("signIn"));
    QCOMPARE(test::runTask(std::move(dialog)), std::nullopt);
    QCOMPARE(test::runTask(std::move(form)), std::nullopt);
    KitWindow::settle();
    QCOMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.navigator->findChildren<Route*>().size(), 1);
    QCOMPARE(w.topContent()->objectName(), QStringLiteral("signIn"));
}

void NavigatorTest::popToFirstKeepsTheFirst() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    w.navigator->pushRoute(page("a"));
    w.navigator->pushRoute(page("b"), RouteOptions::overlay());
    w.navigator->popToFirst();
    QCOMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.topContent()->objectName(), QStringLiteral("home"));
    QVERIFY(w.topContent()->isVisible());
}

void NavigatorTest::barrierTap_data() {
    QTest::addColumn<bool>("dismissible");
    QTest::addColumn<bool>("onDialog");
    QTest::addColumn<bool>("closes");
    QTest::newRow("dismissible, outside") << true << false << true;
    QTest::newRow("dismissible, on the dialog") << true << true << false;
    QTest::newRow("not dismissible, outside") << false << false << false;
    QTest::newRow("not dismissible, on the dialog") << false << true << false;
}

void NavigatorTest::barrierTap() {
    QFETCH(bool, dismissible);
    QFETCH(bool, onDialog);
    QFETCH(bool, closes);
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    auto* dialog = new QLabel(QStringLiteral("متن"));
    dialog->setFixedSize(300, 200);
    auto answer = w.navigator->push<int>(dialog, {RouteKind::dialog, true, dismissible, {}});
    Route* route = w.navigator->top();
    const QRect box = route->contentRect();
    QVERIFY(box.width() == 300 && box.center().x() > 500);
    // A tap on the dialog's label falls through to the route: it must not count as a barrier tap.
    const QPoint at = onDialog ? box.center() : QPoint(5, 5);
    QTest::mouseClick(onDialog ? static_cast<QWidget*>(dialog) : route, Qt::LeftButton, {},
                      onDialog ? dialog->rect().center() : at);
    QCOMPARE(w.navigator->depth(), closes ? 1 : 2);
    if (closes)
        QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
}

void NavigatorTest::escapeClosesOnlyDismissibleDialogs_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("dismissible");
    QTest::addColumn<int>("depthAfter");
    QTest::newRow("dismissible dialog") << int(RouteKind::dialog) << true << 1;
    QTest::newRow("non-dismissible dialog") << int(RouteKind::dialog) << false << 2;
    QTest::newRow("page") << int(RouteKind::page) << true << 2;
}

void NavigatorTest::escapeClosesOnlyDismissibleDialogs() {
    QFETCH(int, kind);
    QFETCH(bool, dismissible);
    QFETCH(int, depthAfter);
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    w.navigator->pushRoute(page("top"), {RouteKind(kind), false, dismissible, {}});
    QTest::keyClick(w.topContent(), Qt::Key_Escape);
    QCOMPARE(w.navigator->depth(), depthAfter);
}

void NavigatorTest::backGoesThroughTheGuards() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    auto* form = new RefusingPage;
    w.navigator->pushRoute(form);
    QVERIFY(!maybeCloseCurrentRoute(form));
    QCOMPARE(w.navigator->depth(), 2);
    w.navigator->top()->setLeaveGuard([] { return false; });
    form->allow = true;
    QVERIFY(!w.navigator->maybePop());
    w.navigator->top()->setLeaveGuard({});
    QVERIFY(maybeCloseCurrentRoute(form));
    QCOMPARE(w.navigator->depth(), 1);
}

void NavigatorTest::pageClosedWhileItsLoadIsInFlight() {
    KitWindow w;
    w.navigator->pushRoute(page("home"));
    Pending<QString> source;
    int skipped = 0;
    auto* loading = new LoadingPage(&source);
    loading->skipped = &skipped;
    QPointer<QLabel> alive(loading);
    w.navigator->pushRoute(loading);
    auto load = loading->load();
    QVERIFY(source.isAwaited());
    w.navigator->pop();
    KitWindow::settle();
    QVERIFY(!alive); // deleted while its load waits
    source.resolve(QStringLiteral("late"));
    test::runTask(std::move(load));
    QCOMPARE(skipped, 1);
}

void NavigatorTest::guardedAwaitPassesFailuresOfMountedWidgets() {
    KitWindow w;
    auto* shown = page("shown");
    w.navigator->pushRoute(shown);
    Pending<int> failing;
    auto call = failing.wait();
    auto guardedCall = guarded(shown, std::move(call));
    failing.reject(ApiException(500, QStringLiteral("خطا")));
    QVERIFY_THROWS_EXCEPTION(ApiException, test::runTask(std::move(guardedCall)));

    auto* gone = page("gone");
    w.navigator->pushRoute(gone);
    Pending<int> late;
    auto lateCall = late.wait();
    auto guardedLate = guarded(gone, std::move(lateCall));
    w.navigator->pop();
    late.reject(ApiException(500, QStringLiteral("خطا")));
    QCOMPARE(test::runTask(std::move(guardedLate)), std::nullopt);
}

// Whatever ends the task of a widget that has gone, the guarded await returns empty without throwing; only a
// failure that is not an ApiException reaches the crash reporter.
void NavigatorTest::guardedAwaitOfAGoneWidget_data() {
    QTest::addColumn<int>("ending"); // 0: value, 1: ApiException, 2: other failure
    QTest::addColumn<int>("reports");
    QTest::newRow("value") << 0 << 0;
    QTest::newRow("api failure") << 1 << 0;
    QTest::newRow("other failure") << 2 << 1;
}

void NavigatorTest::guardedAwaitOfAGoneWidget() {
    QFETCH(int, ending);
    QFETCH(int, reports);
    KitWindow w;
    auto reporter = std::make_shared<RecordingCrashReporter>();
    DiContainer::instance().registerSingleton<CrashReporter>([reporter](DiContainer&) { return reporter; });
    w.navigator->pushRoute(page("home"));
    auto* gone = page("gone");
    w.navigator->pushRoute(gone);
    Pending<int> late;
    auto lateCall = late.wait();
    auto guardedLate = guarded(gone, std::move(lateCall));
    w.navigator->pop();
    KitWindow::settle();
    if (ending == 0)
        late.resolve(1);
    else if (ending == 1)
        late.reject(ApiException(500, QStringLiteral("خطا")));
    else
        late.reject(std::logic_error("broken"));
    QCOMPARE(test::runTask(std::move(guardedLate)), std::nullopt);
    QVERIFY(test::spinUntil([&] { return reporter->reports.size() == reports; }));
    KitWindow::settle();
    QCOMPARE(reporter->reports.size(), reports);
}

// A route's empty result (dismissed) and a gone widget both read as empty; a value passes while mounted.
void NavigatorTest::guardedRouteFlattensOnlyRoutes() {
    KitWindow w;
    auto* home = page("home");
    w.navigator->pushRoute(home);
    auto first = w.navigator->push<int>(page("dialog"));
    auto guardedFirst = guardedRoute(home, std::move(first));
    w.navigator->pop(std::any(7));
    QCOMPARE(test::runTask(std::move(guardedFirst)), std::optional<int>(7));
    auto second = w.navigator->push<int>(page("dialog"));
    auto guardedSecond = guardedRoute(home, std::move(second));
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(guardedSecond)), std::nullopt);
    auto* under = page("under");
    w.navigator->pushRoute(under);
    auto third = w.navigator->push<int>(page("dialog"));
    auto guardedThird = guardedRoute(under, std::move(third));
    w.navigator->replaceAll(page("other"));
    QCOMPARE(test::runTask(std::move(guardedThird)), std::nullopt);
}

void NavigatorTest::onOpenedRunsOnceAfterOpening() {
    KitWindow w;
    theme::motion::setAnimationScale(1);
    int opened = 0;
    w.navigator->pushRoute(page("dialog"), {RouteKind::dialog, true, true, [&] { ++opened; }});
    QCOMPARE(opened, 0);
    QVERIFY(QTest::qWaitFor([&] { return opened == 1; }, 2000));
    QTest::qWait(50);
    QCOMPARE(opened, 1);
    theme::motion::setAnimationScale(0);
}

void NavigatorTest::tabStaysInsideTheTopRoute() {
    KitWindow w;
    auto* home = new QWidget;
    auto* under = new QLineEdit(home);
    w.navigator->pushRoute(home);
    auto* dialog = new QWidget;
    dialog->setFixedSize(300, 120);
    auto* first = new QLineEdit(dialog);
    auto* second = new QLineEdit(dialog);
    second->move(0, 60);
    w.navigator->pushRoute(dialog, RouteOptions::overlay());
    QApplication::setActiveWindow(w.window.get());
    first->setFocus();
    QVERIFY(first->hasFocus());
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!under->hasFocus());
    }
    QVERIFY(second->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(first->hasFocus());
}

QTEST_MAIN(NavigatorTest)
#include "tst_navigator.moc"

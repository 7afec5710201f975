/*
 * Drives a Navigator inside a KitWindow and checks its stack of routes: what a pushed route
 * returns, when it is unmounted and deleted, and how back input, leave guards and focus treat the
 * top route. A typed push hands back a task, which the tests hold while they close the route and
 * then finish with runTask. Another group covers guarded and guardedRoute, which tie an await to a
 * widget. There a Pending stands for the slow operation, so that the test decides whether it ends
 * before or after the widget goes away.
 */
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

// The object name lets a test tell which page is on top through topContent. The caller does not
// delete the page: once pushed, it goes away with its route.
QWidget* labelPage(const QString& name) {
    auto* w = new QLabel(name);
    w->setObjectName(name);
    return w;
}

// A labelPage that loads a text and shows it, the way every screen's load goes.
class LoadingPage : public QLabel {
public:
    // The source is borrowed, so it must outlive the load that waits on it.
    explicit LoadingPage(Pending<QString>* source) : source_(source) {}
    QCoro::Task<void> load() {
        int* skippedCount = skipped; // `this` may be gone after the await
        auto fetching = source_->wait();
        // guarded turns the result into an optional that is empty when this widget has gone by the
        // time the fetch ends. The empty branch therefore uses only the local pointer, and setText
        // is reached only with a text in hand. The counter must be set before load is called,
        // because the pointer is copied at the start.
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

// Refuses to be left until allow is set. This is the guard a page carries itself, as opposed to
// the function a test installs on the route with setLeaveGuard.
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
    void systemBack_data();
    void systemBack();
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
    w.navigator->pushRoute(labelPage("home"));
    auto opened = w.navigator->push<int>(labelPage("form"));
    // The depth is already 2 although nothing has awaited the task: push opens the route at once,
    // and the task only delivers the result.
    QCOMPARE(w.navigator->depth(), 2);
    closeCurrentRouteWith(w.topContent(), 42);
    QCOMPARE(test::runTask(std::move(opened)), std::optional<int>(42));
    QCOMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.topContent()->objectName(), QStringLiteral("home"));
}

void NavigatorTest::resultOfAnotherTypeIsEmpty() {
    KitWindow w;
    auto opened = w.navigator->push<int>(labelPage("form"));
    // A result of the wrong type ends the waiting task as if the route had been dismissed, and
    // does not throw.
    w.navigator->pop(QStringLiteral("not an int"));
    QCOMPARE(test::runTask(std::move(opened)), std::nullopt);
}

void NavigatorTest::routeUnmountedAtOnceAndDeletedLater() {
    KitWindow w;
    w.navigator->pushRoute(labelPage("home"));
    QWidget* content = labelPage("dialog");
    QPointer<Route> route = w.navigator->pushRoute(content, RouteOptions::overlay());
    // A child of the content, not the content itself, so isMounted has to find the route through
    // the widget's parents.
    QPointer<QWidget> child = new QLabel(content);
    QVERIFY(isMounted(child));
    bool leftSent = false;
    // Records the route's state at the moment the signal arrives, which fixes the order: the route
    // is unmounted first, and left is sent after that.
    connect(route, &Route::left, this, [&] { leftSent = !route->isMounted(); });
    w.navigator->pop();
    QVERIFY(leftSent);
    // The route object survives pop itself and is deleted once the event loop runs, so code still
    // on the stack during the pop does not lose it.
    QVERIFY(route);
    QVERIFY(!isMounted(child)); // cleared in the same call, before the event loop runs
    KitWindow::settle();
    QVERIFY(!route);
    QVERIFY(!child);
    QCOMPARE(w.navigator->findChildren<Route*>().size(), 1);
}

void NavigatorTest::replaceAllEmptiesEveryWaitingRoute() {
    KitWindow w;
    w.navigator->pushRoute(labelPage("home"));
    auto form = w.navigator->push<int>(labelPage("form"));
    auto dialog = w.navigator->push<int>(labelPage("dialog"), RouteOptions::overlay());
    // The two pushes are still waiting when their routes are removed. Each task must end empty,
    // since a task that never finished would leave its caller suspended.
    w.navigator->replaceAll(labelPage("signIn"));
    QCOMPARE(test::runTask(std::move(dialog)), std::nullopt);
    QCOMPARE(test::runTask(std::move(form)), std::nullopt);
    KitWindow::settle();
    QCOMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.navigator->findChildren<Route*>().size(), 1);
    QCOMPARE(w.topContent()->objectName(), QStringLiteral("signIn"));
}

void NavigatorTest::popToFirstKeepsTheFirst() {
    KitWindow w;
    w.navigator->pushRoute(labelPage("home"));
    w.navigator->pushRoute(labelPage("a"));
    w.navigator->pushRoute(labelPage("b"), RouteOptions::overlay());
    w.navigator->popToFirst();
    QCOMPARE(w.navigator->depth(), 1);
    QCOMPARE(w.topContent()->objectName(), QStringLiteral("home"));
    // The first page was covered by another page, so being on top of the stack is not enough: it
    // has to be shown again.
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
    w.navigator->pushRoute(labelPage("home"));
    auto* dialog = new QLabel(QStringLiteral("متن"));
    dialog->setFixedSize(300, 200);
    // The dialog sits above home, so the depth is 2 before the tap, and dismissible alone decides
    // whether a tap outside brings it to 1.
    auto answer = w.navigator->push<int>(dialog, {RouteKind::dialog, true, dismissible, {}});
    Route* route = w.navigator->top();
    const QRect box = route->contentRect();
    // Confirms that the dialog has its fixed size and lies well away from the left edge, so that
    // the point (5, 5) used below is outside it.
    QVERIFY(box.width() == 300 && box.center().x() > 500);
    // A tap on the dialog's label falls through to the route: it must not count as a barrier tap.
    const QPoint at = onDialog ? box.center() : QPoint(5, 5);
    // mouseClick takes coordinates local to the widget it is given, hence the label's own centre
    // for a tap on the dialog and a point in the route for a tap outside.
    QTest::mouseClick(onDialog ? static_cast<QWidget*>(dialog) : route, Qt::LeftButton, {},
                      onDialog ? dialog->rect().center() : at);
    QCOMPARE(w.navigator->depth(), closes ? 1 : 2);
    if (closes)
        QCOMPARE(test::runTask(std::move(answer)), std::nullopt);
}

// Escape, Alt+Left, the Back key and the mouse's back button, sent to a focused field of the top route or,
// with nothing focused, to the window: a dismissible dialog closes, a labelPage goes back through its guards,
// and the first labelPage only runs its back rule.
void NavigatorTest::systemBack_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("depthAfter");
    QTest::addColumn<int>("guardRuns");
    // Four inputs, with and without focus, over five kinds of top route make 40 cases. The guard
    // counts hold a rule: both dialogs expect 0 runs although a guard is installed on them too,
    // while each page expects exactly 1.
    for (const char* input : {"escape", "alt+left", "back key", "mouse back"})
        for (bool focused : {true, false}) {
            const char* where = focused ? "field focused" : "nothing focused";
            QTest::addRow("%s, %s, dismissible dialog", input, where)
                << input << focused << "dialog" << 1 << 0;
            QTest::addRow("%s, %s, busy dialog", input, where) << input << focused << "busy dialog" << 2 << 0;
            QTest::addRow("%s, %s, page", input, where) << input << focused << "page" << 1 << 1;
            QTest::addRow("%s, %s, refusing page", input, where) << input << focused << "refusing" << 2 << 1;
            // The depth is 1 before and after: the guard runs and agrees, yet the only route
            // stays. For the plain page above, 1 means that it closed and left home.
            QTest::addRow("%s, %s, first page", input, where) << input << focused << "first" << 1 << 1;
        }
}

void NavigatorTest::systemBack() {
    QFETCH(QString, input);
    QFETCH(bool, focused);
    QFETCH(QString, top);
    QFETCH(int, depthAfter);
    QFETCH(int, guardRuns);
    KitWindow w;
    // A widget only reports hasFocus in the active window, so the window is activated before focus
    // is set.
    QApplication::setActiveWindow(w.window.get());
    int runs = 0;
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    if (top != QLatin1String("first"))
        w.navigator->pushRoute(labelPage("home"));
    // Matches "busy dialog" as well; the two dialogs differ only in the dismissible flag passed
    // below.
    const bool dialog = top.endsWith(QLatin1String("dialog"));
    Route* route = w.navigator->pushRoute(
        content,
        {dialog ? RouteKind::dialog : RouteKind::page, false, top != QLatin1String("busy dialog"), {}});
    // Counts every time it is asked, so the test can tell a route that stayed because its guard
    // refused from one whose guard was not consulted.
    route->setLeaveGuard([&runs, top] {
        ++runs;
        return top != QLatin1String("refusing");
    });
    KitWindow::settle();
    if (focused) {
        field->setFocus();
        QVERIFY(field->hasFocus());
    } else {
        // Opening the route may have given focus to some widget, so whichever has it is cleared;
        // otherwise this case would repeat the focused one.
        QApplication::focusWidget() ? QApplication::focusWidget()->clearFocus() : void();
        QVERIFY(!QApplication::focusWidget());
    }
    // Used for the keys. The mouse button goes to the page's content instead of the window when
    // nothing is focused.
    QWidget* target = focused ? static_cast<QWidget*>(field) : w.window.get();
    if (input == QLatin1String("escape"))
        QTest::keyClick(target, Qt::Key_Escape);
    else if (input == QLatin1String("alt+left"))
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    else if (input == QLatin1String("back key"))
        QTest::keyClick(target, Qt::Key_Back);
    else
        QTest::mouseClick(focused ? static_cast<QWidget*>(field) : content, Qt::BackButton);
    QCOMPARE(w.navigator->depth(), depthAfter);
    QCOMPARE(runs, guardRuns);
}

void NavigatorTest::backGoesThroughTheGuards() {
    KitWindow w;
    w.navigator->pushRoute(labelPage("home"));
    auto* form = new RefusingPage;
    w.navigator->pushRoute(form);
    // Three steps show that both guards must agree. First the page itself refuses; then the page
    // allows it but the route's function refuses; and once that function is cleared, the route
    // closes.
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
    w.navigator->pushRoute(labelPage("home"));
    Pending<QString> source;
    int skipped = 0;
    auto* loading = new LoadingPage(&source);
    // Has to come before load, which runs as far as its first await within the call, as the
    // isAwaited check shows.
    loading->skipped = &skipped;
    QPointer<QLabel> alive(loading);
    w.navigator->pushRoute(loading);
    auto load = loading->load();
    QVERIFY(source.isAwaited());
    w.navigator->pop();
    KitWindow::settle();
    QVERIFY(!alive); // deleted while its load waits
    // The value arrives after the page was deleted. The load still runs to its end, but through
    // the empty branch, so the count becomes 1 and no member of the page is touched.
    source.resolve(QStringLiteral("late"));
    test::runTask(std::move(load));
    QCOMPARE(skipped, 1);
}

void NavigatorTest::guardedAwaitPassesFailuresOfMountedWidgets() {
    KitWindow w;
    auto* shown = labelPage("shown");
    w.navigator->pushRoute(shown);
    Pending<int> failing;
    auto call = failing.wait();
    auto guardedCall = guarded(shown, std::move(call));
    // The widget is still mounted, so the failure reaches the awaiting code as it would without
    // the guard.
    failing.reject(ApiException(500, QStringLiteral("خطا")));
    QVERIFY_THROWS_EXCEPTION(ApiException, test::runTask(std::move(guardedCall)));

    auto* gone = labelPage("gone");
    w.navigator->pushRoute(gone);
    Pending<int> late;
    auto lateCall = late.wait();
    auto guardedLate = guarded(gone, std::move(lateCall));
    // There is no settle here, so the await has to return empty as soon as the widget is
    // unmounted, without waiting for its deletion. The same failure that was thrown above is now
    // dropped.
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
    // The test keeps its own shared pointer to read the reports collected while the reporter is
    // installed.
    auto reporter = std::make_shared<RecordingCrashReporter>();
    const auto installedReporter = installCrashReporter(reporter);
    w.navigator->pushRoute(labelPage("home"));
    auto* gone = labelPage("gone");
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
    // Waits for a report that may arrive after the await has returned. With 0 expected this passes
    // at once, so the count is compared again after settling to catch a late or extra report.
    QVERIFY(test::spinUntil([&] { return reporter->reports.size() == reports; }));
    KitWindow::settle();
    QCOMPARE(reporter->reports.size(), reports);
}

// A route's empty result (dismissed) and a gone widget both read as empty; a value passes while mounted.
void NavigatorTest::guardedRouteFlattensOnlyRoutes() {
    KitWindow w;
    auto* home = labelPage("home");
    w.navigator->pushRoute(home);
    auto first = w.navigator->push<int>(labelPage("dialog"));
    auto guardedFirst = guardedRoute(home, std::move(first));
    // The route's own optional and the one added for the widget come out as a single level: 7
    // arrives as optional<int>(7).
    w.navigator->pop(std::any(7));
    QCOMPARE(test::runTask(std::move(guardedFirst)), std::optional<int>(7));
    auto second = w.navigator->push<int>(labelPage("dialog"));
    auto guardedSecond = guardedRoute(home, std::move(second));
    // home is still mounted here, so the empty result comes from the route being closed without a
    // value.
    w.navigator->pop();
    QCOMPARE(test::runTask(std::move(guardedSecond)), std::nullopt);
    auto* under = labelPage("under");
    w.navigator->pushRoute(under);
    auto third = w.navigator->push<int>(labelPage("dialog"));
    auto guardedThird = guardedRoute(under, std::move(third));
    // Takes away the dialog and the guarding page in one call, so both reasons for an empty result
    // apply together.
    w.navigator->replaceAll(labelPage("other"));
    QCOMPARE(test::runTask(std::move(guardedThird)), std::nullopt);
}

void NavigatorTest::onOpenedRunsOnceAfterOpening() {
    KitWindow w;
    // The opening has to take time, or the check for 0 right after the push could not tell a
    // callback run at the end from one run at once.
    theme::motion::setAnimationScale(1);
    int opened = 0;
    w.navigator->pushRoute(labelPage("dialog"), {RouteKind::dialog, true, true, [&] { ++opened; }});
    QCOMPARE(opened, 0);
    QVERIFY(QTest::qWaitFor([&] { return opened == 1; }, 2000));
    // Leaves time for a wrong second call after the first has been seen.
    QTest::qWait(50);
    QCOMPARE(opened, 1);
    // The scale is not tied to this window and would carry over into the tests that follow.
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
    // With two fields in the dialog, three tabs go from first to second, back to first and to
    // second again. The middle step is the one that could escape to the field underneath, and the
    // odd count explains why second has focus afterwards.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!under->hasFocus());
    }
    QVERIFY(second->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(first->hasFocus());
}

PELVORA_TEST(NavigatorTest)
#include "tst_navigator.moc"

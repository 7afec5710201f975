// The user home: opening the default fund, the two badges, back per tab, the tabs and their refresh.
#include "features/funds/my_funds/my_funds_screen.h"
#include "features/funds/user_home/user_home_screen.h"
#include "home_test_fixture.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/lists/chrome/count_badges.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Counts the shells pushed for the default fund.
struct ShellCounter {
    // The connection uses the navigator as its context object, so it ends when the navigator is
    // destroyed. The lambda writes to this counter through the captured pointer.
    explicit ShellCounter(Navigator* navigator) {
        // The signal carries no detail about what changed, so the whole route stack is scanned on
        // each change. A shell that stays open through several changes is found again each time,
        // and the set keeps it from being counted twice.
        QObject::connect(navigator, &Navigator::routesChanged, navigator, [this, navigator] {
            for (Route* route : navigator->routes())
                if (route->content() &&
                    route->content()->objectName() == QLatin1String("immediateFundDrawerScreen") &&
                    !seen.contains(route)) {
                    seen.insert(route);
                    ++opened;
                }
        });
    }
    // Routes are remembered by address and not dereferenced through this set, so an entry may stay
    // after its route has been popped.
    QSet<Route*> seen;
    int opened = 0;
};

// Pushes a new home and waits up to ten seconds for its funds tab to finish loading. A timeout
// only logs a warning, because QVERIFY returns without a value and cannot be used in a function
// that returns a pointer. The caller's own checks then show the failure.
UserHomeScreen* openHome(HomeFixture& f, bool openDefaultFund) {
    auto* home = new UserHomeScreen(openDefaultFund);
    f.kit.navigator->pushRoute(home);
    if (!spinUntil([home] { return !home->fundsBusy(); }, 10000))
        qWarning("the funds tab did not load");
    KitWindow::settle();
    return home;
}

// Closes a shell opened over the home, if any.
void closeShell(HomeFixture& f, UserHomeScreen* home) {
    // A shell may open slightly after the load, so it gets 300 ms to appear. The result is
    // ignored: in the rows where nothing opens, the wait simply runs out.
    spinUntil([&] { return f.kit.navigator->top()->content() != home; }, 300);
    // Popping stops as soon as the home is on top, and the depth check keeps the bottom route from
    // being popped.
    while (f.kit.navigator->depth() > 1 && f.kit.topContent() != home)
        f.kit.navigator->pop();
    KitWindow::settle();
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot with the same name plus
// "_data" exists. Each test builds its own HomeFixture, so request counts and stored values start
// afresh for every row.
class TestUserHomeScreen : public QObject {
    Q_OBJECT
private slots:
    void openDefaultFund_data();
    void openDefaultFund();
    void badges_data();
    void badges();
    void backPerTab_data();
    void backPerTab();
    void tabsKeepTheirPages();
    void hiddenPagesFollowTheFirstFrame();
    void inboxRefresh_data();
    void inboxRefresh();
    void refreshButtonHover();
};

// The expected number of opened shells does not grow with the refreshes: the default fund opens
// once at the start, and only if the home was asked to open it and one is stored.
void TestUserHomeScreen::openDefaultFund_data() {
    QTest::addColumn<bool>("openDefault");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<int>("opened");
    QTest::newRow("at start") << true << true << 0 << 1;
    QTest::newRow("at start, then a refresh") << true << true << 1 << 1;
    QTest::newRow("at start, then two refreshes") << true << true << 2 << 1;
    QTest::newRow("sent back home") << false << true << 0 << 0;
    QTest::newRow("sent back home, then a refresh") << false << true << 1 << 0;
    QTest::newRow("no default fund stored") << true << false << 0 << 0;
}

void TestUserHomeScreen::openDefaultFund() {
    QFETCH(bool, openDefault);
    QFETCH(bool, stored);
    QFETCH(int, refreshes);
    QFETCH(int, opened);
    HomeFixture f;
    f.setFunds({myFundJson(7, "هفت")});
    if (stored)
        f.storeDefaultFund(7, QStringLiteral("هفت"));
    ShellCounter shells(f.kit.navigator);
    UserHomeScreen* home = openHome(f, openDefault);
    // The home has to be uncovered before the loop, so that a shell opened by a refresh would be a
    // new route and raise the count.
    closeShell(f, home);
    for (int i = 0; i < refreshes; ++i) {
        // Kept only to compare addresses: the click must put a new funds screen in place at once,
        // before the event loop runs again.
        const MyFundsScreen* before = home->myFunds();
        home->refreshButton()->click();
        // Disabled from the start of the load until the tab shows content.
        QVERIFY(home->fundsBusy());
        QVERIFY(!home->refreshButton()->isEnabled());
        QVERIFY(home->myFunds() != before);
        QVERIFY(spinUntil([home] { return !home->fundsBusy(); }, 10000));
        QVERIFY(home->refreshButton()->isEnabled());
        closeShell(f, home);
    }
    QCOMPARE(shells.opened, opened);
    // The key ends in "null" until the first refresh and then alternates: one refresh gives
    // "myFundsScreentrue", two give "myFundsScreenfalse".
    QCOMPARE(home->pageKey(UserHomePage::myFunds),
             refreshes == 0 ? QStringLiteral("myFundsScreennull")
                            : QStringLiteral("myFundsScreen") + (refreshes % 2 ? "true" : "false"));
    // One request for the first load and one per refresh, so two refreshes make three.
    QCOMPARE(f.count("GET", "/v1/fund"), 1 + refreshes);
}

// The bell is expected whenever the unread count is above zero. The gear is expected when either
// version flag is set, so a version found earlier keeps its badge even if this run's check reports
// none.
void TestUserHomeScreen::badges_data() {
    QTest::addColumn<int>("unread");
    QTest::addColumn<bool>("newerEarlier");
    QTest::addColumn<bool>("newerNow");
    QTest::addColumn<bool>("bell");
    QTest::addColumn<bool>("gear");
    QTest::newRow("nothing") << 0 << false << false << false << false;
    QTest::newRow("one unread") << 1 << false << false << true << false;
    QTest::newRow("many unread") << 25 << false << false << true << false;
    QTest::newRow("newer version found in an earlier run") << 0 << true << false << false << true;
    QTest::newRow("newer version found now") << 3 << false << true << true << true;
}

// Builds the home directly instead of through openHome, because the settings badge must be looked
// at before the home is pushed.
void TestUserHomeScreen::badges() {
    QFETCH(int, unread);
    QFETCH(bool, newerEarlier);
    QFETCH(bool, newerNow);
    QFETCH(bool, bell);
    QFETCH(bool, gear);
    HomeFixture f;
    f.setUnread(unread);
    f.updates->newer = newerEarlier;
    f.updates->newerAfterCheck = newerNow;
    auto* home = new UserHomeScreen(false);
    // The earlier run's version shows before this run's check has completed.
    QCOMPARE(home->tabBar()->settingsBadge()->isVisibleTo(home->tabBar()), newerEarlier);
    f.kit.navigator->pushRoute(home);
    // With an unread count of 0 the next wait could succeed before anything was read, so the
    // request itself is awaited first.
    QVERIFY(spinUntil([&] { return f.count("GET", "/v1/recipient/notification/unread") == 1; }, 5000));
    QVERIFY(spinUntil([&] { return f.recipients->readUnreadSystemNotificationCount() == unread; }, 5000));
    KitWindow::settle();
    UserHomeTabBar* bar = home->tabBar();
    QCOMPARE(bar->notificationBadge()->isVisibleTo(bar), bell);
    if (bell)
        QCOMPARE(bar->notificationBadge()->count(), unread);
    QCOMPARE(bar->settingsBadge()->isVisibleTo(bar), gear);
    if (gear)
        QCOMPARE(bar->settingsBadge()->count(), 1);
    QCOMPARE(f.updates->checks, 1);
    QVERIFY(f.updates->silentChecks);
    // A count raised later (a pushed notification) follows.
    runTask(f.recipients->incrementUnreadSystemNotificationCount());
    // No wait is needed here: the badge must have followed by the time the task has run. In the
    // rows that start at 0, this also covers a hidden badge becoming visible.
    QVERIFY(bar->notificationBadge()->isVisibleTo(bar));
    QCOMPARE(bar->notificationBadge()->count(), unread + 1);
    // Placed once shown: sized to its count, over its tab's icon.
    const NotificationCountBadge* badge = bar->notificationBadge();
    QCOMPARE(badge->size(), badge->sizeHint());
    const auto* item = static_cast<const QWidget*>(badge->parent());
    // The badge's position is relative to its parent item, so this requires it to lie within the
    // left half. In an item 120 wide, its right edge must stay below 60.
    QVERIFY(badge->x() > 0 && badge->geometry().right() < item->width() / 2);
}

void TestUserHomeScreen::backPerTab_data() {
    QTest::addColumn<UserHomePage>("tab");
    QTest::addColumn<bool>("left");
    QTest::newRow("funds") << UserHomePage::myFunds << true;
    QTest::newRow("notifications") << UserHomePage::notifications << false;
    QTest::newRow("settings") << UserHomePage::settings << false;
}

// Back on the funds tab leaves the home, and maybePop returns true. On another tab the home stays,
// maybePop returns false and the funds tab is selected instead. The plain widget pushed first
// gives the home a route to go back to.
void TestUserHomeScreen::backPerTab() {
    QFETCH(UserHomePage, tab);
    QFETCH(bool, left);
    HomeFixture f;
    auto* below = new QWidget;
    below->setObjectName(QStringLiteral("below"));
    f.kit.navigator->pushRoute(below);
    UserHomeScreen* home = openHome(f, false);
    home->tabBar()->item(tab)->click();
    QCOMPARE(home->currentTab(), tab);
    QCOMPARE(f.kit.navigator->maybePop(), left);
    KitWindow::settle();
    QCOMPARE(f.kit.topContent()->objectName(),
             left ? QStringLiteral("below") : QStringLiteral("userHomeScreen"));
    if (!left) {
        QCOMPARE(home->currentTab(), UserHomePage::myFunds);
        QCOMPARE(home->pagePosition(), 0);
        QVERIFY(home->tabBar()->item(UserHomePage::myFunds)->isChecked());
        QVERIFY(!home->tabBar()->item(tab)->isChecked());
    }
}

void TestUserHomeScreen::tabsKeepTheirPages() {
    HomeFixture f;
    f.setFunds({myFundJson(7, "هفت")});
    UserHomeScreen* home = openHome(f, false);
    // Both pages are fetched before the tour of the tabs, so that the same pointers afterwards
    // prove that switching did not rebuild them.
    MyFundsScreen* funds = home->myFunds();
    QWidget* settings = home->page(UserHomePage::settings);
    const struct {
        UserHomePage page;
        const char* title;
        bool refresh;
    } tabs[] = {{UserHomePage::notifications, "اطلاعیه‌های سامانه", true},
                {UserHomePage::settings, "تنظیمات عمومی", false},
                {UserHomePage::myFunds, "صندوق‌های من", true}};
    for (const auto& t : tabs) {
        home->switchUserHomeTab(t.page);
        QCOMPARE(home->pagePosition(), static_cast<int>(t.page)); // at once, without animation
        QCOMPARE(home->titleLabel()->text(), QString::fromUtf8(t.title));
        QCOMPARE(home->refreshButton()->isVisibleTo(home), t.refresh);
    }
    QCOMPARE(home->myFunds(), funds);
    QCOMPARE(home->page(UserHomePage::settings), settings);
    QVERIFY(funds->tile(QStringLiteral("F7")));
    QCOMPARE(f.count("GET", "/v1/fund"), 1);
    QCOMPARE(userHomePageText(UserHomePage::notifications), QStringLiteral("_Page.notifications"));
}

void TestUserHomeScreen::hiddenPagesFollowTheFirstFrame() {
    HomeFixture f;
    auto* home = new UserHomeScreen(false);
    // Counts the placeholders still in the home's stack; each matching name adds 1 to the sum.
    const auto pendingPages = [](UserHomeScreen* screen) {
        const auto* stack = screen->findChild<QStackedWidget*>();
        int pending = 0;
        for (int i = 0; i < stack->count(); ++i)
            pending += stack->widget(i)->objectName() == QStringLiteral("pendingPage");
        return pending;
    };
    // Before the first frame only the funds tab is built.
    QCOMPARE(pendingPages(home), 2);
    QVERIFY(!home->findChild<QWidget*>(QStringLiteral("settingsScreen")));
    f.kit.navigator->pushRoute(home);
    // Painted, the other two follow without being asked for, and are then kept.
    QVERIFY(spinUntil([&] { return pendingPages(home) == 0; }, 5000));
    QWidget* settings = home->findChild<QWidget*>(QStringLiteral("settingsScreen"));
    QVERIFY(settings);
    home->switchUserHomeTab(UserHomePage::settings);
    // The same pointer as before the switch shows that the page built ahead is used, not replaced
    // by a new one.
    QCOMPARE(home->page(UserHomePage::settings), settings);
    QCOMPARE(home->pagePosition(), 2);

    // A tab chosen before the first frame is built at once.
    auto* early = new UserHomeScreen(false);
    early->switchUserHomeTab(UserHomePage::settings);
    QVERIFY(early->findChild<QWidget*>(QStringLiteral("settingsScreen")));
    // Choosing settings early also replaces the notifications placeholder, so none is left.
    QCOMPARE(pendingPages(early), 0);
    // This home was never pushed to a navigator, so the test deletes it itself.
    delete early;
}

void TestUserHomeScreen::inboxRefresh_data() {
    QTest::addColumn<bool>("byTab"); // the inbox's tab chosen again, else the title bar's refresh
    QTest::newRow("the refresh button") << false;
    QTest::newRow("its tab chosen again") << true;
}

// The unread count is requested three times: when the home opens, when the inbox is first chosen
// and when it is refreshed. Each step waits for its request before the next begins. The page key
// follows the reloads, ending in "true" after the first and "false" after the second.
void TestUserHomeScreen::inboxRefresh() {
    QFETCH(bool, byTab);
    HomeFixture f;
    UserHomeScreen* home = openHome(f, false);
    QVERIFY(spinUntil([&] { return f.count("GET", "/v1/recipient/notification/unread") == 1; }, 5000));
    // Nothing pushes new notifications here: coming to the inbox reads it and its count afresh.
    home->tabBar()->item(UserHomePage::notifications)->click();
    QCOMPARE(home->pageKey(UserHomePage::notifications), QStringLiteral("notificationsScreentrue"));
    QVERIFY(spinUntil([&] { return f.count("GET", "/v1/recipient/notification/unread") == 2; }, 5000));
    QWidget* inbox = home->page(UserHomePage::notifications);
    // A click on a disabled button does nothing, so the refresh button must be enabled before the
    // branch that uses it.
    QVERIFY(home->refreshButton()->isEnabled());
    // Changed only after the second request has been counted, so a badge showing 4 comes from the
    // refresh below.
    f.setUnread(4);
    if (byTab) {
        home->tabBar()->item(UserHomePage::settings)->click();
        home->tabBar()->item(UserHomePage::notifications)->click();
    } else {
        home->refreshButton()->click();
    }
    QVERIFY(home->page(UserHomePage::notifications) != inbox);
    QCOMPARE(home->pageKey(UserHomePage::notifications), QStringLiteral("notificationsScreenfalse"));
    QVERIFY(spinUntil([&] { return home->tabBar()->notificationBadge()->count() == 4; }, 5000));
    QCOMPARE(f.count("GET", "/v1/recipient/notification/unread"), 3);
    QCOMPARE(home->pagePosition(), 1);
    // The funds tab was not reloaded, and the settings tab shown on the way did not refresh anything.
    QCOMPARE(f.count("GET", "/v1/fund"), 1);
}

// Hovered, the refresh button of the blue bar lightens around its white icon; it is no white square.
void TestUserHomeScreen::refreshButtonHover() {
    HomeFixture f;
    UserHomeScreen* home = openHome(f, false);
    QApplication::setActiveWindow(f.kit.window.get());
    QToolButton* refresh = home->refreshButton();
    QTest::mouseMove(refresh, refresh->rect().center());
    KitWindow::settle();
    // Without this check, a hover that did not register would leave the button in its normal look,
    // and the pixel count would prove nothing about hovering.
    QVERIFY(refresh->underMouse());
    // The window is grabbed rather than the button alone, so the picture includes the bar behind
    // it. The button's rectangle therefore has to be in window coordinates.
    const QRect box(refresh->mapTo(f.kit.window.get(), QPoint(0, 0)), refresh->size());
    const QImage shown = f.kit.window->grab(box).toImage();
    int white = 0;
    // The loops use the image's own size, which can be larger than the button's on a scaled
    // display.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            white += c.red() > 235 && c.green() > 235 && c.blue() > 235 ? 1 : 0;
        }
    // Fewer than a quarter of the pixels may be near white, which leaves room for the icon but not
    // for a white background. For a 40 by 40 image that means at most 399 of 1600. The message
    // prints the count found.
    QVERIFY2(white * 4 < shown.width() * shown.height(), qPrintable(QString::number(white)));
}

PELVORA_TEST(TestUserHomeScreen)
#include "tst_user_home_screen.moc"

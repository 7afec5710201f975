// The user home and the funds tab against the development server, started as a child process, driven by
// clicks and typing: the demo manager sees the demo fund with its role ribbon and accepts the seeded
// invitation of the second fund; a member of the demo fund finds the second fund by its identifier and asks
// to join; a notification sent to the member shows in their inbox when its tab comes up again.
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "core/l10n/persian_text.h"
#include "features/funds/home_test_fixture.h"
#include "features/funds/my_funds/find_fund_dialog.h"
#include "features/funds/my_funds/fund_tiles.h"
#include "features/funds/my_funds/my_funds_screen.h"
#include "features/funds/user_home/user_home_screen.h"
#include "features/notifications/inbox/inbox_screen.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/lists/chrome/count_badges.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// One installation of the client, signed in through the auth API, its home's use cases (the inbox's too)
// registered in the container, and a window.
struct UserHomeDevice : DevServerDevice {
    UserHomeDevice(const DevServerFixture& server, qint64 mobile) : DevServerDevice(server, 10000) {
        signedIn = signIn(mobile).has_value();
        requests = std::make_shared<RequestApi>(client, prefs);
        recipients = std::make_shared<RecipientApi>(client, prefs);
        kit = std::make_unique<KitWindow>();
        registerHomeUseCases(funds, requests, recipients, std::make_shared<FakeUpdateChecker>());
        putService(std::make_shared<FetchInboxPageUseCase>(recipients));
        putService(std::make_shared<DeleteReceivedNotificationUseCase>(recipients));
    }
    ~UserHomeDevice() { kit.reset(); }

    // The user home as sign-in opens it, once the funds tab has shown its list and requests.
    UserHomeScreen* openHome() {
        auto* home = new UserHomeScreen(true);
        kit->navigator->replaceAll(home);
        spinUntil(
            [home] {
                MyFundsScreen* funds = home->myFunds();
                return !home->fundsBusy() && !funds->isLoadingRequests() &&
                       funds->loader()->state() == FutureLoaderBase::State::shown;
            },
            15000);
        KitWindow::settle();
        return home;
    }

    bool signedIn = false;
    std::shared_ptr<RequestApi> requests;
    std::shared_ptr<RecipientApi> recipients;
    std::unique_ptr<KitWindow> kit;
};

FundTile* fundTile(const MyFundsScreen* screen, const std::function<bool(const MyFund&)>& which) {
    for (QWidget* tile : screen->tiles())
        if (auto* f = qobject_cast<FundTile*>(tile); f && which(*f->fund()))
            return f;
    return nullptr;
}

const JoinRequestEntry* requestFor(const MyFundsScreen* screen, const QString& fundName) {
    for (const JoinRequestEntry& e : screen->joinRequests())
        if (e.item.fund && e.item.fund->name == fundName)
            return &e;
    return nullptr;
}

// The notification titles the inbox lists, newest first.
QStringList inboxTitles(const UserHomeScreen* home) {
    QStringList titles;
    if (auto* inbox = qobject_cast<InboxScreen*>(home->page(UserHomePage::notifications)))
        for (const InboxRow& item : inbox->items())
            if (item && item->notification)
                titles << item->notification->title;
    return titles;
}

} // namespace

class TestUserHomeIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;

private slots:
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.errorString())); }

    void cleanupTestCase() {
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
    }

    // The demo manager's home: the demo fund's tile with "مدیر کل", and the seeded invitation, accepted.
    void managerSeesTheDemoFundAndAcceptsTheInvitation() {
        UserHomeDevice demo(server_, demo::kManagerMobile);
        QVERIFY(demo.signedIn);
        UserHomeScreen* home = demo.openHome();
        MyFundsScreen* screen = home->myFunds();
        QCOMPARE(home->titleLabel()->text(), QStringLiteral("صندوق‌های من"));
        QVERIFY(home->refreshButton()->isEnabled());

        FundTile* demoFund =
            fundTile(screen, [](const MyFund& f) { return f.identifier == demo::kFundIdentifier; });
        QVERIFY(demoFund);
        QVERIFY(demoFund->ribbon());
        QCOMPARE(roleTitle(demoFund->fund()->member.permissions),
                 std::optional<QString>(QStringLiteral("مدیر کل")));
        QCOMPARE(demoFund->editButton()->text(), QStringLiteral("ویرایش"));
        QCOMPARE(demoFund->nameLabel()->text(), isolatedText(demoFund->fund()->name));

        const JoinRequestEntry* invitation = requestFor(screen, demo::kSecondFundName);
        QVERIFY(invitation);
        const qint64 secondFundId = invitation->item.fundID;
        auto* tile = qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R%1").arg(invitation->item.id)));
        QVERIFY(tile);
        const int fundsBefore = static_cast<int>(screen->funds().size());
        QVERIFY(clickShown(tile, QStringLiteral("تاییـد")));
        QVERIFY(spinUntil([&] { return screen->funds().size() == fundsBefore + 1; }, 10000));
        KitWindow::settle();
        QVERIFY(!requestFor(screen, demo::kSecondFundName));
        FundTile* second = fundTile(screen, [&](const MyFund& f) { return f.id == secondFundId; });
        QVERIFY(second);
        QCOMPARE(second->nameLabel()->text(), isolatedText(demo::kSecondFundName));
        QVERIFY(second->fund()->member.id > 0);
        QVERIFY(!second->ribbon()); // a plain member of the second fund

        // Refreshed from the server, the list still holds the second fund.
        QVERIFY(clickShown(home, QStringLiteral("تازه‌سازی")));
        QVERIFY(spinUntil([home] { return !home->fundsBusy(); }, 10000));
        KitWindow::settle();
        QVERIFY(fundTile(home->myFunds(), [&](const MyFund& f) { return f.id == secondFundId; }));
    }

    // A member of the demo fund finds the second fund by its identifier and asks to join.
    void memberFindsTheSecondFundAndAsksToJoin() {
        UserHomeDevice member(server_, demo::kMemberMobile);
        QVERIFY(member.signedIn);
        UserHomeScreen* home = member.openHome();
        MyFundsScreen* screen = home->myFunds();
        FundTile* demoFund =
            fundTile(screen, [](const MyFund& f) { return f.identifier == demo::kFundIdentifier; });
        QVERIFY(demoFund);
        QVERIFY(!demoFund->ribbon()); // a plain member
        QCOMPARE(demoFund->editButton()->text(), QStringLiteral("درباره"));

        QVERIFY(clickShown(screen, QStringLiteral("یافتن صندوق")));
        auto* dialog = onTop<FindFundDialog>(*member.kit);
        QVERIFY(dialog);
        QVERIFY(fillField(dialog, QStringLiteral("شناسه صندوق"), demo::kSecondFundIdentifier));
        pressKey(Qt::Key_Return);
        QVERIFY(spinUntil([&] { return dialog->foundFund() != nullptr; }, 10000));
        QCOMPARE(dialog->resultLabel()->text(), isolatedText(demo::kSecondFundName));
        QVERIFY(clickShown(member.kit->topContent(), QStringLiteral("درخواست پیوستن")));
        QVERIFY(spinUntil([&] { return requestFor(screen, demo::kSecondFundName) != nullptr; }, 10000));
        KitWindow::settle();
        const JoinRequestEntry* own = requestFor(screen, demo::kSecondFundName);
        auto* tile = qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R%1").arg(own->item.id)));
        QVERIFY(tile);
        QCOMPARE(tile->rejectButton()->text(), QStringLiteral("لغو"));
        QCOMPARE(tile->acceptButton()->text(), QStringLiteral("در انتظار پاسخ"));
        QCOMPARE(member.kit->navigator->depth(), 1);

        // The server lists the request too: a fresh home shows it.
        QVERIFY(clickShown(home, QStringLiteral("تازه‌سازی")));
        QVERIFY(
            spinUntil([home] { return !home->fundsBusy() && !home->myFunds()->isLoadingRequests(); }, 10000));
        QVERIFY(requestFor(home->myFunds(), demo::kSecondFundName));
    }

    // Nothing pushes notifications here: one sent to the member while their inbox was shown appears, with
    // the bell's count, when the inbox tab is chosen again.
    void aSentNotificationShowsWhenTheInboxComesUpAgain() {
        UserHomeDevice member(server_, demo::kMemberMobile);
        QVERIFY(member.signedIn);
        UserHomeScreen* home = member.openHome();
        QVERIFY(clickShown(home, QStringLiteral("اطلاعیه‌ها")));
        QVERIFY(spinUntil([&] { return !home->inboxBusy(); }, 10000));
        const QStringList before = inboxTitles(home);
        runTask(member.recipients->refreshUnreadSystemNotificationCount());
        const qint64 unreadBefore = member.recipients->readUnreadSystemNotificationCount();

        // The fund's manager, elsewhere, writes to every member.
        DevServerDevice manager(server_);
        QVERIFY(manager.signIn(demo::kManagerMobile));
        const std::shared_ptr<MyFund> fund = manager.fundNamed();
        QVERIFY(fund);
        NotificationApi notifications(manager.client, manager.prefs);
        FundNotificationData data;
        data.title = QStringLiteral("جلسه ماهانه");
        data.content = QStringLiteral("پنجشنبه ساعت ۱۸");
        data.priority = QStringLiteral("متوسط");
        runTask(
            notifications.createNotification(FundId(fund->id), std::make_shared<FundNotification>(data), {}));
        KitWindow::settle();
        QCOMPARE(inboxTitles(home), before); // not there until the inbox is read again

        QVERIFY(clickShown(home, QStringLiteral("صندوق‌های من")));
        QVERIFY(clickShown(home, QStringLiteral("اطلاعیه‌ها")));
        QVERIFY(spinUntil(
            [&] {
                const QStringList titles = inboxTitles(home);
                return !home->inboxBusy() && !titles.isEmpty() && titles.first() == data.title;
            },
            10000));
        QCOMPARE(inboxTitles(home).size(), before.size() + 1);
        QVERIFY(spinUntil(
            [&] { return member.recipients->readUnreadSystemNotificationCount() == unreadBefore + 1; },
            10000));
        QCOMPARE(qint64(home->tabBar()->notificationBadge()->count()), unreadBefore + 1);
    }
};

PELVORA_TEST(TestUserHomeIntegration)
#include "tst_user_home_integration.moc"

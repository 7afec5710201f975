// The fund home shell, fund settings and fund form against the development server (a child process), driven
// by clicks and typing: open the demo fund (its drawer shows the unread notification count the server
// gives), turn the installment SMS switch in its settings, retype its description in the fund form, exit.
#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "core/l10n/persian_text.h"
#include "features/funds/fund_form/fund_form_screen.h"
#include "features/funds/fund_routes.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/fund_settings/member_settings_cache.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/funds/shell/fund_home_shell.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// One long test runs against a single server process that lives as long as the class. initTestCase
// signs a device in and builds the API objects on its client, cache and preferences; the test
// wraps them in use cases, puts those in the service container and drives the real screens. What a
// screen shows or saves is then compared with what the same API objects read from the server.
// cleanupTestCase takes everything down in reverse and searches the server's log for the expected
// requests.
class TestFundShellIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    // Null when the signed-in start fails. The API objects below are built from its client, cache
    // and preferences.
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<FundApi> funds_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<NotificationApi> notifications_;

    // Needs the API objects from initTestCase, because each use case takes a shared pointer to
    // them. The container therefore shares their ownership until cleanupTestCase clears it.
    void registerUseCases() {
        putService(std::make_shared<GetFundUseCase>(funds_));
        putService(std::make_shared<SaveFundUseCase>(funds_));
        putService(std::make_shared<UploadFundLogoUseCase>(funds_));
        putService(std::make_shared<DeleteFundLogoUseCase>(funds_));
        putService(std::make_shared<GetDefaultFundUseCase>(funds_));
        putService(std::make_shared<SetDefaultFundUseCase>(funds_));
        putService(std::make_shared<GetDeferredDepositPreferenceUseCase>(funds_));
        putService(std::make_shared<SetDeferredDepositPreferenceUseCase>(funds_));
        putService(std::make_shared<SetFundVariablesUseCase>(funds_));
        putService(std::make_shared<DeleteFundUseCase>(funds_));
        putService(std::make_shared<GetMemberSettingsUseCase>(members_));
        putService(std::make_shared<SetMemberSettingsUseCase>(members_));
        putService(std::make_shared<LeaveFundUseCase>(members_, funds_));
        putService(device_->logout);
        // The explicit type argument passes the object as the MemberRepository interface instead
        // of the deduced MemberApi.
        putService<MemberRepository>(members_); // the dashboard, the shell's first page
        putService(std::make_shared<GetNotificationStatisticsUseCase>(notifications_)); // the drawer's badge
        registerFundAccountServices(
            std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs));
        registerFundRoutes(DiContainer::instance());
    }

private slots:
    void initTestCase() {
        // The check on the next line returns on null, so nothing below it dereferences a missing
        // device.
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        funds_ = device_->funds;
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        notifications_ = std::make_shared<NotificationApi>(device_->client, device_->prefs);
    }

    void openSettingsAndFormThenExit() {
        KitWindow kit;
        registerUseCases();
        // The cache is one instance for the whole process, so it is emptied before the screens
        // open and again at the end of the test.
        MemberSettingsCache::instance().clear();
        const std::shared_ptr<MyFund> fund = device_->fund;
        QVERIFY(fund);
        const qint64 fundId = fund->id;
        // A notification to every member, the manager among them: at least one unread in the fund. The fund
        // list carries no count of its own here.
        FundNotificationData note;
        note.title = QStringLiteral("یادآوری قسط");
        note.content = QStringLiteral("قسط این ماه را بپردازید.");
        note.priority = QStringLiteral("متوسط");
        runTask(
            notifications_->createNotification(FundId(fundId), std::make_shared<FundNotification>(note), {}));
        const qint64 unread =
            runTask(notifications_->fetchNotificationStatistics(FundId(fundId))).unreadCount;
        // A lower bound, since the fund may already hold unread notifications. The number read
        // here is the one the badge must show.
        QVERIFY(unread >= 1);
        // With the fund object's own count at zero and the server's at least one, a badge that
        // used the local value could not pass the comparison below.
        fund->unreadNotificationCount = 0;

        // Gives the shell a route to return to; the depth of 1 checked after the exit is this
        // label alone.
        kit.navigator->pushRoute(new QLabel(QStringLiteral("home")));
        auto* shell = new FundHomeShell(
            FundHomeShellUseCases{
                .watchClaims = WatchFundClaimsUseCase(device_->session),
                .forgetFundList = ForgetCachedFundListUseCase(device_->cache, device_->apiBase),
                .notificationStatistics = std::make_shared<GetNotificationStatisticsUseCase>(notifications_),
                .routes = makeFundRoutes()},
            fund);
        // The outcome is kept from the push so that the end of the test can check that this route
        // has finished.
        auto shellEnd = kit.navigator->pushRoute(shell)->outcome();
        // The claim is an optional that fills in later, and the next line dereferences it.
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        QCOMPARE(shell->claim()->fundId, fundId);
        // The later steps click entries in the drawer without opening it first, which relies on it
        // being fixed.
        QVERIFY(shell->isFixedDrawer());
        // The drawer holds the name in its isolated form, so the click that opens the form must
        // search for the same wrapped text.
        QCOMPARE(shell->drawer()->nameText(), isolatedText(demo::kFundName));

        // The drawer's badge on "اطلاعیه‌های صندوق": the server's unread count, read when
        // the shell opened.
        QWidget* notificationsEntry = shell->drawer()->entryWidget(
            QStringLiteral("drawerEntry:") + drawerMenuItemText(DrawerMenuItem::notifications));
        auto* badge = notificationsEntry->findChild<NotificationCountBadge*>();
        QVERIFY(badge);
        QVERIFY(
            spinUntil([&] { return badge->isVisibleTo(notificationsEntry) && badge->count() == unread; }));

        // Fund settings: turn the installment SMS switch; the server stores it.
        const bool smsBefore =
            runTask(GetMemberSettingsUseCase(members_)(FundId(fundId))).s == QLatin1String("1");
        QVERIFY(clickLabel(shell->drawer(), QStringLiteral("تنظیمات صندوق")));
        KitWindow::settle();
        auto* settings = qobject_cast<FundSettingsScreen*>(kit.topContent());
        QVERIFY(settings);
        ToggleSwitch* sms = settings->tile(FundSettingsTile::dueDateSms)->toggle();
        // The switch must be reachable before its state is compared and it is clicked.
        QVERIFY(spinUntil([&] { return reachable(sms); }, 10000));
        QCOMPARE(sms->isChecked(), smsBefore);
        clickWidget(sms);
        // Both conditions matter: the switch has flipped and is enabled again. Only then is the
        // server asked for the stored value.
        QVERIFY(spinUntil([&] { return sms->isChecked() != smsBefore && sms->isEnabled(); }, 10000));
        // The setting is text, and "1" means on. If it was "1" before, smsBefore is true and the
        // value read now must be something else.
        QCOMPARE(runTask(GetMemberSettingsUseCase(members_)(FundId(fundId))).s == QLatin1String("1"),
                 !smsBefore);
        QVERIFY(clickShown(settings, QStringLiteral("بازگشت")));
        QVERIFY(spinUntil([&] { return kit.topContent() == shell; }));

        // The fund form from the drawer's header: the description retyped; the server stores it.
        QVERIFY(clickLabel(shell->drawer(), isolatedText(demo::kFundName)));
        KitWindow::settle();
        auto* form = qobject_cast<FundFormScreen*>(kit.topContent());
        QVERIFY(form);
        QCOMPARE(form->mode(), FormMode::edit);
        // Typing waits for the load, so that the fund's stored values are in the fields before the
        // description is replaced.
        QVERIFY(spinUntil([&] { return form->isLoaded(); }, 10000));
        QCOMPARE(form->textField(FundFormLine::name)->text(), demo::kFundName);
        const QString description = QStringLiteral("شرح تازه از آزمون");
        QVERIFY(fillField(form, QStringLiteral("توضیحات"), description));
        QVERIFY(clickShown(form, QStringLiteral("ویرایش")));
        QVERIFY(spinUntil([&] { return kit.topContent() == shell; }, 10000));
        // The stored description is optional, so the expected text is wrapped to compare equal
        // types.
        QCOMPARE(runTask(GetFundUseCase(funds_)(fundId))->description, std::optional<QString>(description));
        // Saving a new description must leave the name in the shared fund object as it was.
        QCOMPARE(fund->name, demo::kFundName);

        // Exit: back to the first route.
        QVERIFY(clickLabel(shell->drawer(), QStringLiteral("خروج")));
        KitWindow::settle();
        QCOMPARE(kit.navigator->depth(), 1);
        QVERIFY(shellEnd->isDone());
        // Leaving the shell must not mark the fund as deleted.
        QVERIFY(fund->status != fundstatus::deleted);
        MemberSettingsCache::instance().clear();
    }

    void cleanupTestCase() {
        // The container goes first because its use cases share the API objects; those go before
        // the device they were built from, and the server stops last.
        DiContainer::instance().clear();
        funds_.reset();
        members_.reset();
        notifications_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        const QString log = QString::fromUtf8(exit.log);
        // The log must not contain the scheme word that precedes a token in an authorization
        // header.
        QVERIFY(!log.contains("Bearer"));
        // The space ending the second pattern keeps it apart from the first: "PUT
        // /v1/fund/7/member/settings" has a slash after the digits, so only a request to the fund
        // itself matches. Each pattern is also its own failure message.
        for (const char* call : {"PUT /v1/fund/\\d+/member/settings", "PUT /v1/fund/\\d+ "})
            QVERIFY2(QRegularExpression(QString::fromLatin1(call)).match(log).hasMatch(), call);
    }
};

PELVORA_TEST(TestFundShellIntegration)
#include "tst_fund_shell_integration.moc"

// The fund home shell, fund settings and fund form against the development server (a child process): open the
// demo fund, turn the installment SMS switch in its settings, change its description in the fund form, exit.
#include "api/account/auth_api.h"
#include "api/account/auth_use_cases.h"
#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "core/l10n/persian_text.h"
#include "features/funds/fund_form/fund_form_screen.h"
#include "features/funds/fund_routes.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/fund_settings/member_settings_cache.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/funds/shell/fund_home_shell.h"
#include "support/harness/api_client_set.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_process.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const char kCode[] = "24680";
const qint64 kDemoMobile = 989120000000;
const QString kSeededFundName = QStringLiteral("صندوق قرض‌الحسنه خانواده");

template <typename T> void put(std::shared_ptr<T> value) {
    DiContainer::instance().registerSingleton<T>([value](DiContainer&) { return value; });
}

} // namespace

class TestFundShellIntegration : public QObject {
    Q_OBJECT

    DevServerProcess server_;
    QUrl apiBase_;
    std::unique_ptr<ApiClientSet> device_;
    std::shared_ptr<FundApi> funds_;
    std::shared_ptr<MemberApi> members_;

    void registerUseCases() {
        put(std::make_shared<GetFundUseCase>(funds_));
        put(std::make_shared<SaveFundUseCase>(funds_));
        put(std::make_shared<UploadFundLogoUseCase>(funds_));
        put(std::make_shared<DeleteFundLogoUseCase>(funds_));
        put(std::make_shared<GetDefaultFundUseCase>(funds_));
        put(std::make_shared<SetDefaultFundUseCase>(funds_));
        put(std::make_shared<GetDeferredDepositPreferenceUseCase>(funds_));
        put(std::make_shared<SetDeferredDepositPreferenceUseCase>(funds_));
        put(std::make_shared<SetFundVariablesUseCase>(funds_));
        put(std::make_shared<DeleteFundUseCase>(funds_));
        put(std::make_shared<GetMemberSettingsUseCase>(members_));
        put(std::make_shared<SetMemberSettingsUseCase>(members_));
        put(std::make_shared<LeaveFundUseCase>(members_, funds_));
        put(device_->logout);
        put<MemberRepository>(members_); // the dashboard, the shell's first page
        registerFundRoutes(DiContainer::instance());
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(QStringLiteral(PELVORA_DEVSERVER_PATH), kCode),
                 qPrintable(server_.errorString()));
        apiBase_ = QUrl(QString::fromLatin1(server_.origin() + "/v1"));
        device_ = std::make_unique<ApiClientSet>(apiBase_, 10000);
        funds_ = std::make_shared<FundApi>(device_->client, device_->prefs);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        auto auth = std::make_shared<AuthApi>(device_->client, ApiUrls(apiBase_));
        QVERIFY(runTask(LoginUseCase(auth, nullptr)(SmsLoginCode{kDemoMobile, QByteArray(kCode).toLongLong()},
                                                    std::nullopt, std::nullopt)));
    }

    void openSettingsAndFormThenExit() {
        KitWindow kit;
        registerUseCases();
        MemberSettingsCache::instance().clear();
        std::shared_ptr<MyFund> fund;
        for (const auto& f : runTask(FetchMyFundsUseCase(funds_)()))
            if (f->name == kSeededFundName)
                fund = f;
        QVERIFY(fund);
        const qint64 fundId = fund->id;

        kit.navigator->pushRoute(new QLabel(QStringLiteral("home")));
        auto* shell = new FundHomeShell(WatchFundClaimsUseCase(device_->session),
                                        ForgetCachedFundListUseCase(device_->cache, apiBase_), fund);
        auto shellEnd = kit.navigator->pushRoute(shell)->outcome();
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        QCOMPARE(shell->claim()->fundId, fundId);
        QVERIFY(shell->isFixedDrawer());
        QCOMPARE(shell->drawer()->nameText(), isolatedText(kSeededFundName));

        // Fund settings: turn the installment SMS switch; the server stores it.
        const bool smsBefore =
            runTask(GetMemberSettingsUseCase(members_)(FundId(fundId))).s == QLatin1String("1");
        QTest::mouseClick(shell->drawer()->entryWidget(QStringLiteral("drawerEntry:settings")),
                          Qt::LeftButton);
        KitWindow::settle();
        auto* settings = qobject_cast<FundSettingsScreen*>(kit.topContent());
        QVERIFY(settings);
        ToggleSwitch* sms = settings->tile(FundSettingsTile::dueDateSms)->toggle();
        QVERIFY(spinUntil([&] { return sms->isEnabled(); }, 10000));
        QCOMPARE(sms->isChecked(), smsBefore);
        QTest::mouseClick(sms, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return sms->isChecked() != smsBefore && sms->isEnabled(); }, 10000));
        QCOMPARE(runTask(GetMemberSettingsUseCase(members_)(FundId(fundId))).s == QLatin1String("1"),
                 !smsBefore);
        QVERIFY(maybeCloseCurrentRoute(settings));
        KitWindow::settle();
        QCOMPARE(kit.topContent(), shell);

        // The fund form from the drawer's header: change the description; the server stores it.
        QTest::mouseClick(shell->drawer()->findChild<QLabel*>(QStringLiteral("fundName")), Qt::LeftButton);
        KitWindow::settle();
        auto* form = qobject_cast<FundFormScreen*>(kit.topContent());
        QVERIFY(form);
        QCOMPARE(form->mode(), FundFormMode::edit);
        QVERIFY(spinUntil([&] { return form->isDataReady(); }, 10000));
        QCOMPARE(form->textField(FundFormLine::name)->text(), kSeededFundName);
        const QString description = QStringLiteral("شرح تازه از آزمون");
        form->descriptionField()->setPlainText(description);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return kit.topContent() == shell; }, 10000));
        QCOMPARE(runTask(GetFundUseCase(funds_)(fundId))->description, std::optional<QString>(description));
        QCOMPARE(fund->name, kSeededFundName);

        // Exit: back to the first route.
        QTest::mouseClick(shell->drawer()->entryWidget(QStringLiteral("drawerEntry:exit")), Qt::LeftButton);
        KitWindow::settle();
        QCOMPARE(kit.navigator->depth(), 1);
        QVERIFY(shellEnd->isDone());
        QVERIFY(fund->status != fundstatus::deleted);
        MemberSettingsCache::instance().clear();
    }

    void cleanupTestCase() {
        DiContainer::instance().clear();
        funds_.reset();
        members_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        const QString log = QString::fromUtf8(exit.log);
        QVERIFY(!log.contains("Bearer"));
        for (const char* call : {"PUT /v1/fund/\\d+/member/settings", "PUT /v1/fund/\\d+ "})
            QVERIFY2(QRegularExpression(QString::fromLatin1(call)).match(log).hasMatch(), call);
    }
};

QTEST_MAIN(TestFundShellIntegration)
#include "tst_fund_shell_integration.moc"

// The dashboard against the development server (a child process), driven by clicks: signed in as the demo
// user, the demo fund's dashboard shows the member strip and the statistics cards of the member remembered
// for the fund; a tap beside the middle moves to the next member and the cards change to that member's
// figures.
#include "api/funds/fund_account_api.h"
#include "api/members/member_api.h"
#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/funds/dashboard/dashboard_member_pane.h"
#include "features/funds/dashboard/dashboard_member_strip.h"
#include "features/funds/dashboard/dashboard_member_tab.h"
#include "features/funds/dashboard/dashboard_screen.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

QString labelTexts(const QWidget* widget) {
    QStringList out;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        out.append(label->text());
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestDashboardIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<MyFund> fund_;

    // The statistics that the server gives for a member, straight through the API.
    MemberStatistics statisticsOf(qint64 memberId) {
        return runTask(members_->fetchMemberStatistics(FundId(fund_->id), memberId));
    }
    void expectCardsOf(DashboardMemberTab* tab, qint64 memberId) {
        const MemberStatistics expected = statisticsOf(memberId);
        QVERIFY(tab->statistics());
        QCOMPARE(tab->statistics()->memberID, memberId);
        QCOMPARE(tab->statistics()->depositBalance(), expected.depositBalance());
        QCOMPARE(tab->cards().size(), 7);
        QVERIFY2(labelTexts(tab->cards()[0]).contains(formatMoney(Currency::rial, expected.depositBalance())),
                 qPrintable(labelTexts(tab->cards()[0])));
        QCOMPARE(tab->coverValue(), 0.0);
    }

private slots:
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        fund_ = device_->fund;
        QVERIFY(fund_);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
    }

    void cleanupTestCase() {
        members_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void dashboardShowsRememberedMemberAndMoves() {
        // The member remembered for the fund: the fourth of the strip's order.
        QList<MemberAbstract> listed;
        runTask(members_->watchMemberAbstracts(FundId(fund_->id), [&](QList<MemberAbstract> list) {
            listed = std::move(list);
            return true;
        }));
        QVERIFY(listed.size() > 5);
        const qint64 remembered = listed[3].id;
        runTask(members_->saveLastDashboardMember(FundId(fund_->id), remembered));

        KitWindow kit;
        putService<MemberRepository>(members_);
        registerFundAccountServices(
            std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs));
        TokenFundClaim claim;
        claim.fundId = fund_->id;
        claim.memberId = fund_->member.id;
        claim.permissions = fund_->member.permissions;
        auto* screen = new DashboardScreen(DashboardUseCases::fromContainer(), claim, fund_, false, {});
        kit.navigator->pushRoute(new QLabel(QStringLiteral("home")));
        kit.navigator->pushRoute(screen);
        KitWindow::settle();

        // The demo user manages the fund: both tabs, opened on the accounts; then the members.
        QVERIFY(screen->tabRow());
        QVERIFY(screen->accountsShown());
        QVERIFY(clickShown(screen, QStringLiteral("اعضا")));
        QVERIFY(spinUntil([&] { return !screen->accountsShown() && screen->memberTab(); }));
        DashboardMemberTab* tab = screen->memberTab();
        QVERIFY(tab);
        DashboardMemberStrip* strip = tab->pane()->strip();
        QVERIFY(
            spinUntil([&] { return tab->pane()->isComplete() && tab->statistics() && !tab->isLoading(); }));
        QCOMPARE(strip->members().size(), listed.size());
        QCOMPARE(strip->middleIndex(), 3);
        QCOMPARE(tab->pane()->selectedId(), std::optional<qint64>(remembered));
        expectCardsOf(tab, remembered);
        QVERIFY(screen->printReady()->value());

        // A tap left of the middle: the next member in right to left.
        const QPoint left(static_cast<int>(strip->width() / 2.0 - strip->itemExtent()), strip->height() / 2);
        clickWidget(strip, left);
        const qint64 next = listed[4].id;
        QVERIFY(spinUntil(
            [&] { return tab->statistics() && tab->statistics()->memberID == next && !tab->isLoading(); }));
        QCOMPARE(strip->middleIndex(), 4);
        expectCardsOf(tab, next);

        // Leaving the dashboard (the back key) remembers the member now in the middle.
        pressKey(Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return kit.navigator->depth() == 1; }));
        KitWindow::settle();
        QVERIFY(spinUntil([&] {
            return members_->readLastDashboardMember(FundId(fund_->id)) == std::optional<qint64>(next);
        }));
    }
};

PELVORA_TEST(TestDashboardIntegration)
#include "tst_dashboard_integration.moc"

// The member report against the development server (a child process): a member's report shared as text, as
// an SMS link and as a picture through the share menu, offline with the cached report behind the stale
// dialog; and the printed report opened from the dashboard's member tab and saved.
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "core/base/di_container.h"
#include "core/platform/url_opener.h"
#include "features/funds/dashboard/dashboard_member_tab.h"
#include "features/funds/dashboard/dashboard_screen.h"
#include "features/funds/dashboard/member_report_entry.h"
#include "reports/member_report/member_pdf_report.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_share.h"
#include "reports/member_report/report_picture_folder.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/dialogs/menu_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestMemberReportIntegration : public QObject {
    Q_OBJECT

private:
    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<MyFund> fund_;
    QTemporaryDir data_;
    std::shared_ptr<RecordingOpener> opener_;
    QStringList suggested_;   // names offered by the save dialog
    QStringList openedFiles_; // saved reports opened with the system

    // The services the share menu and the printed report take from the container, as the program registers
    // them, with the opener and the save dialog answered by the test.
    void registerServices() {
        DiContainer& c = DiContainer::instance();
        c.registerSingleton<MemberRepository>([this](DiContainer&) { return members_; });
        registerFundAccountServices(
            std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs));
        c.registerSingleton<GetMemberReportUseCase>(
            [this](DiContainer&) { return std::make_shared<GetMemberReportUseCase>(members_); });
        c.registerSingleton<MemberReportFormatter>([](DiContainer&) {
            MemberReportFormatterDeps deps;
            deps.currency = [] { return Currency::rial; };
            return std::make_shared<MemberReportFormatter>(deps);
        });
        c.registerSingleton<UrlOpener>(
            [this](DiContainer&) -> std::shared_ptr<UrlOpener> { return opener_; });
        c.registerSingleton<ReportPictureFolder>([this](DiContainer&) {
            return std::make_shared<ReportPictureFolder>(data_.filePath("pictures"));
        });
        // The printed report as the program builds it, with the save dialog answered by the test.
        c.registerSingleton<MemberPdfReportFactory>([this](DiContainer&) {
            return std::make_shared<MemberPdfReportFactory>(
                MemberPdfReportFactory{[this](const QString& fundName, const MemberAbstract& member,
                                              const MemberStatistics& statistics) {
                    MemberPdfReportDeps deps = MemberPdfReportDeps::fromContainer();
                    ReportViewerPlatform platform = ReportViewerPlatform::system();
                    platform.chooseSavePath = [this](QWidget*,
                                                     QString name) -> QCoro::Task<std::optional<QString>> {
                        suggested_ << name;
                        co_return data_.filePath("member.pdf");
                    };
                    platform.openFile = [this](const QString& path) { openedFiles_ << path; };
                    deps.platform = platform;
                    return static_cast<QWidget*>(new MemberPdfReport(deps, fundName, member, statistics));
                }});
        });
        c.registerSingleton<MemberReportSharer>([](DiContainer&) {
            return std::make_shared<MemberReportSharer>(
                MemberReportSharer{[](QWidget* screen, MemberReportShareRequest r) {
                    return openMemberReportSheet(screen, {r.fundName, r.logo, r.permissions, r.row});
                }});
        });
    }

    // The member of the first page with the most deposits and a loan.
    MemberListItem reportedMember() {
        const MemberListPage page = runTask(FetchMemberPageUseCase(members_)(
            firstMemberCursor(MemberSortItem::membershipNumber), makeMemberFilter(false), FundId(fund_->id)));
        for (const MemberListItem& row : page.items) {
            const MemberReport report = runTask(members_->fetchMemberReport(FundId(fund_->id), row.id));
            if (report.lastDeposits.size() == 3 && !report.lastOrdinaryLoans.isEmpty() && row.user)
                return row;
        }
        return page.items.value(0);
    }

    // Opens the share menu of the row over a page of the window, through the entry the member list calls.
    void openShare(KitWindow& kit, const MemberListItem& row, std::optional<QCoro::Task<void>>& running) {
        auto* page = new QWidget;
        kit.navigator->replaceAll(page);
        MemberListItem shared = row;
        shared.fundID = 0; // the entry sets it
        running.emplace(
            openMemberReportShare(DiContainer::instance().get<MemberReportSharer>(), page, fund_->id,
                                  {fund_->name, std::nullopt, fund_->member.permissions, shared}));
        QVERIFY(spinUntil([&] { return kit.navigator->findChild<MenuDialog*>() != nullptr; }, 3000));
    }

private slots:
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        fund_ = device_->fund;
        QVERIFY(fund_);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
    }

    void init() {
        opener_ = std::make_shared<RecordingOpener>();
        device_->connectivity->setConnected(true);
        QGuiApplication::clipboard()->clear();
    }

    void cleanupTestCase() {
        members_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
    }

    void shareWays() {
        const MemberListItem row = reportedMember();
        QVERIFY(row.user);
        KitWindow kit;
        registerServices();
        const auto formatter = DiContainer::instance().get<MemberReportFormatter>();
        std::optional<QCoro::Task<void>> running;

        // As text: the full report of the server's figures.
        openShare(kit, row, running);
        kit.navigator->findChild<MenuDialog*>()->activate(1);
        QVERIFY(spinUntil([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 5000));
        const MemberReport report = runTask(members_->fetchMemberReport(FundId(fund_->id), row.id));
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text, formatter->memberReportText(fund_->name, row, report));
        QVERIFY(text.contains(QStringLiteral("سه واریز آخر سپرده")));
        QVERIFY(text.contains(QStringLiteral("آخرین وام عادی")));
        QVERIFY(spinUntil([&] { return kit.navigator->depth() == 1; }, 3000)); // the menu closed
        KitWindow::settle();

        // As SMS: the link to the member's mobile number with the short text.
        openShare(kit, row, running);
        kit.navigator->findChild<MenuDialog*>()->activate(0);
        QVERIFY(spinUntil([&] { return !opener_->opened.isEmpty(); }, 3000));
        const QString link = opener_->opened[0].toString(QUrl::FullyEncoded);
        QVERIFY(
            link.startsWith(QStringLiteral("sms:0") + QString::number(row.user->mobile).mid(2) + "?body="));
        QCOMPARE(link, memberReportSmsLink(row, formatter->memberReportShortText(fund_->name, row)));
        QVERIFY(spinUntil([&] { return kit.navigator->depth() == 1; }, 3000)); // the menu closed
        KitWindow::settle();

        // As a picture: a PNG 640 wide in the private folder, handed to the viewer.
        openShare(kit, row, running);
        kit.navigator->findChild<MenuDialog*>()->activate(2);
        QVERIFY(spinUntil([&] { return opener_->opened.size() == 2; }, 5000));
        const QUrl picture = opener_->opened[1];
        QVERIFY(picture.isLocalFile());
        QCOMPARE(QFileInfo(picture.toLocalFile()).absolutePath(),
                 QDir(data_.filePath("pictures")).absolutePath());
        QCOMPARE(QImageReader(picture.toLocalFile()).size().width(), 640);
    }

    // Offline, the cached report is offered behind the stale dialog.
    void offlineStale() {
        const MemberListItem row = reportedMember(); // caches the reports
        KitWindow kit;
        registerServices();
        device_->connectivity->setConnected(false);
        std::optional<QCoro::Task<void>> running;
        openShare(kit, row, running);
        kit.navigator->findChild<MenuDialog*>()->activate(1);
        AppDialog* stale = nullptr;
        QVERIFY(spinUntil(
            [&] {
                stale = kit.navigator->findChild<AppDialog*>(QStringLiteral("staleReportDialog"));
                return stale != nullptr;
            },
            5000));
        QVERIFY(stale->contentLabel()->text().endsWith(
            QStringLiteral("گزارش ممکن است به‌روز نباشد.")));
        stale->findChild<QPushButton*>(QStringLiteral("staleShareButton"))->click();
        QVERIFY(spinUntil([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 5000));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(fund_->name));
    }

    // The dashboard's print button opens the member's printed report, which is saved where the user chose.
    void dashboardPdf() {
        KitWindow kit;
        registerServices();
        TokenFundClaim claim;
        claim.fundId = fund_->id;
        claim.memberId = fund_->member.id;
        claim.permissions = fund_->member.permissions;
        auto* screen = new DashboardScreen(DashboardUseCases::fromContainer(), claim, fund_, false, {});
        kit.navigator->pushRoute(screen);
        screen->selectTab(false); // the dashboard opens on the accounts
        DashboardMemberTab* tab = screen->memberTab();
        QVERIFY(tab);
        QVERIFY(spinUntil(
            [&] { return tab->statistics() && !tab->isLoading() && screen->printButton()->isEnabled(); },
            10000));
        screen->printButton()->click();
        MemberPdfReport* report = nullptr;
        QVERIFY(spinUntil(
            [&] {
                report = kit.navigator->findChild<MemberPdfReport*>();
                return report != nullptr;
            },
            15000));
        QVERIFY(spinUntil([&] { return report->viewer() && !report->viewer()->busy(); }, 15000));
        QVERIFY(!report->viewer()->showsError());
        QCOMPARE(report->viewer()->pageCount(), 1);
        runTask(report->viewer()->sharePdf());
        QCOMPARE(suggested_.size(), 1);
        QVERIFY(suggested_[0].startsWith("pelvora_ozv"));
        QCOMPARE(openedFiles_, QStringList{data_.filePath("member.pdf")});
        QFile file(data_.filePath("member.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }
};

PELVORA_TEST(TestMemberReportIntegration)
#include "tst_member_report_integration.moc"

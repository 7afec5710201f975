// The member lists against the development server (a child process), through the fund home shell: every
// order paged to its end, the managers chip, a row's details with the mobile number copied, a withdrawal
// refused before the membership date and accepted after it, the member in the withdrawn list and restored,
// and a member without records deleted; the rows and totals stay right without a reload, and a reload shows
// the same.
#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/funds/fund_routes.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/lists/member_list_screen.h"
#include "features/members/lists/withdrawn_member_list_screen.h"
#include "features/members/member_texts.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/fields/wheel_number_picker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

AsyncTextButton* buttonLabelled(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<AsyncTextButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

class TestMembersScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<FundApi> funds_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<RecordingOpener> opener_;
    qint64 fundId_ = 0;

    void registerUseCases() {
        putService(std::make_shared<GetDeferredDepositPreferenceUseCase>(funds_));
        putService(std::make_shared<GetMemberSettingsUseCase>(members_));
        putService(std::make_shared<FetchMemberPageUseCase>(members_));
        putService(std::make_shared<GetMemberListStatisticsUseCase>(members_));
        putService(std::make_shared<SetMemberWithdrawalUseCase>(members_));
        putService(std::make_shared<DeleteMemberUseCase>(members_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService(std::make_shared<GetMemberSortUseCase>(members_->memberSortStore()));
        putService(std::make_shared<SetMemberSortUseCase>(members_->memberSortStore(), settings_));
        putService(std::make_shared<GetWithdrawnMemberSortUseCase>(members_->withdrawnMemberSortStore()));
        putService(
            std::make_shared<SetWithdrawnMemberSortUseCase>(members_->withdrawnMemberSortStore(), settings_));
        putService<UrlOpener>(opener_);
        putService(device_->logout);
        putService<MemberRepository>(members_);
        registerFundRoutes(DiContainer::instance());
    }

    MemberListStatistics serverStatistics(bool withdrawn) {
        return runTask(
            GetMemberListStatisticsUseCase(members_)(makeMemberFilter(withdrawn), FundId(fundId_)));
    }
    // Pages the list to its end.
    static bool pageToEnd(MemberListBase* screen) {
        return spinUntil(
            [&] {
                auto* model = screen->model();
                if (!model || model->loading())
                    return false;
                if (!model->hasNextCursor())
                    return true;
                model->fetchMore();
                return false;
            },
            30000);
    }
    static bool settled(MemberListBase* screen) {
        return spinUntil(
            [&] {
                return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
            },
            10000);
    }
    // The list and its statistics agree with the server's.
    void agreesWithServer(MemberListBase* screen, bool withdrawn) {
        const MemberListStatistics server = serverStatistics(withdrawn);
        const ListStatistics& shown = *screen->statistics()->statistics();
        QCOMPARE(shown.count, server.count);
        if (!withdrawn) {
            QCOMPARE(shown.totals[1], server.deposit);
            QCOMPARE(shown.totals[2], server.loanBalance);
        }
        QVERIFY(pageToEnd(screen));
        QCOMPARE(qint64(screen->rows().size()), server.count);
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        funds_ = device_->funds;
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        opener_ = std::make_shared<RecordingOpener>();
    }

    void memberListsThroughTheShell() {
        KitWindow kit;
        registerUseCases();
        const std::shared_ptr<MyFund> fund = device_->fundNamed();
        QVERIFY(fund);
        fundId_ = fund->id;
        // A member without records, to delete at the end.
        auto spare = std::make_shared<Member>(makeMember(
            {.fundID = fundId_, .membershipNumber = 9901, .membershipDate = JalaliDate(1401, 2, 2)}));
        MemberProfile spareProfile;
        spareProfile.firstName = QStringLiteral("آزمون");
        spareProfile.lastName = QStringLiteral("بی‌سابقه");
        runTask(SaveMemberUseCase(members_)(spare, spareProfile));

        kit.navigator->pushRoute(new QWidget);
        auto* shell = new FundHomeShell(WatchFundClaimsUseCase(device_->session),
                                        ForgetCachedFundListUseCase(device_->cache, device_->apiBase), fund);
        kit.navigator->pushRoute(shell);
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        auto* list =
            dynamic_cast<MemberListScreen*>(shell->findChild<QWidget*>(QStringLiteral("memberListScreen")));
        QVERIFY(list);
        QVERIFY(settled(list));

        // Every order, paged to its end: every member once.
        for (MemberSortItem sort : memberSortItems) {
            runGuarded(list, list->changeSort(int(sort)), QStringLiteral("sort"));
            QVERIFY(spinUntil([&] { return list->sort() == sort; }));
            KitWindow::settle();
            QVERIFY(pageToEnd(list));
            QList<qint64> ids;
            for (const MemberListItem& row : list->rows())
                ids << row.id;
            QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
            QCOMPARE(qint64(ids.size()), serverStatistics(false).count);
            if (sort == MemberSortItem::maxDeposit)
                for (qsizetype i = 1; i < list->rows().size(); ++i)
                    QVERIFY(list->rows()[i - 1].statistics->deposit >= list->rows()[i].statistics->deposit);
        }
        runGuarded(list, list->changeSort(int(MemberSortItem::lastName)), QStringLiteral("sort"));
        QVERIFY(settled(list));

        // The managers chip narrows the list and its count; off again, everyone.
        list->toggleMemberGroup(AccessLevel::readWrite, true);
        QVERIFY(settled(list));
        QVERIFY(pageToEnd(list));
        const qint64 managers = list->statistics()->statistics()->count;
        QCOMPARE(qint64(list->rows().size()), managers);
        QVERIFY(managers > 0 && managers < serverStatistics(false).count);
        list->toggleMemberGroup(AccessLevel::readWrite, false);
        QVERIFY(settled(list));
        agreesWithServer(list, false);

        // A row's details: the mobile number, whose dial falls back to copying.
        int linked = -1;
        for (int i = 0; i < list->rows().size() && linked < 0; ++i)
            if (list->rows()[i].user)
                linked = i;
        QVERIFY(linked >= 0);
        const ListRowContent content = list->model()->rowContent(linked);
        const auto mobile =
            std::find_if(content.details.begin(), content.details.end(),
                         [](const ListRowDetail& d) { return d.label == member_texts::mobile; });
        QVERIFY(mobile != content.details.end() && mobile->onTap);
        opener_->succeed = false;
        mobile->onTap();
        QCOMPARE(opener_->opened.size(), 1);
        QCOMPARE(opener_->opened[0].scheme(), QStringLiteral("tel"));
        QCOMPARE(QGuiApplication::clipboard()->text(), *mobile->value);
        QVERIFY(spinUntil([&] {
            const std::optional<Message> shown = kit.messages()->current();
            return shown && shown->text == QStringLiteral("کپی شد.");
        }));
        kit.messages()->dismissCurrent();

        // Withdrawal: a day before the membership date is refused; the day itself is taken.
        int target = -1;
        for (int i = 0; i < list->rows().size() && target < 0; ++i)
            if (!list->rows()[i].userID && list->rows()[i].id != spare->id)
                target = i;
        QVERIFY(target >= 0);
        const MemberListItem withdrawn = list->rows()[target];
        const MemberListStatistics before = serverStatistics(false);
        runGuarded(list, list->withdrawMemberFromList(target), QStringLiteral("withdraw"));
        QVERIFY(spinUntil([&] { return kit.topContent()->findChild<JalaliDatePicker*>() != nullptr; }));
        auto* picker = kit.topContent()->findChild<JalaliDatePicker*>();
        const JalaliDate dayBefore = withdrawn.membershipDate.addDays(-1);
        picker->yearWheel()->animateTo(dayBefore.year());
        picker->monthWheel()->animateTo(dayBefore.month());
        picker->dayWheel()->animateTo(dayBefore.day());
        KitWindow::settle();
        QCOMPARE(picker->chosen().withoutTime(), dayBefore.withoutTime());
        buttonLabelled(kit.topContent(), member_texts::moveAction)->click();
        QVERIFY(spinUntil([&] {
            const std::optional<Message> shown = kit.messages()->current();
            return shown && shown->text == member_texts::withdrawalBeforeMembership;
        }));
        QCOMPARE(serverStatistics(false).count, before.count);
        const JalaliDate day = withdrawn.membershipDate;
        picker->yearWheel()->animateTo(day.year());
        picker->monthWheel()->animateTo(day.month());
        picker->dayWheel()->animateTo(day.day());
        KitWindow::settle();
        buttonLabelled(kit.topContent(), member_texts::moveAction)->click();
        QVERIFY(spinUntil([&] { return list->rows().size() == int(before.count) - 1; }, 10000));
        QCOMPARE(list->statistics()->statistics()->count, before.count - 1);
        QCOMPARE(list->statistics()->statistics()->totals[1],
                 std::optional<qint64>(*before.deposit - withdrawn.statistics->deposit));
        QCOMPARE(serverStatistics(false).count, before.count - 1);
        list->reloadMemberList();
        QVERIFY(settled(list));
        agreesWithServer(list, false);

        // In the withdrawn list, then restored.
        shell->switchSection(DrawerMenuItem::withdrawnMembers);
        KitWindow::settle();
        auto* left = dynamic_cast<WithdrawnMemberListScreen*>(
            shell->findChild<QWidget*>(QStringLiteral("withdrawnMemberListScreen")));
        QVERIFY(left);
        QVERIFY(settled(left));
        QVERIFY(pageToEnd(left));
        const int at = left->indexOfRow(withdrawn.id);
        QVERIFY(at >= 0);
        const qint64 withdrawnCount = left->statistics()->statistics()->count;
        runGuarded(left, left->restoreWithdrawnMember(at), QStringLiteral("restore"));
        QVERIFY(spinUntil([&] {
            return kit.topContent()->findChild<ListActionDialog*>() ||
                   qobject_cast<ListActionDialog*>(kit.topContent());
        }));
        auto* confirm = qobject_cast<ListActionDialog*>(kit.topContent());
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QVERIFY(spinUntil([&] { return left->indexOfRow(withdrawn.id) < 0; }, 10000));
        QCOMPARE(left->statistics()->statistics()->count, withdrawnCount - 1);
        left->reloadWithdrawnMemberList();
        QVERIFY(settled(left));
        agreesWithServer(left, true);

        // Back in the members: delete the member without records.
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        list =
            dynamic_cast<MemberListScreen*>(shell->findChild<QWidget*>(QStringLiteral("memberListScreen")));
        QVERIFY(list && settled(list));
        QVERIFY(pageToEnd(list));
        QVERIFY(list->indexOfRow(withdrawn.id) >= 0);
        const int spareAt = list->indexOfRow(spare->id);
        QVERIFY(spareAt >= 0);
        const qint64 count = list->statistics()->statistics()->count;
        runGuarded(list, list->deleteMemberFromList(spareAt), QStringLiteral("delete"));
        QVERIFY(spinUntil([&] { return qobject_cast<ListActionDialog*>(kit.topContent()) != nullptr; }));
        qobject_cast<ListActionDialog*>(kit.topContent())->confirmButton()->click();
        QVERIFY(spinUntil([&] { return list->indexOfRow(spare->id) < 0; }, 10000));
        QCOMPARE(list->statistics()->statistics()->count, count - 1);
        list->reloadMemberList();
        QVERIFY(settled(list));
        agreesWithServer(list, false);
        QCOMPARE(list->indexOfRow(spare->id), -1);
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
        for (const char* call :
             {"PUT /v1/fund/\\d+/member/\\d+/withdrawal", "DELETE /v1/fund/\\d+/member/\\d+"})
            QVERIFY2(QRegularExpression(QString::fromLatin1(call)).match(log).hasMatch(), call);
    }
};

QTEST_MAIN(TestMembersScreensIntegration)
#include "tst_members_screens_integration.moc"

// The member lists against the development server (a child process), through the fund home shell: every
// order paged to its end, the managers chip, a row's details with the mobile number copied, a withdrawal from
// the row's menu refused before the membership date and accepted after it (the picker's wheels turned with
// taps), the member in the withdrawn list and restored from its menu, and a member without records deleted
// from its menu; the rows and totals stay right without a reload, and a reload shows the same.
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
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/member_list_services.h"
#include "support/harness/row_menus.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/fields/wheel_number_picker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// Runs one signed-in device through a single long scenario in the fund home shell, and after each
// change compares what the list shows with what the use cases report. initTestCase starts the
// server and builds the shared API objects. The test method registers them as services before it
// builds the shell, and cleanupTestCase releases them before it stops the server and searches its
// log. The steps depend on each other: the member withdrawn is the one later restored, and the
// spare saved at the start is the one deleted at the end.
class TestMembersScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<FundApi> funds_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<RecordingOpener> opener_;
    // Zero until the scenario takes it from the device's fund; serverStatistics reads it, so it
    // has to be set before the first comparison.
    qint64 fundId_ = 0;

    // Fills the process-wide container, so it runs after initTestCase has built the members and
    // before the shell is created.
    void registerUseCases() {
        putMemberListServices(members_, funds_, settings_);
        putService<UrlOpener>(opener_);
        putService(device_->logout);
        registerFundRoutes(DiContainer::instance());
    }

    // Asks through members_ instead of reading the screen, so a total that the list adjusted by
    // itself is compared with a separate figure.
    MemberListStatistics serverStatistics(bool withdrawn) {
        return runTask(
            GetMemberListStatisticsUseCase(members_)(makeMemberFilter(withdrawn), FundId(fundId_)));
    }
    // The list and its statistics agree with the server's.
    void agreesWithServer(MemberListBase* screen, bool withdrawn) {
        const MemberListStatistics server = serverStatistics(withdrawn);
        // The statistics are dereferenced without a check, so callers wait for listSettled first.
        const ListStatistics& shown = *screen->statistics()->statistics();
        QCOMPARE(shown.count, server.count);
        if (!withdrawn) {
            // Entry 1 of the totals is the deposit and entry 2 the loan balance; for withdrawn
            // members only the counts are compared.
            QCOMPARE(shown.totals[1], server.deposit);
            QCOMPARE(shown.totals[2], server.loanBalance);
        }
        // Until the last page is in, rows() holds only the pages fetched so far and could not
        // equal the count.
        QVERIFY(pageListToEnd(screen));
        QCOMPARE(qint64(screen->rows().size()), server.count);
    }

private slots:
    // QtTest runs this once before the test method and skips that method if a check here fails.
    // The device is checked first because the lines after it dereference it.
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        funds_ = device_->funds;
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        // Records the addresses it is asked to open, and its succeed flag lets the test choose
        // whether opening works.
        opener_ = std::make_shared<RecordingOpener>();
    }

    void memberListsThroughTheShell() {
        KitWindow kit;
        registerUseCases();
        const std::shared_ptr<MyFund> fund = device_->fund;
        QVERIFY(fund);
        fundId_ = fund->id;
        // A member without records, to delete at the end.
        auto spare = std::make_shared<Member>(makeMember(
            {.fundID = fundId_, .membershipNumber = 9901, .membershipDate = JalaliDate(1401, 2, 2)}));
        MemberProfile spareProfile;
        spareProfile.firstName = QStringLiteral("آزمون");
        spareProfile.lastName = QStringLiteral("بی‌سابقه");
        // Saved before the shell exists, so the list's first load can already include this member.
        // The same shared object is kept, because its id is read from it in later steps.
        runTask(SaveMemberUseCase(members_)(spare, spareProfile));

        kit.navigator->pushRoute(new QWidget);
        auto* shell =
            new FundHomeShell(FundHomeShellUseCases{.watchClaims = WatchFundClaimsUseCase(device_->session),
                                                    .forgetFundList = ForgetCachedFundListUseCase(
                                                        device_->cache, device_->apiBase),
                                                    .routes = makeFundRoutes()},
                              fund);
        kit.navigator->pushRoute(shell);
        // The section is switched only once the shell holds a claim, which may take up to ten
        // seconds.
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        // The object name finds the widget and the cast confirms its type; a failure of either
        // gives null, which the next check catches.
        auto* list =
            dynamic_cast<MemberListScreen*>(shell->findChild<QWidget*>(QStringLiteral("memberListScreen")));
        QVERIFY(list);
        QVERIFY(listSettled(list));

        // Every order, paged to its end: every member once.
        for (const SortChoice<MemberSortItem>& choice : MemberList::sorts) {
            const MemberSortItem sort = choice.value;
            runGuarded(list, list->changeSort(sort), QStringLiteral("sort"));
            // Paging must not begin while the list still has the previous order, or the checks
            // below would judge the wrong rows.
            QVERIFY(spinUntil([&] { return list->sort() == sort; }));
            KitWindow::settle();
            QVERIFY(pageListToEnd(list));
            QList<qint64> ids;
            for (const MemberListItem& row : list->rows())
                ids << row.id;
            // The set drops repeats: ids 5, 7, 7 give a set of 2 against a list of 3. The count
            // check below would miss a page boundary that repeats one member and skips another, as
            // the total stays the same.
            QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
            QCOMPARE(qint64(ids.size()), serverStatistics(false).count);
            // Neighbouring rows are compared, and equal deposits are allowed: 900, 500, 500 passes
            // and 500, 900 fails.
            if (sort == MemberSortItem::maxDeposit)
                for (qsizetype i = 1; i < list->rows().size(); ++i)
                    QVERIFY(list->rows()[i - 1].statistics->deposit >= list->rows()[i].statistics->deposit);
        }
        // Puts the list in a known order, whichever one the loop ended with.
        runGuarded(list, list->changeSort(MemberSortItem::lastName), QStringLiteral("sort"));
        QVERIFY(listSettled(list));

        // The managers chip narrows the list and its count; off again, everyone.
        list->toggleMemberGroup(AccessLevel::readWrite, true);
        QVERIFY(listSettled(list));
        QVERIFY(pageListToEnd(list));
        const qint64 managers = list->statistics()->statistics()->count;
        QCOMPARE(qint64(list->rows().size()), managers);
        // Both bounds are strict, so a chip that matches nobody or everybody fails: with 30
        // members, 2 managers pass, while 0 or 30 do not.
        QVERIFY(managers > 0 && managers < serverStatistics(false).count);
        list->toggleMemberGroup(AccessLevel::readWrite, false);
        QVERIFY(listSettled(list));
        // Also pages the list to its end, so the row searches below cover all the members.
        agreesWithServer(list, false);

        // A row's details: the mobile number, whose dial falls back to copying.
        int linked = -1;
        // Stops at the first row that has a user; -1 remains if there is none.
        for (int i = 0; i < list->rows().size() && linked < 0; ++i)
            if (list->rows()[i].user)
                linked = i;
        QVERIFY(linked >= 0);
        const QList<ListRowDetail> details = list->model()->rowContent(linked).builtDetails();
        const auto mobile = std::find_if(details.begin(), details.end(), [](const ListRowDetail& d) {
            return d.label == member_texts::mobile;
        });
        QVERIFY(mobile != details.end() && mobile->onTap);
        // Set before the tap, so that the dial attempt is recorded but reported as failed, and the
        // copy follows.
        opener_->succeed = false;
        mobile->onTap();
        QCOMPARE(opener_->opened.size(), 1);
        QCOMPARE(opener_->opened[0].scheme(), QStringLiteral("tel"));
        QCOMPARE(QGuiApplication::clipboard()->text(), *mobile->value);
        QVERIFY(spinUntil([&] {
            const std::optional<Message> shown = kit.messages()->current();
            return shown && shown->text == QStringLiteral("کپی شد.");
        }));
        // Clears the notice before the withdrawal step, which watches the same current message for
        // another text.
        kit.messages()->dismissCurrent();

        // Withdrawal: a day before the membership date is refused; the day itself is taken.
        int target = -1;
        // The spare is passed over because it has to stay in this list until the final deletion.
        for (int i = 0; i < list->rows().size() && target < 0; ++i)
            if (!list->rows()[i].userID && list->rows()[i].id != spare->id)
                target = i;
        QVERIFY(target >= 0);
        // A copy, since the row leaves the list while its id, membership date and deposit are
        // still needed.
        const MemberListItem withdrawn = list->rows()[target];
        const MemberListStatistics before = serverStatistics(false);
        QVERIFY(chooseRowAction(list->list()->listView(), target, member_texts::moveToWithdrawn));
        QVERIFY(spinUntil([&] { return kit.topContent()->findChild<JalaliDatePicker*>() != nullptr; }));
        auto* picker = kit.topContent()->findChild<JalaliDatePicker*>();
        // Stepping back a day can change the month and the year too, as from 1401/1/1 to
        // 1400/12/29, so all three wheels are turned.
        const JalaliDate dayBefore = withdrawn.membershipDate.addDays(-1);
        // The day comes last because the length of a month depends on the year and month already
        // chosen.
        QVERIFY(turnWheelTo(picker->yearWheel(), dayBefore.year()));
        QVERIFY(turnWheelTo(picker->monthWheel(), dayBefore.month()));
        QVERIFY(turnWheelTo(picker->dayWheel(), dayBefore.day()));
        QCOMPARE(picker->chosen().withoutTime(), dayBefore.withoutTime());
        QVERIFY(clickShown(kit.topContent(), member_texts::moveAction));
        QVERIFY(spinUntil([&] {
            const std::optional<Message> shown = kit.messages()->current();
            return shown && shown->text == member_texts::withdrawalBeforeMembership;
        }));
        // The refusal must leave the server's count as it was. The dialog stays open, so the same
        // picker is used for the second try.
        QCOMPARE(serverStatistics(false).count, before.count);
        const JalaliDate day = withdrawn.membershipDate;
        QVERIFY(turnWheelTo(picker->yearWheel(), day.year()));
        QVERIFY(turnWheelTo(picker->monthWheel(), day.month()));
        QVERIFY(turnWheelTo(picker->dayWheel(), day.day()));
        QVERIFY(clickShown(kit.topContent(), member_texts::moveAction));
        // All pages were loaded earlier, so the row count started at before.count: from 30 rows,
        // the wait ends at 29.
        QVERIFY(spinUntil([&] { return list->rows().size() == int(before.count) - 1; }, 10000));
        QCOMPARE(list->statistics()->statistics()->count, before.count - 1);
        // The total must drop by exactly the withdrawn member's deposit: 5000 less 800 leaves
        // 4200. No reload has happened yet, so this checks the list's own adjustment.
        QCOMPARE(list->statistics()->statistics()->totals[1],
                 std::optional<qint64>(*before.deposit - withdrawn.statistics->deposit));
        QCOMPARE(serverStatistics(false).count, before.count - 1);
        list->reloadMemberList();
        QVERIFY(listSettled(list));
        agreesWithServer(list, false);

        // In the withdrawn list, then restored.
        shell->switchSection(DrawerMenuItem::withdrawnMembers);
        KitWindow::settle();
        auto* left = dynamic_cast<WithdrawnMemberListScreen*>(
            shell->findChild<QWidget*>(QStringLiteral("withdrawnMemberListScreen")));
        QVERIFY(left);
        QVERIFY(listSettled(left));
        // The member may be on a later page, and indexOfRow would not find a row that is not
        // loaded.
        QVERIFY(pageListToEnd(left));
        const int at = left->indexOfRow(withdrawn.id);
        QVERIFY(at >= 0);
        const qint64 withdrawnCount = left->statistics()->statistics()->count;
        QVERIFY(chooseRowAction(left->list()->listView(), at, member_texts::restore));
        QVERIFY(spinUntil([&] {
            return kit.topContent()->findChild<ListActionDialog*>() ||
                   qobject_cast<ListActionDialog*>(kit.topContent());
        }));
        auto* confirm = qobject_cast<ListActionDialog*>(kit.topContent());
        QVERIFY(confirm);
        // Takes the caption from the button itself, so the test does not depend on its wording.
        QVERIFY(clickShown(confirm, confirm->confirmButton()->text()));
        QVERIFY(spinUntil([&] { return left->indexOfRow(withdrawn.id) < 0; }, 10000));
        QCOMPARE(left->statistics()->statistics()->count, withdrawnCount - 1);
        left->reloadWithdrawnMemberList();
        QVERIFY(listSettled(left));
        agreesWithServer(left, true);

        // Back in the members: delete the member without records.
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        // Looked up again instead of relying on the pointer from before the section changes.
        list =
            dynamic_cast<MemberListScreen*>(shell->findChild<QWidget*>(QStringLiteral("memberListScreen")));
        QVERIFY(list && listSettled(list));
        QVERIFY(pageListToEnd(list));
        // The restored member has to be back here, not merely gone from the withdrawn list.
        QVERIFY(list->indexOfRow(withdrawn.id) >= 0);
        const int spareAt = list->indexOfRow(spare->id);
        QVERIFY(spareAt >= 0);
        const qint64 count = list->statistics()->statistics()->count;
        QVERIFY(chooseRowAction(list->list()->listView(), spareAt, kit_texts::remove));
        // The menu action and the dialog's button share one text, so the dialog must be on top
        // before that text is clicked again.
        QVERIFY(spinUntil([&] { return qobject_cast<ListActionDialog*>(kit.topContent()) != nullptr; }));
        QVERIFY(clickShown(kit.topContent(), kit_texts::remove));
        QVERIFY(spinUntil([&] { return list->indexOfRow(spare->id) < 0; }, 10000));
        QCOMPARE(list->statistics()->statistics()->count, count - 1);
        list->reloadMemberList();
        QVERIFY(listSettled(list));
        agreesWithServer(list, false);
        QCOMPARE(list->indexOfRow(spare->id), -1);
    }

    // The container is cleared first because it holds references to the services. The device goes
    // before the server stops, so it does not outlive the process it talks to.
    void cleanupTestCase() {
        DiContainer::instance().clear();
        funds_.reset();
        members_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        const QString log = QString::fromUtf8(exit.log);
        // The patterns may match anywhere in the log, with digits for the ids, as in "DELETE
        // /v1/fund/3/member/41". A pattern that is not found becomes the failure message.
        for (const char* call :
             {"PUT /v1/fund/\\d+/member/\\d+/withdrawal", "DELETE /v1/fund/\\d+/member/\\d+"})
            QVERIFY2(QRegularExpression(QString::fromLatin1(call)).match(log).hasMatch(), call);
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it.
PELVORA_TEST(TestMembersScreensIntegration)
#include "tst_members_screens_integration.moc"

// The member lists over the shared fake repository: the layout by width and access, the identities each
// action renews, the profile-access question, withdrawal, restore and delete with their dialogs and the
// statistics following them, and each awaited action with the screen gone while it waits.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/lists/member_list_screen.h"
#include "features/members/lists/withdrawn_member_list_screen.h"
#include "features/members/member_texts.h"
#include "support/fakes/fake_fund_repository.h"
#include "support/fakes/fake_member_repository.h"
#include "support/fakes/recording_list_exporters.h"
#include "support/fakes/test_clock.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/json_text.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/run_task.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/screen_metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/chrome/popup_menu_entries.h"

#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Like a stored member of the shared fund. The withdrawal date is what puts a row in the withdrawn
// list instead of the active one; the joining day lies before it, so the fixture respects the date
// rule.
MemberListItem memberRow(qint64 id, qint64 deposit, qint64 loan, bool withdrawn = false) {
    MemberListItem row;
    row.id = id;
    row.fundID = kFundId;
    row.membershipNumber = 100 + id;
    row.membershipDate = JalaliDate(1400, 1, 1);
    if (withdrawn)
        row.withdrawalDate = JalaliDate(1402, 1, 1);
    row.statistics = MemberRowStatistics{deposit, std::nullopt, loan, 0};
    MemberProfile profile;
    profile.firstName = QStringLiteral("مریم");
    profile.lastName = QStringLiteral("کاظمی %1").arg(id);
    row.profile = profile;
    return row;
}

// Only the members level is set; the other levels keep their defaults, so what these tests see
// depends on this one.
FundPermissions membersAccess(AccessLevel level) {
    FundPermissions p;
    p.members = level;
    return makeFundPermissions(false, p);
}

// Chooses the entry of the list's export menu.
void chooseExport(FundListScreenBase* screen, ExportType type) {
    // Finds the entry by its visible text, as the menu gives no other handle here. If no text
    // matches nothing is triggered, and the test fails later on its missing call or page.
    for (QAction* action : screen->appBar()->exportMenu()->actions())
        if (action->text() == exportTypeLabel(type))
            action->trigger();
}

// Reduces rows to ids, which is enough to compare both content and order.
QList<qint64> idsOf(const QList<MemberListItem>& rows) {
    QList<qint64> ids;
    for (const MemberListItem& r : rows)
        ids << r.id;
    return ids;
}

} // namespace

// What a member list waits for when the screen goes.
enum class Waiting { withdrawal, deletion, restore };
// The enum is a data column of the lifetime test, so it needs a metatype and stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Waiting)

class MemberListScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The fakes are held here and shared with the use cases, so a test can prepare answers before
    // opening a screen and read the recorded calls afterwards.
    std::shared_ptr<FakeMemberRepository> members_;
    std::shared_ptr<FakeFundRepository> funds_;
    std::shared_ptr<MemoryPreferences> prefs_;
    std::shared_ptr<SettingsStore> settings_;
    // Filled by the callback in request(): the member's id and the section asked for.
    QList<std::pair<qint64, DrawerMenuItem>> openedSections_;
    std::shared_ptr<ListExporters> exporters_; // none: no export registered

    // Makes the use cases that both lists need, each time anew over the same fakes, so two screens
    // opened in one test see the same data and settings.
    MemberListServices shared() {
        return {FetchMemberPageUseCase(members_),     GetMemberListStatisticsUseCase(members_),
                SetMemberWithdrawalUseCase(members_), DeleteMemberUseCase(members_),
                GetCurrencyUseCase(settings_),        MemberPickerUseCases::over(members_)};
    }
    // Imitates what the shell hands to a section: who is asking, in which fund, and how to open
    // another section. The signed-in member is 1. The callback captures this test object and only
    // records, so no other screen is opened.
    SectionPageRequest request(const FundPermissions& p, DrawerMenuItem section) {
        SectionPageRequest r;
        r.section = section;
        r.claim = TokenFundClaim{kFundId, QString(), 1, p};
        r.fund = std::make_shared<MyFund>();
        r.fund->name = QStringLiteral("صندوق خانواده");
        r.openSectionForMember = [this](const MemberListItem& m, DrawerMenuItem s) {
            openedSections_ << std::pair{m.id, s};
        };
        return r;
    }
    MemberListScreen* open(const FundPermissions& p, int width = 1280) {
        // The window gets its width before the screen exists, so the screen's first layout is
        // already the one under test.
        kit_->window->resize(width, 800);
        MemberListUseCases useCases{shared(), GetMemberSortUseCase(members_->memberSortStore()),
                                    SetMemberSortUseCase(members_->memberSortStore(), settings_),
                                    GetDeferredDepositPreferenceUseCase(funds_)};
        // Exporting is left out unless exporters_ is set, so a test that wants it must fill
        // exporters_ before calling open().
        if (exporters_)
            useCases.exporting =
                listExportServices(exporters_, GetMemberColumnsUseCase(members_->memberColumnsStore()),
                                   SetMemberColumnsUseCase(members_->memberColumnsStore()));
        auto* screen = new MemberListScreen(useCases, request(p, DrawerMenuItem::members));
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The withdrawn list has its own sort and column stores. Passing the active list's stores here
    // would let one list's choice leak into the other.
    WithdrawnMemberListScreen* openWithdrawn(const FundPermissions& p) {
        WithdrawnMemberListUseCases useCases{
            shared(), GetWithdrawnMemberSortUseCase(members_->withdrawnMemberSortStore()),
            SetWithdrawnMemberSortUseCase(members_->withdrawnMemberSortStore(), settings_)};
        if (exporters_)
            useCases.exporting = listExportServices(
                exporters_, GetWithdrawnMemberColumnsUseCase(members_->withdrawnMemberColumnsStore()),
                SetWithdrawnMemberColumnsUseCase(members_->withdrawnMemberColumnsStore()));
        auto* screen = new WithdrawnMemberListScreen(useCases, request(p, DrawerMenuItem::withdrawnMembers));
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    static bool loaded(MemberListBase* screen) {
        // The model is tested first because it may not exist yet. Rows and statistics arrive by
        // separate requests, so both are awaited; a test that makes the statistics fail has to
        // wait for errorText instead.
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no recorded call, setting
    // or opened section carries over.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        members_ = std::make_shared<FakeMemberRepository>();
        funds_ = std::make_shared<FakeFundRepository>();
        prefs_ = std::make_shared<MemoryPreferences>();
        settings_ = std::make_shared<PrefsSettingsStore>(prefs_);
        openedSections_.clear();
        // Back to no exporters, the state exportNotRegistered relies on.
        exporters_.reset();
        // Three active members and one withdrawn. The active deposits add up to 1200 and the loans
        // to 100; later tests subtract from these sums.
        members_->members = {memberRow(1, 500, 0), memberRow(2, 400, 100), memberRow(3, 300, 0),
                             memberRow(9, 900, 0, true)};
    }
    void cleanup() {
        // The window goes first, and the screens in it, while the repository they use still
        // exists.
        kit_.reset();
        members_.reset();
    }

    // The overdue-deposit badge counts the months up to the clock's local day, read again when the day may
    // have changed: before, just before and after a month's first midnight, and with the clock set back.
    void overdueCountFollowsTheClock() {
        TestClock clock;
        // The start of the month is taken at local midnight and converted to UTC for the clock, so
        // the test holds in whatever time zone it runs.
        const QDateTime monthStarts = localFromJalali(JalaliDate(1403, 2, 1)).toUTC();
        clock.set(monthStarts.addDays(-2));
        MemberListItem row = memberRow(1, 500, 0);
        // Paid up to month 12 of 1402. With the current month included, month 1 of 1403 is the
        // first one overdue.
        row.statistics->lastDepositForDateTo = JalaliDate(1402, 12, 1);
        members_->members = {row};
        // Set before the screen opens, because the screen reads the fund's preference while
        // loading.
        funds_->deferred.insert(kFundId, DeferredDepositPreference::includeCurrentMonth);
        MemberListScreen* screen = open(membersAccess(AccessLevel::read));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Asks the model for the row's content on each call, so the count must be worked out at
        // that moment and not kept from loading time. No pill reads as an empty text.
        const auto badge = [&] {
            const QList<RowPill> pills = screen->model()->rowContent(0).cells[1].pills;
            return pills.isEmpty() ? QString() : pills[0].text;
        };
        QCOMPARE(badge(), QStringLiteral("1"));
        // Each offset counts from the month's start, not from the previous step. Half an hour
        // before it only month 1 is overdue, so 1; a minute after, months 1 and 2, so 2. Forty
        // days on it is month 3, so 3. The steps backwards must lower the count again, so a
        // highest value ever seen may not be kept.
        for (const auto& [secs, count] : {std::pair{-30 * 60, "1"}, std::pair{60, "2"}, std::pair{-60, "1"},
                                          std::pair{40 * 24 * 3600, "3"}, std::pair{-3 * 24 * 3600, "1"}}) {
            clock.set(monthStarts.addSecs(secs));
            QCOMPARE(badge(), QString::fromLatin1(count));
        }
    }

    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two widths sit on either side of the switch: 848 is the first that shows a table.
        QTest::newRow("847: cards") << 847 << false;
        QTest::newRow("848: table") << 848 << true;
    }
    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        MemberListScreen* screen = open(membersAccess(AccessLevel::read), width);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(screen->isWide(), wide);
        auto* header = screen->list()->findChild<ListTableHeader*>();
        // The header exists in both layouts; only its visibility changes, so it is looked up first
        // and then compared.
        QVERIFY(header);
        QCOMPARE(header->isVisible(), wide);
        // The rows must follow the header: labels disappear from the cells exactly when the header
        // shows them.
        QCOMPARE(screen->model()->rowContent(0).cells[1].label.isEmpty(), wide);
    }

    // The title and the chips by access level (the add button and the rows' actions are in tst_sections).
    void titleAndChipsByAccess_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("chips");
        QTest::newRow("readWrite") << AccessLevel::readWrite << member_texts::membersTitle << true;
        QTest::newRow("read") << AccessLevel::read << member_texts::membersTitle << true;
        // Without members access the list is titled as the user's own members, and the group chips
        // are left out.
        QTest::newRow("none") << AccessLevel::none << member_texts::myMembersTitle << false;
    }
    void titleAndChipsByAccess() {
        QFETCH(AccessLevel, level);
        QFETCH(QString, title);
        QFETCH(bool, chips);
        MemberListScreen* screen = open(membersAccess(level));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        const QList<QLabel*> labels = screen->appBar()->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == title; }));
        // The bar is not created at all, so callers have to expect a null chipBar().
        QCOMPARE(screen->chipBar() != nullptr, chips);
        QCOMPARE(screen->rows().size(), 3); // the withdrawn member is not among them
    }

    // Sort keeps the statistics; a chip and a refresh renew both; a page carries the filter.
    void identities() {
        MemberListScreen* screen = open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The keys are compared as differences from here, so the test doesn't depend on how many
        // renewals opening the screen took.
        const int list = screen->listKey();
        const int statistics = screen->statisticsKey();
        const int calls = members_->fetchStatistics.count();
        runGuarded(screen, screen->changeSort(MemberSortItem::maxDeposit), QStringLiteral("sort"));
        // The key is awaited together with loaded(), which alone would already be true for the old
        // rows.
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        // Another order can't change a count or a sum, so neither the key nor the number of
        // statistics requests may move.
        QCOMPARE(screen->statisticsKey(), statistics);
        QCOMPARE(members_->fetchStatistics.count(), calls);
        // A new order begins again with its own first page; a cursor from the old order would
        // point to a place that means nothing in the new one.
        QCOMPARE(members_->fetchPage.calls.last().cursor, firstMemberCursor(MemberSortItem::maxDeposit));
        // saveSort is off: the order is not stored.
        QCOMPARE(GetMemberSortUseCase(members_->memberSortStore())(), MemberSortItem::lastName);

        // A chip changes which members are counted, so this time both keys advance.
        screen->toggleMemberGroup(AccessLevel::readWrite, true);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 2 && loaded(screen); }));
        QCOMPARE(screen->statisticsKey(), statistics + 1);
        // The page request has to carry the same filter the chip shows, or rows and totals would
        // describe different members.
        QCOMPARE(members_->fetchPage.calls.last().filter.hasPermissions,
                 QList<AccessLevel>{AccessLevel::readWrite});
        QVERIFY(screen->chipBar()->isSelected(0));
        QCOMPARE(screen->rows().size(), 0); // nobody in the fixture manages

        screen->refresh(std::nullopt);
        // Read straight after the call: the keys change at once, before any answer arrives. The
        // list is now three renewals on, but the statistics only two, as the sort skipped them.
        QCOMPARE(screen->listKey(), list + 3);
        QCOMPARE(screen->statisticsKey(), statistics + 2);
        QCOMPARE(screen->backAction(), SectionBack::leave);

        // The shell's drawer changing: the drawer button follows, the rows stay.
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        auto* drawer = screen->appBar()->findChild<DrawerButtonWithBadge*>();
        // The drawer button is there from the start but hidden, so the shell can show it later
        // without rebuilding the bar.
        QVERIFY(drawer && !drawer->isVisible());
        screen->setDrawerFlag(true);
        QVERIFY(drawer->isVisible());
        screen->setDrawerFlag(false);
        QVERIFY(!drawer->isVisible());
        // An unchanged key proves that the drawer didn't cost a reload.
        QCOMPARE(screen->listKey(), list + 3);
    }

    void profileAccess() {
        members_->canEditProfiles = true;
        // Two of the three active members fit on a page, so there is a second page to fetch.
        members_->pageSize = 2;
        MemberListScreen* screen = open(membersAccess(AccessLevel::none));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The question travels with the first page request instead of a request of its own.
        QVERIFY(members_->fetchPage.calls.first().checkProfileAccess);
        // The answer is optional: until the first page has arrived it is unknown, which is not the
        // same as false.
        QCOMPARE(screen->canEditProfiles(), std::optional<bool>(true));
        QVERIFY(screen->profileAccessKnown());
        screen->model()->fetchMore();
        QVERIFY(
            spinUntil([&] { return members_->fetchPage.calls.size() == 2 && !screen->model()->loading(); }));
        // Once known, the answer is not asked for again with later pages.
        QVERIFY(!members_->fetchPage.calls.last().checkProfileAccess);

        // Those who may edit every member are never asked.
        MemberListScreen* manager = open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(manager); }));
        // The last recorded call belongs to the second screen, which has been opened over the
        // first. Write access to members already includes editing, so the question is pointless
        // there.
        QVERIFY(!members_->fetchPage.calls.last().checkProfileAccess);
    }

    // A date before the membership day is refused and the dialog stays; a valid one moves the member out,
    // with the count and both totals following.
    void withdrawal() {
        // The dialog starts on today's date, so with this joining day confirming it unchanged is
        // already too early. It has to be set before the list loads its rows.
        members_->members[0].membershipDate = JalaliDate(1499, 1, 1); // after today
        MemberListScreen* screen = open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->withdrawMemberFromList(0), QStringLiteral("withdraw"));
        QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
        buttonLabelled<AsyncTextButton>(kit_->topContent(), member_texts::moveAction)->click();
        KitWindow::settle();
        // The refusal is a message over the dialog, and the message must exist before its text is
        // read.
        QVERIFY(kit_->messages()->current());
        QCOMPARE(kit_->messages()->current()->text, member_texts::withdrawalBeforeMembership);
        QVERIFY(topDialog<JalaliDatePickerDialog>(*kit_));
        // The rule is checked on the client, before the repository is called.
        QVERIFY(members_->setWithdrawal.calls.isEmpty());
        // The dialog stayed open after the refusal, so it is closed by hand; otherwise the next
        // lookup of the top dialog would find this one.
        closeCurrentRoute(kit_->topContent());
        KitWindow::settle();

        // Row 1 is member 2, with a deposit of 400 and a loan of 100, so both totals have to
        // change.
        runGuarded(screen, screen->withdrawMemberFromList(1), QStringLiteral("withdraw"));
        QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
        buttonLabelled<AsyncTextButton>(kit_->topContent(), member_texts::moveAction)->click();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        QCOMPARE(members_->setWithdrawal.calls.size(), 1);
        // The list index was turned into the member's id: index 1, id 2.
        QCOMPARE(members_->setWithdrawal.calls[0].first, 2);
        QCOMPARE(screen->statistics()->statistics()->count, 2);
        // 1200 - 400 = 800. Slot 1 holds the deposit total and slot 2 the loan total, which drops
        // from 100 to 0.
        QCOMPARE(screen->statistics()->statistics()->totals[1], std::optional<qint64>(800));
        QCOMPARE(screen->statistics()->statistics()->totals[2], std::optional<qint64>(0));
        // A reload shows the same.
        screen->reloadMemberList();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(screen->rows().size(), 2);
        // The figures adjusted on the screen and those counted afresh by the repository have to
        // agree, or totals would jump at the next refresh.
        QCOMPARE(screen->statistics()->statistics()->totals[1], std::optional<qint64>(800));
    }

    // A member linked to a user is warned about first; cancelling there asks no date.
    void linkedWarning() {
        // A user id is all that makes a member linked here.
        members_->members[0].userID = 77;
        MemberListScreen* screen = open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->withdrawMemberFromList(0), QStringLiteral("withdraw"));
        // The warning takes the place where the date picker opens for an unlinked member; the
        // picker comes only after it is confirmed.
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        QCOMPARE(topDialog<ListActionDialog>(*kit_)->type(), DialogType::warning);
        topDialog<ListActionDialog>(*kit_)->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        KitWindow::settle();
        // The list itself is on top again, so no date picker followed the cancelled warning.
        QCOMPARE(kit_->topContent(), screen);
        QVERIFY(members_->setWithdrawal.calls.isEmpty());
    }

    // A failed delete stays in its dialog; a done one removes the row and its figures; "---" stays "---".
    void deletion() {
        // The error is prepared before the click, and the repository's own text is expected in the
        // message unchanged.
        members_->remove.error = ApiException(422, QStringLiteral("عضو دارای سابقه است."));
        MemberListScreen* screen = open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->deleteMemberFromList(0), QStringLiteral("delete"));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        auto* dialog = topDialog<ListActionDialog>(*kit_);
        QCOMPARE(dialog->type(), DialogType::danger);
        dialog->confirmButton()->click();
        QVERIFY(spinUntil([&] { return kit_->messages()->current().has_value(); }));
        QCOMPARE(kit_->messages()->current()->text, QStringLiteral("عضو دارای سابقه است."));
        // Keeping the dialog open lets the user confirm again without going back through the row's
        // menu.
        QVERIFY(topDialog<ListActionDialog>(*kit_));
        // The row may leave only after the repository has agreed, so a failure leaves all three.
        QCOMPARE(screen->rows().size(), 3);

        members_->remove.error.reset();
        // The same dialog is used for the second attempt, which shows that its button works again
        // after a failure.
        topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        QCOMPARE(screen->statistics()->statistics()->count, 2);
        // Member 1 is gone: 1200 - 500 = 700.
        QCOMPARE(screen->statistics()->statistics()->totals[1], std::optional<qint64>(700));

        members_->fetchStatistics.error = ApiException(500, QStringLiteral("خطا"));
        // Asks again in place, this time with a failing answer, so the screen is left without
        // usable figures.
        screen->renew(ListEvent::retriedInPlace);
        QVERIFY(spinUntil([&] { return screen->statistics()->errorText().has_value(); }));
        // A delta applied to unknown figures must not turn them into numbers: counting from
        // nothing would show -1 members and a total of -10.
        screen->applyStatistics(StatisticsDelta{-1, {0, -10, 0}});
        QCOMPARE(screen->statistics()->countText(), std::optional<QString>(QStringLiteral("---")));
        QCOMPARE(screen->statistics()->totalText(1), std::optional<QString>(QStringLiteral("---")));
    }

    void restore() {
        WithdrawnMemberListScreen* screen = openWithdrawn(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(screen->rows().size(), 1);
        // The withdrawn list starts by withdrawal date, unlike the active list, which starts by
        // last name.
        QCOMPARE(screen->sort(), WithdrawnMemberSortItem::withdrawalDate);
        // The very first request must already use that order, or the list would load twice on
        // opening.
        QCOMPARE(members_->fetchPage.calls.first().cursor,
                 firstWithdrawnMemberCursor(WithdrawnMemberSortItem::withdrawalDate));
        QCOMPARE(screen->model()->rowContent(0).tint, std::optional<QRgb>(withdrawnRowTint));
        runGuarded(screen, screen->restoreWithdrawnMember(0), QStringLiteral("restore"));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        QVERIFY(spinUntil([&] { return screen->rows().isEmpty(); }));
        // Restoring is the same repository call as withdrawing, with no date: member 9's
        // withdrawal date is cleared.
        QCOMPARE(members_->setWithdrawal.calls,
                 (QList<std::pair<qint64, std::optional<JalaliDate>>>{{9, std::nullopt}}));
        // The only row has left, so the count goes from 1 to 0 without a reload.
        QCOMPARE(screen->statistics()->statistics()->count, 0);
    }

    void sections() {
        MemberListScreen* screen = open(membersAccess(AccessLevel::read));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        screen->openSectionForRow(1, DrawerMenuItem::loans);
        // The row index 1 is resolved to member 2 before the callback gets it, so the receiving
        // section depends on the member and not on a place in this list.
        QCOMPARE(openedSections_, (QList<std::pair<qint64, DrawerMenuItem>>{{2, DrawerMenuItem::loans}}));
    }

    // The export menu hands the list's own export the job (fund, rights, its own column store), its filter
    // and a loader that brings every page into the list; without a registered export, the page saying it is
    // not available.
    void exportAction_data() {
        QTest::addColumn<bool>("withdrawn");
        QTest::addColumn<ExportType>("type");
        QTest::newRow("members, print") << false << ExportType::print;
        QTest::newRow("members, excel") << false << ExportType::excel;
        QTest::newRow("withdrawn members, print") << true << ExportType::print;
        QTest::newRow("withdrawn members, excel") << true << ExportType::excel;
    }
    void exportAction() {
        QFETCH(bool, withdrawn);
        QFETCH(ExportType, type);
        // Two rows a page: the four active and the three withdrawn members each need a second
        // page, so a loader that stopped after the first would be caught.
        members_->pageSize = 2;
        members_->members.clear();
        // Ids 1 to 4 are active, 5 to 7 withdrawn.
        for (qint64 id = 1; id <= 7; ++id)
            members_->members << memberRow(id, 100 * id, 0, id > 4);
        const QList<qint64> expected = withdrawn ? QList<qint64>{5, 6, 7} : QList<qint64>{1, 2, 3, 4};
        RecordingListExporters recorded;
        // Must precede the opening, since the screens take their export services when they are
        // built.
        exporters_ = recorded.exporters();
        const FundPermissions rights = membersAccess(AccessLevel::readWrite);
        // The two branches have different pointer types; casting one to the base lets the other
        // convert to it.
        MemberListBase* screen =
            withdrawn ? static_cast<MemberListBase*>(openWithdrawn(rights)) : open(rights);
        QVERIFY(spinUntil([&] { return loaded(screen); }));

        chooseExport(screen, type);
        KitWindow::settle();
        auto& calls = withdrawn ? recorded.withdrawnMembers.calls : recorded.members.calls;
        // The other list's recorder must stay empty, which catches an export wired to the wrong
        // list.
        QVERIFY((withdrawn ? recorded.members.calls : recorded.withdrawnMembers.calls).isEmpty());
        QCOMPARE(calls.size(), 1);
        const auto& call = calls.front();
        QCOMPARE(call.screen.data(), screen);
        QCOMPARE(call.job.type, type);
        QCOMPARE(call.job.fundName, QStringLiteral("صندوق خانواده"));
        QCOMPARE(call.job.permissions, rights);
        QCOMPARE(call.filter.withdrawn, withdrawn);

        // The choice goes to the list's own store, not to the other list's.
        const QStringList choice{QStringLiteral("نام"), QStringLiteral("موجودی")};
        // Taken before saving, so the comparison below can show that the other store did not
        // change, whatever it held.
        const QStringList otherBefore = withdrawn ? members_->memberColumnsStore()->readColumns()
                                                  : members_->withdrawnMemberColumnsStore()->readColumns();
        runTask(call.job.saveColumns(choice));
        // The job reads back what it saved; the next comparison looks at the store itself, so a
        // copy kept only in the job would not pass.
        QCOMPARE(call.job.readColumns(), choice);
        QCOMPARE(withdrawn ? members_->withdrawnMemberColumnsStore()->readColumns()
                           : members_->memberColumnsStore()->readColumns(),
                 choice);
        QCOMPARE(withdrawn ? members_->memberColumnsStore()->readColumns()
                           : members_->withdrawnMemberColumnsStore()->readColumns(),
                 otherBefore);

        // Every page, in the list's order, and the list holding them all after.
        const std::optional<QList<MemberListItem>> rows = runTask(call.rows());
        // The loader returns an optional, so its value is checked before the rows are read.
        QVERIFY(rows);
        QCOMPARE(idsOf(*rows), expected);
        // The loader fills the screen's own list instead of fetching a separate copy, so the user
        // can scroll through what was exported.
        QCOMPARE(idsOf(screen->rows()), expected);
    }
    void exportNotRegistered() {
        MemberListScreen* screen = open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        chooseExport(screen, ExportType::excel);
        KitWindow::settle();
        QVERIFY(kit_->topContent());
        // The menu still works without exporters; choosing an entry opens a page instead of doing
        // nothing.
        QCOMPARE(kit_->topContent()->objectName(), QStringLiteral("notAvailablePage"));
    }

    void lifetime_data() {
        // The helper combines each of these actions with the ways a screen can end and with
        // success or failure, which supplies the "end" and "succeeds" columns fetched in
        // lifetime().
        addLifetimeRows<Waiting>("waiting", {{Waiting::withdrawal, "withdrawal"},
                                             {Waiting::deletion, "deletion"},
                                             {Waiting::restore, "restore"}});
    }
    void lifetime() {
        QFETCH(Waiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // Shared between the test and the fake: the repository call waits on it, and the test
        // decides when and how it is answered.
        auto call = std::make_shared<Pending<bool>>();
        MemberListBase* screen =
            waiting == Waiting::restore
                ? static_cast<MemberListBase*>(openWithdrawn(membersAccess(AccessLevel::readWrite)))
                : open(membersAccess(AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        if (waiting == Waiting::withdrawal) {
            // Put in place after loading and before the action, so that only the call under test
            // is held back.
            members_->setWithdrawal.hold = call;
            // The cast is sound because only the restore case opens the withdrawn list, and this
            // branch is not it.
            runGuarded(screen, static_cast<MemberListScreen*>(screen)->withdrawMemberFromList(0), "w");
            QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
            buttonLabelled<AsyncTextButton>(kit_->topContent(), member_texts::moveAction)->click();
        } else {
            if (waiting == Waiting::deletion) {
                members_->remove.hold = call;
                runGuarded(screen, static_cast<MemberListScreen*>(screen)->deleteMemberFromList(0), "d");
            } else {
                // Restore waits on setWithdrawal too, since it is that call without a date.
                members_->setWithdrawal.hold = call;
                runGuarded(screen, static_cast<WithdrawnMemberListScreen*>(screen)->restoreWithdrawnMember(0),
                           "r");
            }
            // Deletion and restore both confirm in a ListActionDialog, whereas the withdrawal
            // above goes through the date picker.
            QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
            topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        }
        // Ends the screen while the call is pending and then answers it. The continuation must
        // cope with a screen that no longer exists, after a success and after an error alike.
        QVERIFY(endScreenWhileWaiting(*kit_, screen, end, *call, succeeds,
                                      ApiException(500, QStringLiteral("خطای سرور"))));
        // Whatever it opened goes too, and nothing is left waiting.
        kit_->navigator->replaceAll(new QWidget);
        settleAfterWait();
    }

    // A click on an entry of the sort menu: the entry is marked, the list asks that order's first page, and
    // with the save-sort switch on the order is kept, so that the list opened again starts with it.
    void sortMenuEntryReachesTheQueryAndTheNextScreen_data() {
        QTest::addColumn<bool>("withdrawn");
        // The entry is a position in the menu, and positions differ between the lists: 0 is last
        // name in both cases used here, but 3 in the withdrawn list is the latest membership.
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QByteArray>("cursor");
        // A first-page cursor names the field of the order with an empty object; descending orders
        // add "desc". Writing the JSON out pins what is sent, independently of the functions that
        // build it.
        QTest::newRow("members by first name")
            << false << 1 << QStringLiteral("نام") << QByteArray(R"({"profile":{"firstName":{}}})");
        QTest::newRow("members by least deposit")
            << false << 4 << QStringLiteral("کمترین سپرده") << QByteArray(R"({"statistics":{"deposit":{}}})");
        QTest::newRow("members by largest loan balance")
            << false << 6 << QStringLiteral("بیشترین مانده وام")
            << QByteArray(R"({"statistics":{"loanBalance":{}},"desc":true})");
        QTest::newRow("withdrawn by last name")
            << true << 0 << QStringLiteral("نام خانوادگی") << QByteArray(R"({"profile":{"lastName":{}}})");
        QTest::newRow("withdrawn by latest membership") << true << 3 << QStringLiteral("آخرین عضویت")
                                                        << QByteArray(R"({"membershipDate":{},"desc":true})");
    }
    void sortMenuEntryReachesTheQueryAndTheNextScreen() {
        QFETCH(bool, withdrawn);
        QFETCH(int, entry);
        QFETCH(QString, label);
        QFETCH(QByteArray, cursor);
        // Saved before the first list opens. With this switch off the order would be used but not
        // stored, as identities() shows.
        runTask(settings_->saveSaveSortFlag(true));
        // The return type is spelled out because the branches return different screen classes,
        // which a lambda could not deduce.
        const auto openList = [&]() -> MemberListBase* {
            if (withdrawn)
                return openWithdrawn(membersAccess(AccessLevel::read));
            return open(membersAccess(AccessLevel::read));
        };
        // Takes the screen as an argument so it serves both the first list and the one opened
        // after it.
        const auto entryOf = [entry](MemberListBase* screen) {
            return qobject_cast<MenuEntryAction*>(screen->appBar()->sortMenu()->actions().at(entry));
        };
        const auto askedCursor = [this] { return text(toJson(members_->fetchPage.calls.last().cursor)); };

        MemberListBase* screen = openList();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Guards the number in the data row: if the menu is rearranged, the test fails here with
        // the label and not later on a puzzling cursor.
        QCOMPARE(entryOf(screen)->label()->fullText(), label);
        // For this check none of the data rows may name the list's starting order: last name for
        // members, withdrawal date for withdrawn members.
        QVERIFY(!entryOf(screen)->mark()->isChecked());
        const int list = screen->listKey();
        // A real click on the entry's widget rather than a call of changeSort, so the path from
        // menu to query is tested as well.
        QTest::mouseClick(entryOf(screen)->entry(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        QVERIFY(entryOf(screen)->mark()->isChecked());
        QCOMPARE(askedCursor(), cursor);

        // The first list is removed completely, so the next one can know the order only from the
        // store.
        kit_->navigator->replaceAll(new QWidget);
        KitWindow::settle();
        MemberListBase* again = openList();
        QVERIFY(spinUntil([&] { return loaded(again); }));
        // No click has happened on this screen: both the mark and the first query come from the
        // saved order.
        QVERIFY(entryOf(again)->mark()->isChecked());
        QCOMPARE(askedCursor(), cursor);
    }
};

// As in the row tests, the generated moc code is included last because the test class lives in
// this .cpp file.
PELVORA_TEST(MemberListScreenTest)
#include "tst_member_list_screen.moc"

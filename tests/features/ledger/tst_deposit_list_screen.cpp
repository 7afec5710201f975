// The deposit list over the shared fake repository: the chips and the sort with the identities they renew,
// a saved entry placed or reloading, the delete with its dialog
// and the statistics following it, and each awaited action with the screen gone while it waits.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_action_dialog.h"
#include "support/fakes/fake_deposit_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/recording_list_exporters.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/run_task.h"
#include "support/harness/screen_metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/fab_group.h"

#include <QMenu>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Builds a row whose member id, membership number and name all follow from its id, so no two rows
// look alike: id 2 gives member 12 and number 102. The times are all 10:00, so the day alone
// orders the rows. The last flag gives the member a withdrawal date earlier than the payment.
DepositListItem depositRow(qint64 id, qint64 amount, int day, bool withdrawnMember = false) {
    DepositListItem r;
    r.id = id;
    r.memberID = 10 + id;
    r.amount = amount;
    r.paymentDate = JalaliDate(1403, 2, day, ClockTime{10, 0, 0});
    MemberRef member;
    member.membershipNumber = 100 + id;
    member.profile = PersonName{QStringLiteral("رضا"), QStringLiteral("نوری %1").arg(id)};
    if (withdrawnMember)
        member.withdrawalDate = JalaliDate(1403, 1, 1);
    r.member = member;
    return r;
}

// Only the deposits level is set; the other sections keep the default of FundPermissions. The same
// function builds the value that exportAction expects in the job.
FundPermissions depositAccess(AccessLevel level) {
    FundPermissions p;
    p.deposits = level;
    return makeFundPermissions(false, p);
}

} // namespace

// Each test opens the real screen over fakes and then waits for loaded() before acting. The checks
// read the screen's keys, rows and statistics on one side and the calls recorded by the repository
// on the other.
class DepositListScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The use cases share this one repository, so a test can count, hold or fail exactly the calls
    // that the screen makes.
    std::shared_ptr<FakeDepositRepository> deposits_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<ListExporters> exporters_; // none: no export registered

    DepositListScreen* open(AccessLevel level, int width = 1280) {
        // The window gets its size before the screen is built, so the first layout is already the
        // one for this width.
        kit_->window->resize(width, 800);
        DepositListUseCases useCases{
            FetchDepositPageUseCase(deposits_),
            GetDepositStatisticsUseCase(deposits_),
            DeleteDepositUseCase(deposits_),
            GetDepositSortUseCase(deposits_),
            SetDepositSortUseCase(deposits_, settings_),
            GetCurrencyUseCase(settings_),
            AccountChipsUseCases::over(std::make_shared<FakeFundAccountRepository>())};
        // The exporters are read at this point only, so a test that wants an export menu must set
        // exporters_ before it calls open().
        if (exporters_)
            useCases.exporting = listExportServices(exporters_, GetDepositColumnsUseCase(deposits_),
                                                    SetDepositColumnsUseCase(deposits_));
        SectionPageRequest request;
        request.section = DrawerMenuItem::deposits;
        // The screen learns its access level from the fund claim, not from a call to a repository.
        request.claim = TokenFundClaim{kFundId, QString(), 1, depositAccess(level)};
        request.fund = std::make_shared<MyFund>();
        request.fund->name = QStringLiteral("صندوق خانواده");
        auto* screen = new DepositListScreen(useCases, request);
        // The screen is created without a parent and handed to the navigator. Popping the route
        // destroys it, so a test must not use the returned pointer after a pop.
        kit_->navigator->pushRoute(screen);
        // Settling does not promise that the first page has arrived; callers still wait for
        // loaded().
        KitWindow::settle();
        return screen;
    }
    // The rows and the statistics come from separate requests that can finish in either order, so
    // both are checked.
    static bool loaded(DepositListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    // Both the statistics and the first total are dereferenced without a check, so call this only
    // once loaded() has been true.
    static qint64 shownSum(DepositListScreen* screen) {
        return *screen->statistics()->statistics()->totals[0];
    }
    static qint64 shownCount(DepositListScreen* screen) { return screen->statistics()->statistics()->count; }

private slots:
    void init() {
        kit_ = std::make_unique<KitWindow>();
        deposits_ = std::make_shared<FakeDepositRepository>();
        // The preferences live in memory and are made anew, so a sort saved by one test cannot
        // reach the next.
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        // The starting figures are a sum of 500 - 200 + 300 = 600 and a count of 3, and the
        // newest-first order is 1, 2, 3. The expected numbers in the tests are worked out from
        // these.
        deposits_->deposits = {depositRow(1, 500, 20), depositRow(2, -200, 15), depositRow(3, 300, 10, true)};
        // Clears what exportAction left behind, so the other tests open without an export.
        exporters_.reset();
    }
    void cleanup() {
        // The window goes first, so the screen is gone before the test lets go of the repository.
        kit_.reset();
        deposits_.reset();
    }

    // A chip renews both identities and sends its kind; the sort renews the list alone. Each renewal asks
    // for its first page once.
    void chipsAndSort() {
        DepositListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The keys and call counts are read after the first load, so the checks below measure only
        // what each action adds.
        const int list = screen->listKey();
        const int statistics = screen->statisticsKey();
        const int pages = deposits_->fetchPage.count();
        const int totals = deposits_->fetchStatistics.count();
        screen->chipBar()->chips().at(1)->click(); // "برداشت‌ها"
        // Both conditions are needed: loaded() alone could still be true for the old list, before
        // the renewal has begun.
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        QCOMPARE(deposits_->fetchPage.count(), pages + 1);
        QCOMPARE(deposits_->fetchStatistics.count(), totals + 1);
        QCOMPARE(screen->statisticsKey(), statistics + 1);
        QCOMPARE(screen->kinds(), DepositKinds::withdrawalsOnly);
        QCOMPARE(screen->rows().size(), 1);
        // Only row 2 is a withdrawal, so the sum is its amount alone.
        QCOMPARE(shownSum(screen), qint64(-200));
        QVERIFY(isDepositFilterEmpty(screen->filter())); // the chips do not mark the search button
        // Both chips on: the same as both off.
        screen->toggleKind(false, true);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 2 && loaded(screen); }));
        QCOMPARE(screen->kinds(), DepositKinds::both);
        QCOMPARE(screen->rows().size(), 3);

        // Read again here, because the second chip has asked for statistics since the first
        // reading.
        const int calls = deposits_->fetchStatistics.count();
        runGuarded(screen, screen->changeSort(DepositSortItem::oldest), QStringLiteral("sort"));
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 3 && loaded(screen); }));
        // A new order changes neither the sum nor the count, so no statistics are asked for.
        QCOMPARE(deposits_->fetchStatistics.count(), calls);
        // Three first pages since the start: one for each chip and one for the sort.
        QCOMPARE(deposits_->fetchPage.count(), pages + 3);
        // The new order must start from its own first cursor; one left from the old order would
        // point into a different sequence.
        QCOMPARE(deposits_->fetchPage.calls.last().cursor, firstDepositCursor(DepositSortItem::oldest));

        // A search: one first page and one statistics request.
        DepositFilter search;
        search.trackingCode = QStringLiteral("77");
        screen->applySearch(search);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 4 && loaded(screen); }));
        QCOMPARE(deposits_->fetchPage.count(), pages + 4);
        QCOMPARE(deposits_->fetchStatistics.count(), calls + 1);
        QCOMPARE(deposits_->fetchPage.calls.last().filter.trackingCode, search.trackingCode);
    }

    // The export menu hands the deposits' export the job, the filter the chips made and a loader of every
    // page; the chosen columns go to the deposits' store.
    void exportAction_data() {
        QTest::addColumn<ExportType>("type");
        QTest::newRow("print") << ExportType::print;
        QTest::newRow("excel") << ExportType::excel;
    }
    void exportAction() {
        QFETCH(ExportType, type);
        // Five withdrawals at two to a page take three pages, so the loader has to follow the
        // cursors to the end.
        deposits_->pageSize = 2;
        // Adds ids 4 to 7 with amounts -400 to -700 on days 5 down to 2. All are older than row 2
        // on day 15, which gives the export order 2, 4, 5, 6, 7.
        for (qint64 id = 4; id <= 7; ++id)
            deposits_->deposits << depositRow(id, -100 * id, 9 - int(id));
        RecordingListExporters recorded;
        exporters_ = recorded.exporters();
        DepositListScreen* screen = open(AccessLevel::read);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        screen->toggleKind(true, true);
        // The count covers all matching rows, not just the loaded page. It was 7 before the chip,
        // so 5 also shows that the new statistics have arrived.
        QVERIFY(spinUntil([&] { return loaded(screen) && shownCount(screen) == 5; }));

        // The action is found by its label, so the test does not depend on the order of the menu.
        for (QAction* action : screen->appBar()->exportMenu()->actions())
            if (action->text() == exportTypeLabel(type))
                action->trigger();
        KitWindow::settle();
        QCOMPARE(recorded.deposits.calls.size(), 1);
        const auto& call = recorded.deposits.calls.front();
        QCOMPARE(call.job.type, type);
        QCOMPARE(call.job.fundName, QStringLiteral("صندوق خانواده"));
        QCOMPARE(call.job.permissions, depositAccess(AccessLevel::read));
        QCOMPARE(toJson(call.filter), toJson(screen->filter()));
        QCOMPARE(depositKinds(call.filter), DepositKinds::withdrawalsOnly);
        // The test takes the exporter's part here: it runs the job's callback with the chosen
        // columns and looks for them in the repository.
        runTask(call.job.saveColumns({QStringLiteral("مبلغ")}));
        QCOMPARE(deposits_->storedColumns, QStringList{QStringLiteral("مبلغ")});

        // The rows are fetched only when the exporter asks for them, and the result is optional,
        // so it is checked before it is read.
        const std::optional<QList<DepositListItem>> rows = runTask(call.rows());
        QVERIFY(rows);
        QList<qint64> ids;
        for (const DepositListItem& r : *rows)
            ids << r.id;
        QCOMPARE(ids, (QList<qint64>{2, 4, 5, 6, 7}));
    }

    // One member: placed in order with its figures; several (no member): both identities renew.
    void savedEntry() {
        DepositListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        const int list = screen->listKey();
        // Day 17 falls between 20 and 15, so the row lands at index 1. The sum becomes 600 - 50 =
        // 550, and the unchanged key shows that nothing was reloaded.
        screen->placeNewDeposit(depositRow(7, -50, 17));
        QCOMPARE(screen->listKey(), list);
        QCOMPARE(screen->rows().at(1).id, qint64(7));
        QCOMPARE(shownSum(screen), qint64(550));
        QCOMPARE(shownCount(screen), qint64(4));

        DepositListItem several = depositRow(0, 100, 18);
        // An entry without a member stands for several deposits, so there is no single row to
        // place and the list has to be loaded again.
        several.member.reset();
        screen->placeNewDeposit(several);
        QCOMPARE(screen->listKey(), list + 1);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
    }

    void editedEntry() {
        DepositListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        DepositListItem changed = screen->rows().at(0);
        // The date is unchanged, so the row stays at index 0 and the sum grows by 800 - 500: from
        // 600 to 900.
        changed.amount = 800;
        screen->placeChangedDeposit(0, changed);
        QCOMPARE(screen->rows().at(0).amount, qint64(800));
        QCOMPARE(shownSum(screen), qint64(900));
        QCOMPARE(shownCount(screen), qint64(3));
        // Under the deposits chip, an entry edited into a withdrawal leaves the list.
        screen->toggleKind(false, true);
        QVERIFY(spinUntil([&] { return loaded(screen) && screen->rows().size() == 2; }));
        changed = screen->rows().at(0);
        // The sign alone decides the kind, so -10 no longer matches the deposits chip. The row
        // goes, and the count falls from 2 to 1.
        changed.amount = -10;
        screen->placeChangedDeposit(0, changed);
        QVERIFY(spinUntil([&] { return screen->rows().size() == 1; }));
        QCOMPARE(shownCount(screen), qint64(1));
    }

    void deleteThroughDialog() {
        DepositListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The delete waits for an answer in its dialog, so it is started here and left running
        // while the test goes on to press the button.
        runGuarded(screen, screen->deleteDepositAt(1), QStringLiteral("delete"));
        KitWindow::settle();
        auto* dialog = kit_->topContent()->findChild<ListActionDialog*>();
        // findChild looks only at descendants, so the case where the top content is itself the
        // dialog needs this cast.
        if (!dialog)
            dialog = qobject_cast<ListActionDialog*>(kit_->topContent());
        QVERIFY(dialog);
        AsyncTextButton* remove = buttonLabelled<AsyncTextButton>(dialog, QStringLiteral("حذف"));
        QVERIFY(remove);
        remove->click();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        // The repository receives the row's id 2, not its index 1.
        QCOMPARE(deposits_->remove.calls, QList<qint64>{2});
        QCOMPARE(shownSum(screen), qint64(800)); // the withdrawal of 200 left the sum
        QCOMPARE(shownCount(screen), qint64(2));
    }

    // A failed delete keeps the row and the figures, and the dialog stays.
    void failedDelete() {
        deposits_->remove.error = ApiException(500, QStringLiteral("خطا"));
        DepositListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->deleteDepositAt(0), QStringLiteral("delete"));
        KitWindow::settle();
        QWidget* top = kit_->topContent();
        auto* dialog = qobject_cast<ListActionDialog*>(top) ? qobject_cast<ListActionDialog*>(top)
                                                            : top->findChild<ListActionDialog*>();
        QVERIFY(dialog);
        buttonLabelled<AsyncTextButton>(dialog, QStringLiteral("حذف"))->click();
        // The row count must not change here, so it cannot signal the end of the attempt. The test
        // waits for the recorded call, then settles so that the error can reach the screen.
        QVERIFY(spinUntil([&] { return deposits_->remove.calls.size() == 1; }));
        KitWindow::settle();
        QCOMPARE(screen->rows().size(), 3);
        QCOMPARE(shownSum(screen), qint64(600));
    }

    // The statistics still loading when the screen goes: nothing touches it afterwards.
    void screenGoneWhileStatisticsLoad() {
        // The hold must be in place before open(), which sends the statistics request. The request
        // then stays pending until the hold is resolved.
        deposits_->fetchStatistics.hold = std::make_shared<Pending<bool>>();
        // A QPointer becomes null when the screen is destroyed, which the test waits for below; a
        // plain pointer would dangle.
        QPointer<DepositListScreen> screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return deposits_->fetchStatistics.count() == 1; }));
        kit_->navigator->pop();
        KitWindow::settle();
        QVERIFY(spinUntil([&] { return screen.isNull(); }));
        // The reply arrives only after the screen is known to be gone. There is no check after it:
        // the test passes if resuming the waiting code does not crash.
        deposits_->fetchStatistics.hold->resolve(true);
        KitWindow::settle();
    }
};

PELVORA_TEST(DepositListScreenTest)
#include "tst_deposit_list_screen.moc"

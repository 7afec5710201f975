// The income and expense list over the shared fake repository: the type chips sending the set (all three as
// none), an entry placed or left out by the chips, the delete of an entry and of a loan fee (through its
// loan), the export handed the type set, and each awaited action with the screen gone while it waits.
#include "api/funds/fund_account_repository.h"
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/income_expense/income_expense_list_screen.h"
#include "features/lists/list_action_dialog.h"
#include "features/lists/list_export_entry.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_income_expense_repository.h"
#include "support/fakes/recording_list_exporters.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/navigation/route.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Builds one row whose kind follows from the sign of its amount, or from fee, which swaps the
// title for a type and a loan.
IncomeExpenseListItem entry(qint64 id, qint64 amount, int day, bool fee = false) {
    IncomeExpenseListItem r;
    r.id = id;
    r.amount = amount;
    r.date = JalaliDate(1403, 2, day, ClockTime{10, 0, 0});
    r.fundAccount = FundAccountRef(1, QStringLiteral("صندوق"));
    r.title = QStringLiteral("ردیف %1").arg(id);
    if (fee) {
        r.type = incomeExpenseLoanFeeType;
        r.title.reset();
        IncomeExpenseLoanRef loan;
        // Keeps the loan's id apart from the row's: entry 3 has loan 43, so deleteByKind can tell
        // by which of the two ids a fee was deleted.
        loan.id = 40 + id;
        loan.member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
        r.loan = loan;
    }
    return r;
}

// Varies the access to this section alone; loans stay at read whatever level is passed.
FundPermissions access(AccessLevel level) {
    FundPermissions p;
    p.incomeExpenses = level;
    p.loans = AccessLevel::read;
    return makeFundPermissions(false, p);
}

} // namespace

class IncomeExpenseListScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeIncomeExpenseRepository> entries_;
    std::shared_ptr<SettingsStore> settings_;
    // Null unless a test fills it before open(), which wires the export only when it is set.
    std::shared_ptr<ListExporters> exporters_;

    // Builds the list screen over the fakes with the given access to its section and pushes it.
    // Page and figures may still be loading on return, so tests wait for loaded() before they read
    // rows or sums.
    IncomeExpenseListScreen* open(AccessLevel level) {
        // Sized before the screen is built, so each test sees the same layout.
        kit_->window->resize(1280, 800);
        // The delete use case takes the repository twice, once for entries and once for loan fees.
        // One fake plays both parts and records the calls apart, in remove and removeFee.
        IncomeExpenseListUseCases useCases{
            FetchIncomeExpensePageUseCase(entries_),
            GetIncomeExpenseStatisticsUseCase(entries_),
            DeleteIncomeExpenseUseCase(entries_, entries_),
            GetIncomeExpenseSortUseCase(entries_),
            SetIncomeExpenseSortUseCase(entries_, settings_),
            GetCurrencyUseCase(settings_),
            AccountChipsUseCases::over(std::make_shared<FakeFundAccountRepository>())};
        if (exporters_)
            useCases.exporting = listExportServices(exporters_, GetIncomeExpenseColumnsUseCase(entries_),
                                                    SetIncomeExpenseColumnsUseCase(entries_));
        SectionPageRequest request;
        request.section = DrawerMenuItem::incomeExpenses;
        request.claim = TokenFundClaim{kFundId, QString(), 1, access(level)};
        request.fund = std::make_shared<MyFund>();
        // The name exportAction expects to find again in the export job.
        request.fund->name = QStringLiteral("صندوق خانواده");
        auto* screen = new IncomeExpenseListScreen(useCases, request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // True once both the rows and the figures have arrived. The model is checked for null first,
    // as it may not exist yet.
    static bool loaded(IncomeExpenseListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    // Dereferences the figures and their first total without a check, so call it only after
    // loaded() has held.
    static qint64 shownSum(IncomeExpenseListScreen* screen) {
        return *screen->statistics()->statistics()->totals[0];
    }
    // Needs loaded() first as well, for the same reason as shownSum().
    static qint64 shownCount(IncomeExpenseListScreen* screen) {
        return screen->statistics()->statistics()->count;
    }
    // Confirms the delete dialog now on top.
    void confirmDelete() {
        // Lets the dialog come up first, since the delete started just before may not have shown
        // it yet.
        KitWindow::settle();
        QWidget* top = kit_->topContent();
        QVERIFY(top);
        // Found by its label, so this text must stay the same as the one on the dialog's delete
        // button.
        AsyncTextButton* remove = buttonLabelled(top, QStringLiteral("حذف"));
        QVERIFY(remove);
        remove->click();
    }

private slots:
    void init() {
        kit_ = std::make_unique<KitWindow>();
        entries_ = std::make_shared<FakeIncomeExpenseRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        // An income, an expense and a loan fee, newest first. Their sum is 500 − 200 + 90 = 390,
        // the figure the delete tests start from.
        entries_->entries = {entry(1, 500, 20), entry(2, -200, 15), entry(3, 90, 10, true)};
        // The test object lives through all the tests, so exporters set by exportAction must not
        // reach the next one.
        exporters_.reset();
        // What the form opened from the list looks up.
        DiContainer& c = DiContainer::instance();
        // Local copies, because a lambda cannot capture a member by value. Each factory then holds
        // its own share of the fake and does not depend on this object.
        auto entries = entries_;
        auto settings = settings_;
        c.registerSingleton<GetIncomeExpenseUseCase>(
            [entries](DiContainer&) { return std::make_shared<GetIncomeExpenseUseCase>(entries); });
        c.registerSingleton<SaveIncomeExpenseUseCase>(
            [entries](DiContainer&) { return std::make_shared<SaveIncomeExpenseUseCase>(entries); });
        c.registerSingleton<GetCurrencyUseCase>(
            [settings](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(settings); });
        c.registerSingleton<FundAccountRepository>([](DiContainer&) {
            // The same fund id as the claim in open(), and account 1 as used by the rows.
            auto accounts = std::make_shared<FakeFundAccountRepository>();
            accounts->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق"))};
            return accounts;
        });
    }
    // The window and its screens go before the container they look things up in. The container is
    // one instance for the whole program, so it is cleared here for the next init() to register
    // its own fakes.
    void cleanup() {
        kit_.reset();
        DiContainer::instance().clear();
        entries_.reset();
    }

    // The type chips at every access level.
    void chipsAtEveryLevel() {
        // Each round pushes another screen over the one before, all in the same window.
        for (AccessLevel level : {AccessLevel::readWrite, AccessLevel::read, AccessLevel::none})
            QVERIFY(open(level)->chipBar());
    }

    // Each chip renews both identities and sends the set; all three send no type and show every row.
    void chips() {
        IncomeExpenseListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The starting key. Each chip below must raise it by exactly one, so a toggle that
        // reloaded twice or not at all would be noticed.
        const int list = screen->listKey();
        screen->toggleType(incomeExpenseExpenseType, true);
        // Waits for the new key as well, since loaded() alone could still be answering for the
        // list from before the toggle.
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(shownSum(screen), qint64(-200));
        QCOMPARE(toJson(entries_->fetchPage.calls.last().filter)["type"], Json::array({"e"}));
        // The screen agrees with the filter's own rule: a chosen type does not count as an active
        // filter.
        QVERIFY(screen->isFilterEmpty());

        // Only expenses: a new income is not shown and the figures stay.
        screen->placeNewEntry(entry(8, 1000, 18));
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(shownSum(screen), qint64(-200));
        QCOMPARE(shownCount(screen), qint64(1));
        // A new expense is placed and counted.
        screen->placeNewEntry(entry(9, -50, 18));
        QCOMPARE(screen->rows().size(), 2);
        // The placed expense goes straight into the sum, −200 − 50 = −250, without a new fetch.
        QCOMPARE(shownSum(screen), qint64(-250));

        screen->toggleType(incomeExpenseLoanFeeType, true);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 2 && loaded(screen); }));
        // Completes the set, so the next fetch sends no type at all.
        screen->toggleType(incomeExpenseIncomeType, true);
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 3 && loaded(screen); }));
        // Back to the three entries of the fake. Entry 9 was placed on the screen only and does
        // not survive the reload.
        QCOMPARE(screen->rows().size(), 3);
        QVERIFY(!toJson(entries_->fetchPage.calls.last().filter).contains("type"));
        // The figures are fetched with the same filter as the rows; if the two differed, the sum
        // would not match the list.
        QVERIFY(!toJson(entries_->fetchStatistics.calls.last()).contains("type"));
        QCOMPARE(screen->statisticsKey(), screen->listKey());
    }

    // An edit that takes an entry out of the chips' set removes it with its figures.
    void editedEntryLeaves() {
        IncomeExpenseListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        screen->toggleType(incomeExpenseIncomeType, true);
        // The size is part of the condition because the old list, with its three rows, may still
        // count as loaded just after the toggle.
        QVERIFY(spinUntil([&] { return loaded(screen) && screen->rows().size() == 1; }));
        IncomeExpenseListItem changed = screen->rows().at(0);
        changed.amount = 700;
        screen->placeChangedEntry(0, changed);
        // Still an income, so the row stays and the sum moves by the difference: 500 − 500 + 700 =
        // 700.
        QCOMPARE(shownSum(screen), qint64(700));
        // The changed sign makes it an expense, which the income chip leaves out; the row's 700 is
        // taken off again and both figures end at 0.
        changed.amount = -700;
        screen->placeChangedEntry(0, changed);
        QVERIFY(spinUntil([&] { return screen->rows().isEmpty(); }));
        QCOMPARE(shownCount(screen), qint64(0));
        QCOMPARE(shownSum(screen), qint64(0));
    }

    // An entry goes through its own call, a loan fee through its loan's.
    void deleteByKind_data() {
        // The index is the row's place in the list from init(). Without the expense the sum is 390
        // + 200 = 590, without the fee 390 − 90 = 300.
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<qint64>>("entryCalls");
        QTest::addColumn<QList<qint64>>("feeCalls");
        QTest::addColumn<qint64>("sumAfter");
        QTest::newRow("expense") << 1 << QList<qint64>{2} << QList<qint64>{} << qint64(590);
        QTest::newRow("loan fee") << 2 << QList<qint64>{} << QList<qint64>{43} << qint64(300);
    }
    void deleteByKind() {
        QFETCH(int, index);
        QFETCH(QList<qint64>, entryCalls);
        QFETCH(QList<qint64>, feeCalls);
        QFETCH(qint64, sumAfter);
        IncomeExpenseListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Starts the delete and returns while it waits for its dialog, which the next line
        // answers.
        runGuarded(screen, screen->deleteEntryAt(index), QStringLiteral("delete"));
        confirmDelete();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        // Both call lists are compared, so a delete sent through the wrong call, or through both,
        // fails.
        QCOMPARE(entries_->remove.calls, entryCalls);
        QCOMPARE(entries_->removeFee.calls, feeCalls);
        QCOMPARE(shownSum(screen), sumAfter);
        QCOMPARE(shownCount(screen), qint64(2));
    }

    void failedDeleteKeepsTheRow() {
        // Set before the delete starts, so the repository's first answer is already the error.
        entries_->remove.error = ApiException(500, QStringLiteral("خطا"));
        IncomeExpenseListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->deleteEntryAt(0), QStringLiteral("delete"));
        confirmDelete();
        // A failed delete changes no row that could be waited for, so the test waits for the
        // recorded call and then lets the failure be handled.
        QVERIFY(spinUntil([&] { return entries_->remove.calls.size() == 1; }));
        KitWindow::settle();
        QCOMPARE(screen->rows().size(), 3);
        // The full sum again: the figures must not drop before the delete has succeeded.
        QCOMPARE(shownSum(screen), qint64(390));
    }

    // The export gets the list's filter with its type set and the list's column store.
    void exportAction() {
        RecordingListExporters recorded;
        // Must come before open(), which leaves the export unwired while exporters_ is null. Read
        // access is enough for the export.
        exporters_ = recorded.exporters();
        IncomeExpenseListScreen* screen = open(AccessLevel::read);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        screen->toggleType(incomeExpenseLoanFeeType, true);
        // One fee remains. Waiting for that count makes sure the export is started from the
        // narrowed list.
        QVERIFY(spinUntil([&] { return loaded(screen) && shownCount(screen) == 1; }));
        // The entry is found by its text, so this does not depend on the menu's order. Were it
        // missing, nothing would be triggered and the count of calls below would fail.
        for (QAction* action : screen->appBar()->exportMenu()->actions())
            if (action->text() == exportTypeLabel(ExportType::excel))
                action->trigger();
        KitWindow::settle();
        QCOMPARE(recorded.incomeExpenses.calls.size(), 1);
        const auto& call = recorded.incomeExpenses.calls.front();
        QCOMPARE(call.job.type, ExportType::excel);
        QCOMPARE(call.filter.type, QStringList{incomeExpenseLoanFeeType});
        QCOMPARE(call.job.fundName, QStringLiteral("صندوق خانواده"));
    }

    // Each awaited action with the screen gone while it waits: nothing touches the screen afterwards.
    void screenGoneWhileWaiting_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("replaceRoute"); // else the screen's own route is closed
        // Four actions, each ended in two ways, give eight rows.
        for (const char* action : {"menu", "delete", "search", "form"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, closed").arg(action))) << action << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, replaced").arg(action))) << action << true;
        }
    }
    void screenGoneWhileWaiting() {
        QFETCH(QString, action);
        QFETCH(bool, replaceRoute);
        // Only the delete waits on this. The other three wait for something open on the screen: a
        // menu, a search dialog or a form.
        std::shared_ptr<Pending<bool>> hold = std::make_shared<Pending<bool>>();
        QPointer<IncomeExpenseListScreen> screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        if (action == "menu") {
            // Raised by hand, in place of a user asking for the first row's menu.
            emit screen->list()->rowDelegate()->actionsRequested(0);
        } else if (action == "delete") {
            // Set only once the list has loaded, and before the delete starts, so the repository
            // call is what gets held.
            entries_->remove.hold = hold;
            runGuarded(screen, screen->deleteEntryAt(0), QStringLiteral("delete"));
            confirmDelete();
            // Makes sure the confirmed delete has reached the repository before the screen is
            // ended; otherwise it would end at the dialog and the held call would go untested.
            QVERIFY(spinUntil([&] { return hold->isAwaited(); }));
        } else if (action == "search") {
            screen->appBar()->searchButton()->click();
        } else if (action == "form") {
            // The form opened here takes its use cases from the container filled in init().
            runGuarded(screen, screen->addEntry(true), QStringLiteral("add"));
        }
        // All eight cases end in the same helper, which gets the hold as well; for the menu,
        // search and form cases nobody is waiting on it.
        QVERIFY(endScreenThenRelease(*kit_, screen.data(),
                                     replaceRoute ? ScreenEnd::replaced : ScreenEnd::closed, *hold));
    }
};

PELVORA_TEST(IncomeExpenseListScreenTest)
#include "tst_income_expense_list_screen.moc"

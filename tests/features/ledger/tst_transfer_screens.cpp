// The transfer list and form on screen over the shared fakes: the menu by access, an edit
// whose source leaves the chosen sources (removed with its figures), the delete; the form refusing one
// account on both sides, the description's limit, the read-only view, and each awaited action with its
// screen gone while it waits.
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/transfers/transfer_form_screen.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_transfer_repository.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/navigation/route.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The accounts are written twice, as references and as bare ids, and the two must agree. A test
// that moves a row to another account has to change both.
TransferListItem transfer(qint64 id, qint64 amount, int day, qint64 from = 1, qint64 to = 2) {
    TransferListItem r;
    r.id = id;
    r.amount = amount;
    r.date = JalaliDate(1403, 2, day, ClockTime{10, 0, 0});
    r.fundAccountFrom = FundAccountRef(from, QStringLiteral("حساب %1").arg(from));
    r.fundAccountTo = FundAccountRef(to, QStringLiteral("حساب %1").arg(to));
    r.fundAccountFromID = from;
    r.fundAccountToID = to;
    return r;
}

// The tracking code and description are left unset so that readOnlyView() can look for their
// dashes. The id equals the key 70 under which the tests insert this record.
TransferDetails storedTransfer() {
    TransferDetails d;
    d.id = 70;
    d.fundAccountFromID = 1;
    d.fundAccountToID = 2;
    d.amount = 300;
    d.date = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    return d;
}

} // namespace

class TransferScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The fakes are shared with the use cases and the container, so a test can still hold a
    // request back or read the recorded calls after its screen has been opened.
    std::shared_ptr<FakeTransferRepository> transfers_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    // Set by openForm() alone. The tests ask it whether the form has closed and which value it
    // handed back.
    std::shared_ptr<RouteOutcome> outcome_;

    // Returns when the screen has been pushed and the window has settled, which does not mean the
    // rows have arrived. Callers wait on loaded() before they read rows or figures.
    TransferListScreen* openList(AccessLevel level) {
        kit_->window->resize(1280, 800);
        TransferListUseCases useCases{FetchTransferPageUseCase(transfers_),
                                      GetTransferStatisticsUseCase(transfers_),
                                      DeleteTransferUseCase(transfers_),
                                      GetTransferSortUseCase(transfers_),
                                      SetTransferSortUseCase(transfers_, settings_),
                                      GetCurrencyUseCase(settings_),
                                      AccountChipsUseCases::over(accounts_)};
        SectionPageRequest request;
        request.section = DrawerMenuItem::transfers;
        FundPermissions p;
        p.transfers = level;
        // The level under test reaches the screen through the permissions in this claim, which is
        // what screen->access() is later compared by.
        request.claim = TokenFundClaim{kFundId, QString(), 1, makeFundPermissions(false, p)};
        request.fund = std::make_shared<MyFund>();
        auto* screen = new TransferListScreen(useCases, request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    TransferFormScreen* openForm(std::optional<qint64> id = std::nullopt, bool readOnly = false) {
        // An empty page goes in first so that the form has a route beneath it when it closes.
        kit_->navigator->pushRoute(new QWidget);
        TransferFormUseCases useCases{GetTransferUseCase(transfers_), SaveTransferUseCase(transfers_),
                                      GetCurrencyUseCase(settings_),
                                      AccountDropdownUseCases::over(accounts_)};
        auto* form = new TransferFormScreen(useCases, {kFundId, id, readOnly});
        // The outcome is taken from the route at once and shared, so it can be read without going
        // through the form again.
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }
    // The rows and the figures become ready separately, so both are required. The model is tested
    // first because it may not exist yet.
    static bool loaded(TransferListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    // Dereferences the statistics and the first total without checks, so it may be called only
    // once loaded() has been true.
    static qint64 shownSum(TransferListScreen* s) { return *s->statistics()->statistics()->totals[0]; }
    static qint64 shownCount(TransferListScreen* s) { return s->statistics()->statistics()->count; }

private slots:
    // Qt Test runs this before each test function and each data row, so changes made to the fakes
    // do not carry over.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        transfers_ = std::make_shared<FakeTransferRepository>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        accounts_->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                     FundAccountRef(2, QStringLiteral("ملت"))};
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        // The figures in the tests follow from these three rows: 500 + 200 + 300 = 1000 in all,
        // and 500 + 300 = 800 for source 1, since the second row runs from account 2 to account 1.
        transfers_->transfers = {transfer(1, 500, 20), transfer(2, 200, 15, 2, 1), transfer(3, 300, 10)};
        // Local copies let the factories below capture the shared pointers by value. Naming the
        // members in a lambda would capture this instead.
        auto transfers = transfers_;
        auto settings = settings_;
        auto accounts = accounts_;
        // The container is one instance for the whole process, so these registrations last until
        // cleanup() clears them.
        DiContainer& c = DiContainer::instance();
        c.registerSingleton<GetTransferUseCase>(
            [transfers](DiContainer&) { return std::make_shared<GetTransferUseCase>(transfers); });
        c.registerSingleton<SaveTransferUseCase>(
            [transfers](DiContainer&) { return std::make_shared<SaveTransferUseCase>(transfers); });
        c.registerSingleton<GetCurrencyUseCase>(
            [settings](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(settings); });
        c.registerSingleton<FundAccountRepository>([accounts](DiContainer&) { return accounts; });
    }
    void cleanup() {
        // The window goes first, so its screens are torn down while the container still holds its
        // registrations.
        kit_.reset();
        DiContainer::instance().clear();
    }

    // Write access offers edit and remove, read access only the details, and no access an empty
    // menu.
    void rowMenuByAccess_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<QList<RowMenuEntry>>("menu");
        QTest::newRow("readWrite") << AccessLevel::readWrite
                                   << QList<RowMenuEntry>{RowMenuEntry::edit, RowMenuEntry::remove};
        QTest::newRow("read") << AccessLevel::read << QList<RowMenuEntry>{RowMenuEntry::details};
        QTest::newRow("none") << AccessLevel::none << QList<RowMenuEntry>{};
    }
    // The row menu by level; the list has one add button (no group) and no chips.
    void rowMenuByAccess() {
        QFETCH(AccessLevel, level);
        QFETCH(QList<RowMenuEntry>, menu);
        TransferListScreen* screen = openList(level);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QVERIFY(!screen->list()->findChild<FabGroup*>());
        QVERIFY(!screen->chipBar());
        // The menu is worked out from the access the screen holds, without opening one on a row.
        QCOMPARE(standardRowMenu(screen->access(), true), menu);
        QCOMPARE(shownSum(screen), qint64(1000));
    }

    // Narrowed to sources 1: an edit that moves a row's source to 2 removes it with −1 and −amount.
    void editedSourceLeavesTheFilter() {
        TransferListScreen* screen = openList(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        TransferFilter filter;
        // Keeps transfers 1 and 3, which leave account 1, and drops transfer 2.
        filter.fundAccountsFrom = QList<FundAccountRef>{FundAccountRef(1, QStringLiteral("حساب 1"))};
        screen->applySearch(filter);
        // loaded() may still be true from the first fetch, so the row count is what shows that the
        // narrowed page has arrived.
        QVERIFY(spinUntil([&] { return loaded(screen) && screen->rows().size() == 2; }));
        QVERIFY(!screen->isFilterEmpty());
        QCOMPARE(shownSum(screen), qint64(800));
        // Index 1 in the narrowed list is transfer 3 with its 300. Once its source is account 2 it
        // no longer matches, so the count goes from 2 to 1 and the sum from 800 to 500.
        TransferListItem changed = screen->rows().at(1);
        changed.fundAccountFrom = FundAccountRef(2, QStringLiteral("حساب 2"));
        changed.fundAccountFromID = 2;
        screen->placeChangedTransfer(1, changed);
        QVERIFY(spinUntil([&] { return screen->rows().size() == 1; }));
        QCOMPARE(shownCount(screen), qint64(1));
        QCOMPARE(shownSum(screen), qint64(500));
    }

    void deleteThroughDialog() {
        TransferListScreen* screen = openList(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The delete waits for an answer in the dialog, so it is started through runGuarded and
        // the test goes on to press the button itself.
        runGuarded(screen, screen->deleteTransferAt(0), QStringLiteral("delete"));
        KitWindow::settle();
        AsyncTextButton* remove = buttonLabelled(kit_->topContent(), QStringLiteral("حذف"));
        QVERIFY(remove);
        remove->click();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        // Row 0 is transfer 1, so that id alone may reach the repository, and the sum falls by its
        // 500 from 1000 to 500.
        QCOMPARE(transfers_->remove.calls, QList<qint64>{1});
        QCOMPARE(shownSum(screen), qint64(500));
    }

    // One account on both sides: the message, and no request.
    void sameAccountRefused() {
        TransferFormScreen* form = openForm();
        QCOMPARE(form->title(), QStringLiteral("ثبت انتقال"));
        // Both sides are filled by the form once the accounts arrive. Choosing before that would
        // work on fields that are still empty.
        QVERIFY(spinUntil([&] { return form->fromAccount() && form->toAccount(); }));
        form->fromField()->choose(2);
        form->toField()->choose(2);
        form->amountField()->setAmount(1000);
        form->saveButton()->click();
        KitWindow::settle();
        // The refusal has to stop before the repository and leave the route open, hence both
        // checks.
        QVERIFY(transfers_->created.isEmpty());
        QVERIFY(!outcome_->isDone());
        // Only the source changes before the second press. That the save now passes shows the
        // refusal left the destination, the amount and the button usable.
        form->fromField()->choose(1);
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        QCOMPARE(transfers_->created.size(), 1);
        QCOMPARE(transfers_->created.first().fundAccountFromID, qint64(1));
        QCOMPARE(transfers_->created.first().fundAccountToID, qint64(2));
        // any_cast throws unless the route's value is exactly a TransferListItem. Its id must be
        // the one the repository gave out on creation.
        const auto row = std::any_cast<TransferListItem>(*outcome_->value());
        QCOMPARE(row.id, transfers_->createdId);
        QCOMPARE(row.fundAccountTo.id, qint64(2));
    }

    // 254 characters fit the description; a 255th cannot be entered.
    void descriptionLimit() {
        TransferFormScreen* form = openForm();
        form->descriptionEdit()->setFocus();
        form->descriptionEdit()->setPlainText(QString(254, QLatin1Char('a')));
        // The first 254 characters are set by code and must survive whole; the next one is typed
        // as a key press, the way a user would enter it, and must change nothing.
        QTest::keyClick(form->descriptionEdit(), Qt::Key_B);
        QCOMPARE(form->descriptionEdit()->toPlainText().size(), 254);
    }

    void readOnlyView() {
        transfers_->details.insert(70, storedTransfer());
        TransferFormScreen* form = openForm(70, true);
        // The amount's text serves as the sign that the record has been filled in. Checking the
        // dashes sooner could look at a form that is still empty.
        QVERIFY(spinUntil([&] { return !form->amountField()->lineEdit()->text().isEmpty(); }));
        QCOMPARE(form->title(), QStringLiteral("جزییات انتقال"));
        // The read-only form has no save button at all, so the accessor gives null and not a
        // disabled button.
        QVERIFY(!form->saveButton());
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("—"));
        QCOMPARE(form->descriptionEdit()->toPlainText(), QStringLiteral("—"));
        // The label comes without the star that editWaitsForTheRecord() expects on the same field
        // when it can be edited.
        QCOMPARE(form->fromField()->labelText(), QStringLiteral("از حساب"));
    }

    void editWaitsForTheRecord() {
        transfers_->details.insert(70, storedTransfer());
        // The hold is set before the form opens, because opening it is what starts the fetch. It
        // keeps the record away until resolve() is called.
        transfers_->fetch.hold = std::make_shared<Pending<bool>>();
        TransferFormScreen* form = openForm(70);
        QCOMPARE(form->title(), QStringLiteral("ویرایش انتقال"));
        QCOMPARE(form->fromField()->labelText(), QStringLiteral("از حساب *"));
        // While the record is still on its way the form must not be saved, or it could overwrite
        // the stored transfer with unfilled fields.
        QVERIFY(!form->saveButton()->isEnabled());
        transfers_->fetch.hold->resolve(true);
        QVERIFY(spinUntil([&] { return form->isLoaded(); }));
        QVERIFY(form->saveButton()->isEnabled());
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        // The save goes out as an update under the stored id 70.
        QCOMPARE(transfers_->updated.first().id, qint64(70));
    }

    // Each awaited action with its screen gone while it waits.
    void screenGoneWhileWaiting_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("replaceRoute");
        // Six actions, with the screen either closed or replaced, make twelve rows.
        for (const char* action : {"menu", "delete", "search", "form", "load", "save"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, closed").arg(action))) << action << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, replaced").arg(action))) << action << true;
        }
    }
    void screenGoneWhileWaiting() {
        QFETCH(QString, action);
        QFETCH(bool, replaceRoute);
        // One gate for the actions that wait on the repository: load, save and delete attach it to
        // their request. Menu, search and form attach it to nothing, yet it is still passed to the
        // final check.
        auto hold = std::make_shared<Pending<bool>>();
        transfers_->details.insert(70, storedTransfer());
        if (action == "load")
            transfers_->fetch.hold = hold;
        if (action == "save")
            transfers_->saving.hold = hold;
        // QPointer turns null when its widget is destroyed, so the check at the end never holds a
        // dangling pointer to the screen.
        QPointer<QWidget> screen;
        if (action == "load" || action == "save") {
            TransferFormScreen* form = openForm(70);
            screen = form;
            if (action == "save") {
                // The save button stays disabled until the record is there, so a click before this
                // wait would do nothing and no save would be pending.
                QVERIFY(spinUntil([&] { return form->isLoaded(); }));
                form->saveButton()->click();
            }
        } else {
            TransferListScreen* list = openList(AccessLevel::readWrite);
            screen = list;
            QVERIFY(spinUntil([&] { return loaded(list); }));
            if (action == "menu") {
                // The row's signal is emitted directly for row 0, which asks for its menu without
                // needing a mouse position.
                emit list->list()->rowDelegate()->actionsRequested(0);
            } else if (action == "delete") {
                // The hold is in place before the dialog is confirmed, so the removal is already
                // waiting on the repository when the screen ends.
                transfers_->remove.hold = hold;
                runGuarded(list, list->deleteTransferAt(0), QStringLiteral("delete"));
                KitWindow::settle();
                buttonLabelled(kit_->topContent(), QStringLiteral("حذف"))->click();
            } else if (action == "search") {
                list->appBar()->searchButton()->click();
            } else if (action == "form") {
                runGuarded(list, list->addTransfer(), QStringLiteral("add"));
            }
        }
        // The screen is ended first and the hold released afterwards, so whatever was waiting
        // resumes with its screen already gone. That order is the case under test.
        QVERIFY(endScreenThenRelease(*kit_, screen.data(),
                                     replaceRoute ? ScreenEnd::replaced : ScreenEnd::closed, *hold));
    }
};

PELVORA_TEST(TransferScreensTest)
#include "tst_transfer_screens.moc"

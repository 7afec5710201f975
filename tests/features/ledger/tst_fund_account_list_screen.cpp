// The accounts tab over the shared fake: the stored selection (the lone account, kept on close and before a
// reload, not on each tap), the totals following the cards, the panels by access, the card menu, the add
// card, the form's results placed in the list, the delete dialog, printing, a cached list, and every awaited
// action with the tab gone while it waits.
#include "core/base/crash_reporter.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/accounts/fund_account_card.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "features/lists/list_action_dialog.h"
#include "features/lists/section_page_state.h"
#include "support/fakes/fake_bank_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/elements/carousel.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/panels/statistics_panels.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The claim, the fake's accounts and its stored selection share this id, so the screen asks the
// repository for the fund the tests filled.
constexpr qint64 kListFund = 8;

// The expense equals the id, so ids 1, 2 and 3 sum to 6. With the deposits init() gives (1000,
// 2000, 4000) every subset has its own sum, so a total tells which accounts were counted: 5000 is
// 1 and 3, 6000 is 2 and 3.
FundAccount fundAccount(qint64 id, qint64 deposit) {
    FundAccount a;
    a.id = id;
    a.fundID = kListFund;
    a.title = QStringLiteral("حساب %1").arg(id);
    FundAccountStatistics s;
    s.deposit = deposit;
    s.expense = id;
    a.statistics = s;
    return a;
}

using FormAnswer = std::optional<FundAccount>;

// The pointer is taken by value so that the coroutine frame owns a share of it while suspended; a
// reference to form_ could change or dangle before the answer comes.
QCoro::Task<FormAnswer> waitForForm(std::shared_ptr<Pending<FormAnswer>> pending) {
    auto waiting = pending->wait();
    co_return co_await std::move(waiting);
}

// The points at which lifetime() takes the tab away while an action is still suspended.
enum class AccountListWaiting { load, menu, form, deletion };

} // namespace

// Lets the enum travel through a test data column and QFETCH. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AccountListWaiting)

class TestFundAccountListScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Shared with the use cases of each screen, so an error, a reply or a hold set here after
    // open() still takes effect on the next call.
    std::shared_ptr<FakeFundAccountRepository> repo_;
    std::shared_ptr<SettingsStore> settings_;
    // One answer per test: each form opened in a test waits on this same object. cleanup()
    // resolves it once more even when the test has already done so.
    std::shared_ptr<Pending<FormAnswer>> form_;
    QList<FundAccountFormRequest> formRequests_;
    // Grows when the report page is built, so its size also tells that no report was made.
    QList<QList<FundAccount>> printed_;
    QList<DrawerMenuItem> switched_;
    // Made in init() and deleted in cleanup(). The screen gets the bare pointer, so the object has
    // to outlive the window that holds the screen.
    PrintReady* ready_ = nullptr;
    bool withReport_ = true;

    // Builds a screen over the shared fakes and pushes it, without waiting for the load: callers
    // spin on loaded() or on a loader state before they touch the cards. A second call in one test
    // makes another tab over the same repository, which is how selectionStored() reads the
    // selection back.
    FundAccountListScreen* open(FundPermissions levels = makeFundPermissions(true)) {
        FundAccountListUseCases useCases{GetFundAccountStatisticsUseCase(repo_),
                                         SaveCheckedFundAccountsUseCase(repo_),
                                         DeleteFundAccountUseCase(repo_), GetCurrencyUseCase(settings_)};
        // The request is recorded before the wait starts, so a test can check what was asked while
        // the form is still open and resolve form_ later.
        useCases.openForm = [this](const QWidget*, FundAccountFormRequest request) {
            formRequests_.append(request);
            return waitForForm(form_);
        };
        useCases.banks = std::make_shared<FakeBankRepository>();
        if (withReport_)
            useCases.report = std::make_shared<AccountsReportEntry>(
                AccountsReportEntry{[this](const QString&, const QList<FundAccount>& accounts) -> QWidget* {
                    // The list is stored exactly as the screen hands it over, so printing() can
                    // check both the ids and the number of accounts.
                    printed_.append(accounts);
                    auto* page = new QLabel(QStringLiteral("گزارش"));
                    // printing() recognises the page on top by this name.
                    page->setObjectName(QStringLiteral("reportPage"));
                    return page;
                }});
        TokenFundClaim claim;
        claim.fundId = kListFund;
        claim.memberId = 1;
        claim.permissions = levels;
        // Skipped on a second open() and in lifetime(), which pushes its own page first, so there
        // is still a page under the tab in those cases.
        if (!kit_->navigator->top())
            kit_->navigator->pushRoute(new QWidget); // the page under the tab, so that the tab can be left
        auto* screen = new FundAccountListScreen(useCases, claim, QStringLiteral("صندوق"), ready_,
                                                 [this](DrawerMenuItem s) { switched_.append(s); });
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // True for any state but loading once the accounts and the carousel exist, so a stale list
    // also counts as loaded. Tests that depend on the exact state, such as cachedList(), wait for
    // it themselves.
    static bool loaded(FundAccountListScreen* screen) {
        return screen->accounts() && screen->carousel() &&
               screen->loader()->state() != FutureLoaderBase::State::loading;
    }
    // Finds a panel by its dynamic "panelKind" property and skips null entries. It returns null
    // when no panel matches, and the callers use the result unchecked, so ask only for kinds the
    // screen shows.
    CountingStatisticsPanel* panel(FundAccountListScreen* screen, AccountTotalsPanel::Kind kind) {
        for (const auto& p : screen->panels())
            if (p && p->property("panelKind").toInt() == int(kind))
                return p;
        return nullptr;
    }
    // The top content may be the dialog itself or a widget around it. findChild() searches
    // descendants only, so the direct cast has to come first. Null means that no dialog of this
    // type is on top, which the tests use as a check.
    template <typename Dialog> Dialog* topDialog() {
        QWidget* top = kit_->topContent();
        if (!top)
            return nullptr;
        if (auto* direct = qobject_cast<Dialog*>(top))
            return direct;
        return top->findChild<Dialog*>();
    }
    // Opens the card's menu and chooses the entry titled `title`.
    bool choose(FundAccountListScreen* screen, int slot, const QString& title) {
        // The slot is a position in the carousel, not an account id: slot 1 holds account 2 in the
        // default list.
        screen->card(slot)->menuButton()->click();
        KitWindow::settle();
        auto* menu = topDialog<MenuDialog>();
        if (!menu)
            return false;
        // Looks through the first eight positions and passes over those without a row. The first
        // row whose text contains the title wins, so a title that is part of an earlier entry's
        // text would choose that entry. If none matches, nothing is activated and the result is
        // false.
        for (int i = 0; i < 8; ++i)
            if (QAbstractButton* row = menu->row(i); row && row->text().contains(title)) {
                menu->activate(i);
                KitWindow::settle();
                return true;
            }
        return false;
    }
    // Gives an empty string when no message is up, so a comparison with an expected text fails
    // instead of reading an empty optional.
    QString shownMessage() const {
        const std::optional<Message> m = kit_->messages()->current();
        return m ? m->text : QString();
    }

private slots:
    // Qt Test runs this before each test and each data row, so nothing selected, printed or
    // answered in one row reaches the next.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        repo_ = std::make_shared<FakeFundAccountRepository>();
        // No stored selection is set here, and tests that leave it so start with all three
        // accounts selected, for a deposit total of 7000. Tests that tap cards rely on this: a
        // first tap deselects.
        repo_->accounts[kListFund] = {fundAccount(1, 1000), fundAccount(2, 2000), fundAccount(3, 4000)};
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        form_ = std::make_shared<Pending<FormAnswer>>();
        formRequests_.clear();
        printed_.clear();
        switched_.clear();
        withReport_ = true;
        ready_ = new PrintReady;
    }
    void cleanup() {
        // The order matters. The window goes first, since its screens hold ready_; then the open
        // form is answered and the loop settles so that the suspended coroutine can finish; ready_
        // is deleted last.
        kit_.reset();
        // A form left open answers as a route that leaves does, so that no wait outlives the test.
        form_->resolve(std::nullopt);
        KitWindow::settle();
        delete ready_;
    }

    // The stored selection chooses the cards; the dots, the opacity and the totals follow a tap at once,
    // and the tap itself stores nothing.
    void selectionDrivesCardsAndTotals() {
        // Ids 1 and 3 are cards 0 and 2, which gives the 5000 (1000 + 4000) expected below.
        repo_->checked[kListFund] = {1, 3};
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QVERIFY(ready_->value());
        QVERIFY(screen->card(0)->isSelected() && !screen->card(1)->isSelected());
        QCOMPARE(screen->card(1)->shownOpacity(), 0.4);
        // Only the first three dots belong to accounts; the add card may have one after them, so
        // the list is cut before comparing.
        QCOMPARE(screen->dots()->dots().mid(0, 3), (QList<bool>{true, false, true}));
        CountingStatisticsPanel* deposits = panel(screen, AccountTotalsPanel::Kind::deposits);
        // target() is the value the headline is heading for, so the check does not depend on the
        // number displayed at this moment.
        QCOMPARE(deposits->headlineValue()->target(), 5000);
        QTest::mouseClick(screen->card(1), Qt::LeftButton);
        QVERIFY(screen->card(1)->isSelected());
        // Tapping card 1 adds account 2: 5000 + 2000 = 7000. There is no spinUntil() here, because
        // the totals have to change within the click itself.
        QCOMPARE(deposits->headlineValue()->target(), 7000);
        QCOMPARE(panel(screen, AccountTotalsPanel::Kind::expense)->headlineValue()->target(), 6);
        QCOMPARE(screen->dots()->dots().mid(0, 3), (QList<bool>{true, true, true}));
        QVERIFY(repo_->saveChecked.calls.isEmpty());
    }

    // One account whose stored selection leaves it out is selected after loading.
    void loneAccountSelected() {
        repo_->accounts[kListFund] = {fundAccount(4, 10)};
        // An empty selection is stored on purpose. With none stored the accounts start selected
        // anyway, and the test would prove nothing.
        repo_->checked[kListFund] = {};
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QVERIFY(screen->accounts()->first().selected);
        QCOMPARE(screen->totals().deposits, 10);
    }

    // The selection is stored when the tab closes and before every reload; a new tab reads it back.
    void selectionStored_data() {
        QTest::addColumn<bool>("reload");
        QTest::newRow("tab closed") << false;
        QTest::newRow("reload") << true;
    }
    void selectionStored() {
        QFETCH(bool, reload);
        // The closed row destroys the tab, and a QPointer turns null then instead of dangling.
        QPointer<FundAccountListScreen> screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // All three accounts start selected, so these two taps take out ids 1 and 3 and leave id
        // 2.
        QTest::mouseClick(screen->card(0), Qt::LeftButton);
        QTest::mouseClick(screen->card(2), Qt::LeftButton);
        if (reload) {
            screen->reload();
            // The fetch count is needed too: loaded() alone could still be true from the first
            // load, before the reload has begun.
            QVERIFY(spinUntil([&] { return repo_->fetchStatistics.count() == 2 && loaded(screen); }));
        } else {
            QVERIFY(endScreen(*kit_, screen, ScreenEnd::closed));
        }
        // Two taps and one close or reload make a single save, which holds the final selection
        // rather than one entry per tap.
        QCOMPARE(repo_->saveChecked.calls.size(), 1);
        QCOMPARE(repo_->saveChecked.calls[0], qMakePair(kListFund, QList<qint64>{2}));
        // After a reload the same tab is checked. After a close the old pointer is no longer
        // usable, so a new tab over the same repository reads the selection.
        FundAccountListScreen* again = reload ? screen.data() : open();
        QVERIFY(spinUntil([&] { return loaded(again); }));
        QVERIFY(!again->card(0)->isSelected() && again->card(1)->isSelected() &&
                !again->card(2)->isSelected());
    }

    // A tapped panel leads to its section only when the member's access to that section allows it.
    void panelTaps_data() {
        // Access levels and menu items are passed as int, so the columns need no metatype of their
        // own.
        QTest::addColumn<int>("loans");
        QTest::addColumn<int>("incomes");
        QTest::addColumn<QList<int>>("switched");
        // Five panels are tapped but one switch is expected: without access to loans, both the
        // loans and the installments sections stay closed.
        QTest::newRow("loans none") << int(AccessLevel::none) << int(AccessLevel::read)
                                    << QList<int>{int(DrawerMenuItem::incomeExpenses)};
        QTest::newRow("incomes none")
            << int(AccessLevel::readWrite) << int(AccessLevel::none)
            << QList<int>{int(DrawerMenuItem::loans), int(DrawerMenuItem::installments)};
    }
    void panelTaps() {
        QFETCH(int, loans);
        QFETCH(int, incomes);
        QFETCH(QList<int>, switched);
        FundPermissions levels;
        levels.fundAccounts = AccessLevel::read;
        levels.loans = AccessLevel(loans);
        levels.incomeExpenses = AccessLevel(incomes);
        FundAccountListScreen* screen = open(makeFundPermissions(false, levels));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // switched_ is compared as an ordered list, so the order of these kinds has to match the
        // order of the expected items.
        for (auto kind : {AccountTotalsPanel::Kind::balance, AccountTotalsPanel::Kind::deposits,
                          AccountTotalsPanel::Kind::loanBalances, AccountTotalsPanel::Kind::arrears,
                          AccountTotalsPanel::Kind::expense})
            QTest::mouseClick(panel(screen, kind), Qt::LeftButton);
        QList<int> shown;
        for (DrawerMenuItem s : switched_)
            shown.append(int(s));
        QCOMPARE(shown, switched);
    }

    // Read access: no add card, the menu offers the details read-only.
    void readAccess() {
        FundPermissions levels;
        levels.fundAccounts = AccessLevel::read;
        FundAccountListScreen* screen = open(makeFundPermissions(false, levels));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The three accounts take slots 0 to 2, so an add card would be in slot 3. The cast gives
        // null both for a missing card and for a card of another type.
        QVERIFY(!qobject_cast<AddAccountCard*>(screen->carousel()->card(3)));
        QVERIFY(choose(screen, 1, kit_texts::details));
        QCOMPARE(formRequests_.size(), 1);
        // Slot 1 holds account 2. Details go through the same form request as an edit and differ
        // by the readOnly flag checked next.
        QCOMPARE(formRequests_[0].accountId, std::optional<qint64>(2));
        QVERIFY(formRequests_[0].readOnly);
    }

    // "فقط این" and "انتخاب همه" from the card menu.
    void selectionChoices() {
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QVERIFY(choose(screen, 1, fund_account_texts::onlyThis));
        QCOMPARE(selectedAccountIds(*screen->accounts()), QList<qint64>{2});
        // This has to follow "only this": from {2} the choice must really add 1 and 3, while from
        // a full selection it would pass without doing anything.
        QVERIFY(choose(screen, 1, fund_account_texts::selectAll));
        QCOMPARE(selectedAccountIds(*screen->accounts()), (QList<qint64>{1, 2, 3}));
    }

    // The add card opens a new account's form; the saved account joins the list selected, with zero figures.
    void addedAccount() {
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        auto* add = qobject_cast<AddAccountCard*>(screen->carousel()->card(3));
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return formRequests_.size() == 1; }));
        // A request without an account id stands for a new account.
        QVERIFY(!formRequests_[0].accountId);
        FundAccount created;
        created.id = 9;
        created.title = QStringLiteral("صندوق نقدی");
        // Left unselected on purpose, so that the check below shows the screen selecting the new
        // account itself rather than copying this flag.
        created.selected = false;
        form_->resolve(created);
        QVERIFY(spinUntil([&] { return screen->accounts()->size() == 4; }));
        QVERIFY(screen->accounts()->last().selected);
        QCOMPARE(screen->card(3)->accountId(), 9);
        // The new account takes slot 3, and the add card moves on to slot 4.
        QVERIFY(qobject_cast<AddAccountCard*>(screen->carousel()->card(4)));
        // The created account has no statistics and counts as zero, so the sum stays 1000 + 2000 +
        // 4000.
        QCOMPARE(screen->totals().deposits, 7000);
    }

    // An edit keeps the account's place, selection and figures.
    void editedAccount() {
        // Account 2 starts unselected, the opposite of the flag the form returns below, so a
        // copied flag would show.
        repo_->checked[kListFund] = {1, 3};
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QVERIFY(choose(screen, 1, kit_texts::edit));
        QVERIFY(!formRequests_[0].readOnly);
        FundAccount edited = fundAccount(2, 0);
        edited.title = QStringLiteral("ملت");
        // The form's answer has no figures and claims to be selected. Of these only the new title
        // may reach the list; the deposit of 2000 has to come from the account already there.
        edited.statistics.reset();
        edited.selected = true;
        form_->resolve(edited);
        QVERIFY(
            spinUntil([&] { return screen->card(1) && screen->card(1)->title() == QStringLiteral("ملت"); }));
        QVERIFY(!screen->accounts()->at(1).selected);
        QCOMPARE(screen->accounts()->at(1).statistics->deposit, 2000);
    }

    // Delete: confirmed, the card leaves; failed, the card and the dialog stay. The last account offers none.
    void deletion() {
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Set before the confirm button is clicked, so the first attempt fails with this text as
        // the message.
        repo_->remove.error = ApiException(500, QStringLiteral("خطای سرور"));
        QVERIFY(choose(screen, 0, kit_texts::remove));
        auto* dialog = topDialog<ListActionDialog>();
        QVERIFY(dialog);
        dialog->confirmButton()->click();
        QVERIFY(spinUntil([&] { return shownMessage() == QStringLiteral("خطای سرور"); }));
        QCOMPARE(screen->accounts()->size(), 3);
        // The dialog has to survive the failure, since the same pointer is clicked again below.
        QVERIFY(topDialog<ListActionDialog>());
        // With the error cleared, a second click on the same dialog goes through.
        repo_->remove.error.reset();
        dialog->confirmButton()->click();
        QVERIFY(spinUntil([&] { return screen->accounts()->size() == 2; }));
        QCOMPARE(repo_->deleted, QList<qint64>{1});
        // Account 2 moves up into the freed first slot, and the deposits fall from 7000 to 6000.
        QCOMPARE(screen->card(0)->accountId(), 2);
        QCOMPARE(screen->totals().deposits, 6000);
    }

    // Printing: nothing selected gives the message; otherwise the report of the selected accounts.
    void printing() {
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Deselects account 2, so the report should get accounts 1 and 3.
        QTest::mouseClick(screen->card(1), Qt::LeftButton);
        screen->printPage();
        KitWindow::settle();
        QCOMPARE(printed_.size(), 1);
        QCOMPARE(selectedAccountIds(printed_[0]), (QList<qint64>{1, 3}));
        // The id check above looks at selected accounts only. The size shows that the unselected
        // account was left out of the list, not just passed along unselected.
        QCOMPARE(printed_[0].size(), 2);
        QCOMPARE(kit_->topContent()->objectName(), QStringLiteral("reportPage"));
        // The report page covers the tab and has to go before the card menu can be used again.
        kit_->navigator->pop();
        KitWindow::settle();
        // Choosing only this card and then tapping it empties the selection in two steps, whatever
        // was selected before.
        QVERIFY(choose(screen, 1, fund_account_texts::onlyThis));
        QTest::mouseClick(screen->card(1), Qt::LeftButton);
        QVERIFY(selectedAccountIds(*screen->accounts()).isEmpty());
        QCOMPARE(screen->totals(), FundAccountTotals{});
        screen->printPage();
        KitWindow::settle();
        // Still the one report from before: the second print gives the message instead.
        QCOMPARE(printed_.size(), 1);
        QCOMPARE(shownMessage(), QStringLiteral("حداقل یک حساب را انتخاب کنید."));
    }

    // A failed load that carries the cached list shows it (stale) and is ready to print.
    void cachedList() {
        // The cached list travels inside a std::any, which gives its value back only for the exact
        // type, so it has to be a QList<FundAccount>.
        repo_->fetchStatistics.error =
            ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."),
                                std::any(QList<FundAccount>{fundAccount(5, 50), fundAccount(6, 60)}));
        FundAccountListScreen* screen = open();
        QVERIFY(spinUntil([&] { return screen->loader()->state() == FutureLoaderBase::State::stale; }));
        QCOMPARE(screen->accounts()->size(), 2);
        QCOMPARE(screen->card(1)->accountId(), 6);
        QVERIFY(ready_->value());
        // This error carries no list, so the reload ends as failed rather than stale, and the
        // readiness to print is withdrawn.
        repo_->fetchStatistics.error = ApiException(500, QStringLiteral("خطا"));
        screen->reload();
        QVERIFY(spinUntil([&] { return screen->loader()->state() == FutureLoaderBase::State::failed; }));
        QVERIFY(!ready_->value());
    }

    // Each awaited action with the tab gone while it waits (its route closed, or every route replaced), then
    // the wait ending well or badly: nothing touches the deleted tab, nothing is shown or reported.
    void lifetime_data() {
        addLifetimeRows<AccountListWaiting>("waiting", {{AccountListWaiting::load, "load"},
                                                        {AccountListWaiting::menu, "card menu"},
                                                        {AccountListWaiting::form, "form"},
                                                        {AccountListWaiting::deletion, "delete"}});
    }
    void lifetime() {
        QFETCH(AccountListWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto call = std::make_shared<Pending<bool>>();
        auto list = std::make_shared<Pending<QList<FundAccount>>>();
        // The held reply has to be in place before open(), because the tab starts loading as it
        // opens.
        if (waiting == AccountListWaiting::load)
            repo_->fetchStatistics.reply = list;
        kit_->navigator->pushRoute(new QWidget);
        FundAccountListScreen* screen = open();
        // The load row cannot wait for this: its reply is held until after the tab is gone.
        if (waiting != AccountListWaiting::load)
            QVERIFY(spinUntil([&] { return loaded(screen); }));
        if (waiting == AccountListWaiting::menu) {
            screen->card(0)->menuButton()->click();
            KitWindow::settle();
            QVERIFY(topDialog<MenuDialog>());
        } else if (waiting == AccountListWaiting::form) {
            QVERIFY(choose(screen, 0, kit_texts::edit));
        } else if (waiting == AccountListWaiting::deletion) {
            repo_->remove.hold = call;
            QVERIFY(choose(screen, 0, kit_texts::remove));
            topDialog<ListActionDialog>()->confirmButton()->click();
            // Goes on only once the delete call is really suspended; ending the tab earlier would
            // not test a wait cut short.
            QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        }
        // The tab may be deleted from here on, so screen is not used again.
        QVERIFY(endScreen(*kit_, screen, end));
        if (waiting == AccountListWaiting::load) {
            if (succeeds)
                list->resolve(QList<FundAccount>{fundAccount(1, 1)});
            else
                list->reject(ApiException(500, QStringLiteral("خطای سرور")));
        } else if (waiting == AccountListWaiting::form) {
            // A form has no error path here: the bad ending is an empty answer, the same one
            // cleanup() gives.
            if (succeeds)
                form_->resolve(fundAccount(1, 5));
            else
                form_->resolve(std::nullopt);
        } else if (waiting == AccountListWaiting::deletion) {
            if (succeeds)
                call->resolve(true);
            else
                call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        } else if (auto* menu = topDialog<MenuDialog>(); menu && succeeds) {
            // Runs only if the menu is still on top after the tab has ended; otherwise there is
            // nothing left to choose from.
            menu->activate(0);
        }
        // The resumed actions have to run before the checks, or an empty report list would prove
        // nothing.
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        // The delete dialog outlives a tab whose route alone closed: it still reports its own failure.
        const bool dialogLeft =
            waiting == AccountListWaiting::deletion && end == ScreenEnd::closed && !succeeds;
        QCOMPARE(kit_->messages()->current().has_value(), dialogLeft);
    }
};

PELVORA_TEST(TestFundAccountListScreen)
#include "tst_fund_account_list_screen.moc"

// The loans list over the shared fakes: the statistics, the menu by access and
// loan state, paying the next installment and settling through both dialogs (the row and the sums follow; a
// 404 reloads), the one- and two-step delete, a new loan placed by its lending date, the type chips, and
// each awaited call with the screen gone while it waits.
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loans/loan_list_screen.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_installment_repository.h"
#include "support/fakes/fake_loan_repository.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/expandable_list_row.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// A loan of 12,000,000 in 12 installments of 1,000,000, `paid` of them paid; lent on the day of 1403/02.
LoanListItem loan(qint64 id, int day, int paid = 0) {
    // The values follow from the arguments: loan(1, 20, 3) owes 9,000,000, and its next
    // installment has id 1 * 100 + 3 + 1 = 104 and is due on 1403/06/20. The month is 3 + paid, so
    // `paid` may be at most 9. The tests below rely on these ids and sums.
    LoanListItem r;
    r.id = id;
    r.memberID = 10 + id;
    r.type = loanwords::ordinary;
    r.amount = 12'000'000;
    r.balance = 12'000'000 - paid * 1'000'000;
    r.installmentCount = 12;
    r.paidInstallmentCount = paid;
    r.lendingDate = JalaliDate(1403, 2, day, ClockTime{12, 0, 0});
    r.nextInstallmentID = id * 100 + paid + 1;
    r.nextInstallmentAmount = 1'000'000;
    r.nextInstallmentDueDate = JalaliDate(1403, 3 + paid, day);
    r.lastInstallmentDueDate = JalaliDate(1404, 2, day);
    r.member.membershipNumber = 100 + id;
    r.member.profile = PersonName{QStringLiteral("رضا"), QStringLiteral("نوری %1").arg(id)};
    return r;
}

// One installment for the whole amount, still owed.
LoanListItem lumpSum(qint64 id, int day) {
    // The next installment's id and due date are kept from loan(); only the count and the amount
    // make it a lump sum. The balance remains the full 12,000,000.
    LoanListItem r = loan(id, day);
    r.installmentCount = 1;
    r.nextInstallmentAmount = r.amount;
    return r;
}

// A loan that still owes its full amount but has no installments: the count is 0 and the optional
// schedule fields are empty. Deleting it takes a single question unless a fee is set.
LoanListItem withoutSchedule(qint64 id, int day) {
    LoanListItem r = loan(id, day);
    r.installmentCount = 0;
    r.nextInstallmentID.reset();
    r.nextInstallmentAmount.reset();
    r.nextInstallmentDueDate.reset();
    r.lastInstallmentDueDate.reset();
    return r;
}

// Searches the labels at any depth below the root and matches a part of their text, so a title or
// a piece of a sentence is enough.
bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text().contains(text))
            return true;
    return false;
}

// Names the repository call that is left unanswered while the screen is taken away.
enum class LoanListWaiting { payment, settlement, deletion };

} // namespace

// Has to stand outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(LoanListWaiting)

class TestLoanListScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The test keeps its own hold on the fakes it hands to the use cases, so it can set replies
    // and errors and read the recorded calls while the screen is running.
    std::shared_ptr<FakeLoanRepository> loans_;
    std::shared_ptr<FakeInstallmentRepository> installments_;
    std::shared_ptr<SettingsStore> settings_;

    // Puts a new screen on the navigator over the current fakes and lets the events run once. The
    // data may not have arrived on return, so the tests wait for loaded() before they touch rows
    // or sums. Anything the first page must contain has to be put into the fakes before this call.
    LoanListScreen* open(AccessLevel level) {
        // A fixed size keeps the layout the same from run to run.
        kit_->window->resize(1280, 800);
        // The use cases are given by position. The member picker and the last entry stay empty
        // because none of the tests here goes through them.
        LoanListUseCases useCases{FetchLoanPageUseCase(loans_),
                                  GetLoanStatisticsUseCase(loans_),
                                  DeleteLoanUseCase(loans_),
                                  SettleLoanUseCase(loans_),
                                  PayInstallmentUseCase(installments_),
                                  GetLoanSortUseCase(loans_),
                                  SetLoanSortUseCase(loans_, settings_),
                                  GetCurrencyUseCase(settings_),
                                  AccountChipsUseCases::over(std::make_shared<FakeFundAccountRepository>()),
                                  MemberPickerUseCases{},
                                  {}};
        SectionPageRequest request;
        request.section = DrawerMenuItem::loans;
        // The access level reaches the screen through the fund claim, which is what makes the
        // menus differ between the test rows.
        request.claim = TokenFundClaim{kFundId, QString(), 1, loansAccess(level)};
        request.fund = std::make_shared<MyFund>();
        auto* screen = new LoanListScreen(useCases, request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The rows and the statistics come through separate use cases, so both must have arrived. It
    // also guards shown() and balanceSum(), which dereference the statistics without a check.
    static bool loaded(LoanListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    static ListStatistics shown(LoanListScreen* screen) { return *screen->statistics()->statistics(); }
    // Slot 3 is the balance column and slot 0 the amounts, in the order of the table's columns.
    static qint64 balanceSum(LoanListScreen* screen) { return *shown(screen).totals[3]; }
    // The titles of the row menu, "" for a divider; the menu is closed again.
    QStringList menuOf(LoanListScreen* screen, int index) {
        // Sends the signal itself instead of clicking, so the result doesn't depend on where the
        // button is painted.
        emit screen->list()->rowDelegate()->actionsRequested(index); // the actions button
        KitWindow::settle();
        QStringList titles;
        // A missing menu comes back as a title of its own, which shows up in the failed
        // comparison.
        auto* menu = topDialog<MenuDialog>(*kit_);
        if (!menu)
            return {QStringLiteral("no menu")};
        // A null row is a divider or a place past the end. One null between two entries is kept as
        // ""; the loop stops where the rows before and after are null too. For the read menu,
        // indexes 0 to 2 give the list, "" and the details, index 3 adds another "", and index 4
        // stops.
        for (int i = 0; i < 12; ++i) {
            QAbstractButton* row = menu->row(i);
            if (!row && i > 0 && !menu->row(i - 1) && !menu->row(i + 1))
                break;
            titles << (row ? row->text() : QString());
        }
        // Removes the "" that the loop picks up just past the last entry.
        while (!titles.isEmpty() && titles.last().isEmpty())
            titles.removeLast();
        kit_->navigator->pop();
        KitWindow::settle();
        return titles;
    }
    // Goes through the question ("ادامه") and confirms the date picker ("ثبت").
    void confirmBothDialogs() {
        // Each dialog opens only after the action has run on, so both are waited for before they
        // are used. The action must already have been started by the caller.
        QVERIFY(spinUntil([this] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        QVERIFY(spinUntil([this] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
        // The date the picker opens with is accepted unchanged.
        buttonLabelled(kit_->topContent(), QStringLiteral("ثبت"))->click();
    }

private slots:
    // Runs before each test row, so no recorded call, error or setting carries over to the next
    // one.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        loans_ = std::make_shared<FakeLoanRepository>();
        installments_ = std::make_shared<FakeInstallmentRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        // Newest lending first, on days 20, 15 and 10, so row 0 is loan 1, row 1 is loan 2 and row
        // 2 is the one without a schedule. The balances are 9,000,000 + 12,000,000 + 12,000,000 =
        // 33,000,000.
        loans_->loans = {loan(1, 20, 3), loan(2, 15), withoutSchedule(3, 10)};
    }
    // The window goes first, taking its screens with it while the fakes are still held here.
    void cleanup() {
        kit_.reset();
        loans_.reset();
    }

    // The statistics: the count, the amounts and the balances.
    void statistics() {
        LoanListScreen* screen = open(AccessLevel::read);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(shown(screen).count, qint64(3));
        // Three loans of 12,000,000 each; the amounts ignore what has been paid, unlike the
        // balances below.
        QCOMPARE(*shown(screen).totals[0], qint64(36'000'000));
        QCOMPARE(balanceSum(screen), qint64(33'000'000));
    }

    // The row numbers 3 and 4 refer to the two loans that menu() adds; row 0 comes from init().
    void menu_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("titles");
        const QString pay = QStringLiteral("ثبت پرداخت قسط بعدی");
        const QString settle = QStringLiteral("ثبت تسویه وام");
        const QString add = QStringLiteral("افزودن قسط");
        const QString list = QStringLiteral("لیست اقساط");
        QTest::newRow("readWrite, owing")
            << AccessLevel::readWrite << 0 << QStringList{pay, settle, add, "", list, "", "ویرایش", "حذف"};
        QTest::newRow("readWrite, lump sum")
            << AccessLevel::readWrite << 3 << QStringList{settle, add, "", list, "", "ویرایش", "حذف"};
        QTest::newRow("readWrite, withdrawn borrower")
            << AccessLevel::readWrite << 4 << QStringList{list, "", "جزییات"};
        QTest::newRow("read") << AccessLevel::read << 0 << QStringList{list, "", "جزییات"};
        QTest::newRow("none: the installments alone") << AccessLevel::none << 0 << QStringList{list};
    }
    void menu() {
        QFETCH(AccessLevel, level);
        QFETCH(int, row);
        QFETCH(QStringList, titles);
        // Days 8 and 5 are earlier than the three loans from init(), so the new ones land behind
        // them as rows 3 and 4. They are added before open() so that the first page includes them.
        LoanListItem withdrawn = loan(5, 5);
        withdrawn.member.withdrawalDate = JalaliDate(1403, 1, 1);
        loans_->loans << lumpSum(4, 8) << withdrawn;
        LoanListScreen* screen = open(level);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(menuOf(screen, row), titles);
    }

    // "۴ از ۱۲" in the question; the paid installment and the reply's next one in the row, the balance sum
    // down by the installment.
    void payNext() {
        // The server's reply names the installment after the paid one: 105, due a month after 104.
        installments_->nextAfterPayment = ScheduledInstallment{105, 1'000'000, JalaliDate(1403, 7, 20)};
        LoanListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Starts the action and returns while it waits for the dialogs, which leaves the test free
        // to answer them.
        runGuarded(screen, screen->payNextAt(0), QStringLiteral("pay"));
        QVERIFY(spinUntil([this] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        QVERIFY(showsText(kit_->topContent(), QStringLiteral("قسط 4 از 12")));
        confirmBothDialogs();
        // Waits for the row and not for the call, because the row changes only once the reply is
        // in.
        QVERIFY(spinUntil([&] { return screen->rows().at(0).paidInstallmentCount == 4; }));
        QCOMPARE(installments_->pay.calls.size(), 1);
        // Loan 1 has three installments paid, so the one being paid is 1 * 100 + 4 = 104.
        QCOMPARE(installments_->pay.calls.first().installmentId, qint64(104));
        QVERIFY(installments_->pay.calls.first().next);
        const LoanListItem& row = screen->rows().at(0);
        // One installment of 1,000,000 comes off both the row, from 9,000,000 to 8,000,000, and
        // the sum, from 33,000,000 to 32,000,000.
        QCOMPARE(row.balance, qint64(8'000'000));
        QCOMPARE(row.nextInstallmentID, std::optional<qint64>(105));
        QVERIFY(row.lastInstallmentPaymentDate);
        QCOMPARE(balanceSum(screen), qint64(32'000'000));
    }

    // A 404 closes the date dialog, shows the server's message and reloads the list.
    void payNextGone() {
        installments_->pay.error = ApiException(404, QStringLiteral("قسط یافت نشد."));
        LoanListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // The key is noted beforehand because a reload raises it by one; the wait below uses that
        // step to recognise the reload.
        const int list = screen->listKey();
        runGuarded(screen, screen->payNextAt(0), QStringLiteral("pay"));
        confirmBothDialogs();
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1; }));
        QVERIFY(!topDialog<JalaliDatePickerDialog>(*kit_));
        QCOMPARE(kit_->messages()->current()->text, QStringLiteral("قسط یافت نشد."));
    }

    // The fake either adds an installment for the settlement or leaves the schedule as it was; the
    // row has to follow in both cases.
    void settle_data() {
        QTest::addColumn<bool>("created");
        QTest::newRow("the server adds an installment") << true;
        QTest::newRow("no installment added") << false;
    }
    void settle() {
        QFETCH(bool, created);
        loans_->settleCreates = created;
        LoanListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->settleAt(1), QStringLiteral("settle"));
        confirmBothDialogs();
        // The recorded call alone would be too early, since the row is updated after the reply.
        QVERIFY(
            spinUntil([&] { return !loans_->settle.calls.isEmpty() && screen->rows().at(1).balance == 0; }));
        QCOMPARE(loans_->settle.calls.first().loanId, qint64(2));
        const LoanListItem& row = screen->rows().at(1);
        // Loan 2 starts with 0 of 12 paid. It ends at 13 of 13 when the server adds an installment
        // and at 12 of 12 otherwise, with nothing next.
        QCOMPARE(row.installmentCount, created ? 13 : 12);
        QCOMPARE(row.paidInstallmentCount, row.installmentCount);
        QVERIFY(!row.nextInstallmentID);
        // The full 12,000,000 of loan 2 leaves the sum: 33,000,000 - 12,000,000 = 21,000,000.
        QCOMPARE(balanceSum(screen), qint64(21'000'000));
    }

    // Row 1 has 12 installments and row 2 has none; with and without a fee they give the four
    // combinations. An empty title means that one dialog is enough.
    void remove_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("fee");
        QTest::addColumn<QString>("secondTitle");
        QTest::newRow("no installments, no fee: one dialog") << 2 << false << QString();
        QTest::newRow("installments: two dialogs") << 1 << false << QStringLiteral("حذف اقساط وام");
        QTest::newRow("installments and fee") << 1 << true << QStringLiteral("حذف اقساط و کارمزد وام");
        QTest::newRow("fee only") << 2 << true << QStringLiteral("حذف کارمزد وام");
    }
    void remove() {
        QFETCH(int, row);
        QFETCH(bool, fee);
        QFETCH(QString, secondTitle);
        // The fee is put on the loans before the screen opens, so the loaded rows already carry
        // it.
        if (fee)
            for (LoanListItem& r : loans_->loans)
                r.contribution = LoanContribution{2, 100'000};
        LoanListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Taken before the delete, because afterwards another loan may stand at this index.
        const qint64 id = screen->rows().at(row).id;
        const qint64 balance = screen->rows().at(row).balance;
        runGuarded(screen, screen->deleteLoanAt(row), QStringLiteral("delete"));
        QVERIFY(spinUntil([this] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        if (!secondTitle.isEmpty()) {
            // Gives a delete sent too early the time to show up before the next line checks that
            // there was none.
            KitWindow::settle();
            QVERIFY(loans_->remove.calls.isEmpty()); // the first "حذف" only leads on
            // Both questions use the same dialog class, so the second is recognised by its title;
            // a wait for the class alone could be met by the first.
            QVERIFY(spinUntil([&] { return showsText(kit_->topContent(), secondTitle); }));
            topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        }
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        QCOMPARE(loans_->remove.calls, QList<qint64>{id});
        QCOMPARE(shown(screen).count, qint64(2));
        // The expected sum is worked out from the noted balance, so it holds for whichever row was
        // deleted.
        QCOMPARE(balanceSum(screen), qint64(33'000'000) - balance);
    }

    // A new loan goes before the first loan lent on or before its day; the chips filter by type.
    void newLoanAndChips() {
        LoanListScreen* screen = open(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Day 17 falls between the loans of day 20 and day 15, hence index 1 below.
        LoanListItem added = loan(9, 17);
        added.type = loanwords::emergency;
        screen->placeNewLoan(added);
        QCOMPARE(screen->rows().at(1).id, qint64(9));
        QCOMPARE(shown(screen).count, qint64(4));
        // placeNewLoan() changes only the screen; the fake needs the loan too, or the reload
        // started by the chip would not find it.
        loans_->loans << added;
        const int list = screen->listKey();
        screen->toggleType(loanwords::emergency, true);
        // The key is checked as well because loaded() is already true for the old list at the
        // moment the chip is switched.
        QVERIFY(spinUntil([&] { return screen->listKey() == list + 1 && loaded(screen); }));
        // The loans from init() are of the ordinary type, so the added one is the only match.
        QCOMPARE(screen->rows().size(), 1);
        QCOMPARE(loans_->fetchPage.calls.last().filter.type, QStringList{loanwords::emergency});
        QVERIFY(screen->isFilterEmpty()); // the chips do not mark the search button
    }

    void lifetime_data() {
        addLifetimeRows<LoanListWaiting>("waiting", {{LoanListWaiting::payment, "payment"},
                                                     {LoanListWaiting::settlement, "settlement"},
                                                     {LoanListWaiting::deletion, "deletion"}});
    }
    void lifetime() {
        QFETCH(LoanListWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // One pending reply stands for whichever call is tested; the test decides when it ends and
        // how.
        auto call = std::make_shared<Pending<bool>>();
        LoanListScreen* screen = open(AccessLevel::readWrite);
        if (waiting == LoanListWaiting::payment || waiting == LoanListWaiting::settlement) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            // Both fakes get the hold, but only the action started below reaches one of them.
            installments_->pay.hold = call;
            loans_->settle.hold = call;
            runGuarded(screen,
                       waiting == LoanListWaiting::payment ? screen->payNextAt(0) : screen->settleAt(0), "d");
            confirmBothDialogs();
        }
        if (waiting == LoanListWaiting::deletion) {
            QVERIFY(spinUntil([&] { return loaded(screen); }));
            loans_->remove.hold = call;
            // Row 2 has no installments and no fee, so a single confirmation leads straight to the
            // held call.
            runGuarded(screen, screen->deleteLoanAt(2), "delete");
            QVERIFY(spinUntil([this] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
            topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        }
        // By now the call is under way. The screen is ended in the way the row asks for, and the
        // reply then comes as a success or as this error.
        QVERIFY(endScreenWhileWaiting(*kit_, screen, end, *call, succeeds,
                                      ApiException(500, QStringLiteral("خطای سرور"))));
        // Clears whatever route is left, then lets the remaining events run before cleanup() takes
        // the window down.
        kit_->navigator->replaceAll(new QWidget);
        settleAfterWait();
    }
};

PELVORA_TEST(TestLoanListScreen)
#include "tst_loan_list_screen.moc"

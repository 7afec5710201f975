// The loan-turn list over the shared fake: the queue kept on screen after a cancel, a linked loan, an edit
// and a new turn; the chips; the row menu by the access to loan turns and to loans; and each awaited action
// with the screen gone while it waits.
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/loans/turns/loan_turn_list_screen.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_loan_turn_repository.h"
#include "support/fakes/recording_crash_reporter.h"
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
#include "ui_kit/style/theme.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString kWaiting = loanwords::turnWaiting;
const QString kPaid = loanwords::turnPaid;
const QString kCancelled = loanwords::turnCancelled;

// Each row's values come from its id, so no two look alike: turn(3, ...) has member 13, membership
// number 103 and a family name ending in 3. With day false the row is a month turn, which is told
// from a day turn by dateOrder alone, since date holds a full date either way.
LoanTurnListItem turn(qint64 id, const QString& status, JalaliDate date, bool day = true,
                      std::optional<qint64> loan = std::nullopt) {
    LoanTurnListItem t;
    t.id = id;
    t.memberID = 10 + id;
    t.status = status;
    t.loanID = loan;
    t.date = date;
    t.dateOrder = day ? LoanTurn::dayOrder : LoanTurn::monthOrder;
    t.member.membershipNumber = 100 + id;
    t.member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("صالحی %1").arg(id)};
    return t;
}

// The queue: three pending turns earliest first, then a paid and a cancelled one latest first.
QList<LoanTurnListItem> queue() {
    // Ids run in the order the list should show, so an expected list such as 2, 3, 4, 1, 5 reads
    // directly as turn 1 having moved. Turn 2 is a month turn and carries the last day of its
    // month, 31. Loan 60 on a pending turn gives the loan search a row 0 that can still be
    // relinked.
    return {turn(1, kWaiting, JalaliDate(1403, 1, 10)), turn(2, kWaiting, JalaliDate(1403, 2, 31), false),
            turn(3, kWaiting, JalaliDate(1403, 3, 5), true, 60),
            turn(4, kPaid, JalaliDate(1403, 1, 20), true, 50), turn(5, kCancelled, JalaliDate(1402, 12, 1))};
}

// The list is taken by value so that it lives in the coroutine's own frame. The caller is a plain
// lambda whose local loan is gone by the time the page may be awaited.
QCoro::Task<MemberLoanPage> loansOf(QList<MemberLoan> loans) {
    MemberLoanPage page;
    page.items = std::move(loans);
    co_return page;
}

// Sets only the two levels these tests vary; the other fields keep the defaults of
// FundPermissions.
FundPermissions access(AccessLevel turns, AccessLevel loans) {
    FundPermissions p;
    p.loanTurns = turns;
    p.loans = loans;
    return makeFundPermissions(false, p);
}

} // namespace

// The first two actions wait on a dialog and a repository call, so lifetime() runs them too; edit
// and add place a row directly and appear in placement() only. The metatype lets QFETCH carry the
// value through a data column.
enum class TurnAction { cancel, chooseLoan, edit, add };
Q_DECLARE_METATYPE(TurnAction)

class TestLoanTurnListScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The use cases inside the screen share this object with the test, which fills turns before
    // open(), sets an error or a hold on setLoan, and reads the recorded calls afterwards.
    std::shared_ptr<FakeLoanTurnRepository> turns_;
    std::shared_ptr<SettingsStore> settings_;

    // Builds the use cases over the fakes and pushes the screen, but does not wait for its first
    // page. Callers spin on loaded() before they touch rows or statistics. The screen is handed to
    // the navigator, so a test must not delete it.
    LoanTurnListScreen* open(FundPermissions permissions = access(AccessLevel::readWrite,
                                                                  AccessLevel::readWrite)) {
        kit_->window->resize(1280, 800);
        MemberLoanPickerServices loans;
        // The answer is the same for any member, filter or cursor: one loan with id 9. This is why
        // the tests wait for an item count of 1 and then pick index 0, and why 9 is the id they
        // expect in the recorded call.
        loans.fetchMemberLoanPage = [](FundId, qint64, MemberLoanFilter, MemberLoanCursor) {
            MemberLoan loan;
            loan.id = 9;
            loan.type = loanwords::ordinary;
            loan.amount = 20000000;
            return loansOf({loan});
        };
        LoanTurnListUseCases useCases{FetchLoanTurnPageUseCase(turns_),
                                      GetLoanTurnStatisticsUseCase(turns_),
                                      UpdateLoanTurnStatusUseCase(turns_),
                                      DeleteLoanTurnUseCase(turns_),
                                      GetCurrencyUseCase(settings_),
                                      loans,
                                      MemberPickerUseCases{},
                                      {}};
        SectionPageRequest request;
        request.section = DrawerMenuItem::loanTurns;
        request.claim = TokenFundClaim{kFundId, QString(), 1, permissions};
        request.fund = std::make_shared<MyFund>();
        auto* screen = new LoanTurnListScreen(useCases, request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The model is tested for null first because the next check reads it. Statistics are a
    // separate result from the page, so a finished list alone is not enough: shownCount() would
    // have nothing to read.
    static bool loaded(LoanTurnListScreen* screen) {
        return screen->model() && !screen->model()->loading() && screen->statistics()->statistics();
    }
    // Dereferences the statistics unchecked, so call it only once loaded() has held.
    static qint64 shownCount(LoanTurnListScreen* screen) { return screen->statistics()->statistics()->count; }
    static QList<qint64> ids(LoanTurnListScreen* screen) {
        QList<qint64> out;
        for (const LoanTurnListItem& row : screen->rows())
            out << row.id;
        return out;
    }
    // Raises the delegate's signal directly, so no click position on the row has to be worked out.
    // An empty result means that no menu opened, which makes a comparison with expected titles
    // fail instead of crashing.
    QStringList menuTitles(LoanTurnListScreen* screen, int index) {
        emit screen->list()->rowDelegate()->actionsRequested(index);
        KitWindow::settle();
        auto* menu = topDialog<MenuDialog>(*kit_);
        if (!menu)
            return {};
        QStringList titles;
        // Twelve is just a bound above the longest menu expected here, five rows; an index without
        // a row gives null and is skipped.
        for (int i = 0; i < 12; ++i)
            if (QAbstractButton* row = menu->row(i))
                titles << row->text();
        // The titles are already copied, so the menu can go. Left open, it would still be the top
        // dialog for the next step.
        kit_->navigator->close(Route::of(menu));
        KitWindow::settle();
        return titles;
    }

private slots:
    // Qt Test runs this before each data row as well as each plain test, so a cancel or link in
    // one row never reaches the next. A test that needs a different queue or a failing call
    // changes the fake after this and before open().
    void init() {
        kit_ = std::make_unique<KitWindow>();
        turns_ = std::make_shared<FakeLoanTurnRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        turns_->turns = queue();
    }
    void cleanup() { kit_.reset(); }

    // The queue after a change, on screen: where the row goes, or whether it leaves (and the count).
    void placement_data() {
        QTest::addColumn<TurnAction>("action");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<qint64>("loanFilter"); // 0: none
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<qint64>("count");
        // Behind the last pending turn, among the past turns at its date's place.
        QTest::newRow("cancel the first, no chip")
            << TurnAction::cancel << QStringList() << qint64(0) << QList<qint64>{2, 3, 4, 1, 5} << qint64(5);
        // The cancelled turn no longer matches the chip, so it leaves instead of moving, and the
        // count falls from 3 to 2.
        QTest::newRow("cancel the first, only pending")
            << TurnAction::cancel << QStringList{kWaiting} << qint64(0) << QList<qint64>{2, 3} << qint64(2);
        // Only turn 3 has loan 60, so it is the row acted on. Once it is linked to loan 9 it falls
        // outside the search, and both the list and the count end empty.
        QTest::newRow("link a loan, searching another loan")
            << TurnAction::chooseLoan << QStringList() << qint64(60) << QList<qint64>{} << qint64(0);
        // Linking makes the turn paid, so it lands where a cancel would put it: its date
        // 1403/01/10 lies between turn 4 at 1403/01/20 and turn 5 at 1402/12/01, latest first.
        QTest::newRow("link a loan, no chip") << TurnAction::chooseLoan << QStringList() << qint64(0)
                                              << QList<qint64>{2, 3, 4, 1, 5} << qint64(5);
        // The turn stays pending, so it is placed earliest first: 1403/03/31 comes after turn 3 at
        // 1403/03/05 and still ahead of the paid and cancelled turns.
        QTest::newRow("edit to a later month")
            << TurnAction::edit << QStringList() << qint64(0) << QList<qint64>{2, 3, 1, 4, 5} << qint64(5);
        // Row 700 has the same date and month order as turn 2. A tie puts the newcomer behind the
        // row already there, and the count grows from 5 to 6.
        QTest::newRow("new twin after its twin") << TurnAction::add << QStringList() << qint64(0)
                                                 << QList<qint64>{1, 2, 700, 3, 4, 5} << qint64(6);
    }
    void placement() {
        QFETCH(TurnAction, action);
        QFETCH(QStringList, chips);
        QFETCH(qint64, loanFilter);
        QFETCH(QList<qint64>, expected);
        QFETCH(qint64, count);
        LoanTurnListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        LoanTurnFilter filter;
        filter.status = chips;
        if (loanFilter)
            filter.loanID = loanFilter;
        // Applied even when the filter is empty, so that every row takes the same path. The second
        // wait is needed because a search brings a new page and new statistics.
        screen->applySearch(filter);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Row 0 is turn 1, except under the search for loan 60, where it is turn 3.
        const int first = 0;
        switch (action) {
        case TurnAction::cancel: {
            // The action is started and not awaited: it stays suspended until its dialog is
            // answered, and this same function has to click the button.
            runGuarded(screen, screen->cancelTurnAt(first), QStringLiteral("cancel"));
            QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
            auto* dialog = topDialog<ListActionDialog>(*kit_);
            QCOMPARE(dialog->type(), DialogType::warning);
            buttonLabelled<AsyncTextButton>(dialog, QStringLiteral("لغو"))->click();
            // The recorded call shows only that the request went out. Waiting for the dialog to
            // close as well means the success has been handled, since a failed call leaves it
            // open.
            QVERIFY(spinUntil(
                [&] { return turns_->setLoan.calls.size() == 1 && !topDialog<ListActionDialog>(*kit_); }));
            // Cancel and link go through the same repository call; the missing loan id is what
            // makes this one a cancel, where chooseLoan sends 9.
            QCOMPARE(turns_->setLoan.calls[0].loanId, std::nullopt);
            break;
        }
        case TurnAction::chooseLoan: {
            runGuarded(screen, screen->chooseLoanAt(first), QStringLiteral("choose"));
            QVERIFY(spinUntil([&] {
                auto* picker = topDialog<MemberLoanPicker>(*kit_);
                return picker && picker->model()->itemCount() == 1;
            }));
            auto* picker = topDialog<MemberLoanPicker>(*kit_);
            picker->applySelectedLoan(0);
            picker->confirmButton()->click();
            QVERIFY(spinUntil(
                [&] { return turns_->setLoan.calls.size() == 1 && !topDialog<MemberLoanPicker>(*kit_); }));
            QCOMPARE(turns_->setLoan.calls[0].loanId, std::optional<qint64>(9));
            break;
        }
        case TurnAction::edit: {
            // Copied from the shown row so that only the date and its order differ, and any move
            // comes from those two.
            LoanTurnListItem later = screen->rows().at(first);
            later.date = JalaliDate(1403, 3, 31);
            later.dateOrder = LoanTurn::monthOrder;
            screen->placeEditedTurn(first, later);
            break;
        }
        case TurnAction::add: {
            LoanTurnListItem twin = turn(700, kWaiting, JalaliDate(1403, 2, 31), false);
            screen->placeNewTurn(twin);
            break;
        }
        }
        QVERIFY(spinUntil([&] { return ids(screen) == expected; }));
        QCOMPARE(shownCount(screen), count);
        // After a link without a search the order is 2, 3, 4, 1, 5, so index 3 is turn 1, which
        // must now show its new status and loan. The search case is left out because it has no
        // rows to read.
        if (action == TurnAction::chooseLoan && !expected.isEmpty()) {
            QCOMPARE(screen->rows().at(3).status, kPaid);
            QCOMPARE(screen->rows().at(3).loanID, std::optional<qint64>(9));
        }
    }

    // A chip joins or leaves the status set, which the page call sends.
    void chips() {
        LoanTurnListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(screen->chipBar()->chipCount(), 3);
        screen->toggleStatus(kCancelled, true);
        // The ids are part of the condition so that the wait cannot end on the rows shown before
        // the chip was pressed.
        QVERIFY(spinUntil([&] { return loaded(screen) && ids(screen) == QList<qint64>{5}; }));
        screen->toggleStatus(kPaid, true);
        QVERIFY(spinUntil([&] { return loaded(screen) && ids(screen) == (QList<qint64>{4, 5}); }));
        // The statuses are sent in the order the chips were pressed, cancelled and then paid,
        // while the rows still come by date, 4 before 5.
        QCOMPARE(turns_->fetchPage.calls.last().filter.status, (QStringList{kCancelled, kPaid}));
        QVERIFY(screen->isFilterEmpty()); // the chips do not mark the search button
        screen->toggleStatus(kCancelled, false);
        QVERIFY(spinUntil([&] { return loaded(screen) && ids(screen) == QList<qint64>{4}; }));
        QCOMPARE(shownCount(screen), qint64(1));
    }

    // The row menu of a pending turn by the access to loan turns and to loans; the add button with readWrite.
    void menuByAccess_data() {
        QTest::addColumn<AccessLevel>("turns");
        QTest::addColumn<AccessLevel>("loans");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("addButton");
        const QString edit = QStringLiteral("ویرایش"), remove = QStringLiteral("حذف");
        // Each lower level of access to loans takes one title off the front: read loses granting a
        // loan, none loses choosing one too. Cancel, edit and remove depend on the access to loan
        // turns.
        QTest::newRow("loans readWrite")
            << AccessLevel::readWrite << AccessLevel::readWrite
            << QStringList{QStringLiteral("ثبت وام"), QStringLiteral("انتخاب وام"), QStringLiteral("لغو"),
                           edit, remove}
            << true;
        QTest::newRow("loans read") << AccessLevel::readWrite << AccessLevel::read
                                    << QStringList{QStringLiteral("انتخاب وام"), QStringLiteral("لغو"), edit,
                                                   remove}
                                    << true;
        QTest::newRow("loans none") << AccessLevel::readWrite << AccessLevel::none
                                    << QStringList{QStringLiteral("لغو"), edit, remove} << true;
        // Full access to loans does not help here: with loan turns only readable, the menu shrinks
        // to the details entry and the add button is absent.
        QTest::newRow("turns read") << AccessLevel::read << AccessLevel::readWrite
                                    << QStringList{QStringLiteral("جزییات")} << false;
    }
    void menuByAccess() {
        QFETCH(AccessLevel, turns);
        QFETCH(AccessLevel, loans);
        QFETCH(QStringList, titles);
        QFETCH(bool, addButton);
        LoanTurnListScreen* screen = open(access(turns, loans));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(menuTitles(screen, 0), titles);
        QCOMPARE(screen->list()->findChild<AddButton*>() != nullptr, addButton);
        const ListRowContent row = screen->model()->rowContent(0);
        // Read access still counts as having actions, because the details entry remains; the
        // description is the last detail at all four access levels.
        QVERIFY(row.hasActions);
        QCOMPARE(row.details.last().label, QStringLiteral("توضیحات"));
    }

    // Without access to loan turns: no actions, no description; the pills by status, an unknown one in the
    // primary colour with its own text.
    void noAccessAndPills() {
        // Added before open() so that the first page holds it. With the earliest date and a status
        // that is not pending, it sorts last, at index 5.
        turns_->turns << turn(6, QStringLiteral("معلق"), JalaliDate(1402, 1, 1));
        LoanTurnListScreen* screen = open(access(AccessLevel::none, AccessLevel::readWrite));
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // value(0) gives a default pill when the cell has none, so a missing pill fails the
        // comparison instead of reading past the list.
        const auto pill = [&](int i) { return screen->model()->rowContent(i).cells[2].pills.value(0); };
        QCOMPARE(pill(0).background, theme::colors::warning);
        QCOMPARE(pill(3).background, theme::colors::success);
        QCOMPARE(pill(4).background, theme::colors::faintText);
        QCOMPARE(pill(5).background, theme::colors::primary);
        QCOMPARE(pill(5).text, QStringLiteral("معلق"));
        // Index 3 is turn 4, which has loan 50, hence the loan id among its details.
        const ListRowContent paid = screen->model()->rowContent(3);
        QVERIFY(!paid.hasActions);
        QStringList labels;
        for (const ListRowDetail& d : paid.details)
            labels << d.label;
        QCOMPARE(labels, (QStringList{QStringLiteral("شماره عضویت"), QStringLiteral("شناسه وام"),
                                      QStringLiteral("شناسه نوبت"), QStringLiteral("مبلغ")}));
    }

    // A failed cancel leaves the row and the count as they were, the dialog open.
    void failedCancel() {
        turns_->setLoan.error = ApiException(500, QStringLiteral("خطای سرور"));
        LoanTurnListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->cancelTurnAt(0), QStringLiteral("cancel"));
        QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
        buttonLabelled<AsyncTextButton>(topDialog<ListActionDialog>(*kit_), QStringLiteral("لغو"))->click();
        QVERIFY(spinUntil([&] { return turns_->setLoan.calls.size() == 1; }));
        // Gives the failure time to reach the dialog and the screen. Without it the checks below
        // could pass merely because nothing had been handled yet.
        settleAfterWait();
        QVERIFY(topDialog<ListActionDialog>(*kit_));
        QCOMPARE(ids(screen), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(screen->rows().first().status, kWaiting);
        QCOMPARE(shownCount(screen), qint64(5));
    }

    void lifetime_data() {
        addLifetimeRows<TurnAction>(
            "action", {{TurnAction::cancel, "cancel"}, {TurnAction::chooseLoan, "choose loan"}});
    }
    // Holds the repository call open, ends the screen in the way the data row says, then lets the
    // call finish. The resumed action must neither report a crash nor show a message that belongs
    // to the closed screen.
    void lifetime() {
        QFETCH(TurnAction, action);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto call = std::make_shared<Pending<bool>>();
        // Set before the action starts, so that the call is recorded and then waits; resolve()
        // below releases it whether the row expects success or failure.
        turns_->setLoan.hold = call;
        if (!succeeds)
            turns_->setLoan.error = ApiException(500, QStringLiteral("خطای سرور"));
        LoanTurnListScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        if (action == TurnAction::cancel) {
            runGuarded(screen, screen->cancelTurnAt(0), QStringLiteral("cancel"));
            QVERIFY(spinUntil([&] { return topDialog<ListActionDialog>(*kit_) != nullptr; }));
            buttonLabelled<AsyncTextButton>(topDialog<ListActionDialog>(*kit_), QStringLiteral("لغو"))
                ->click();
        } else {
            runGuarded(screen, screen->chooseLoanAt(0), QStringLiteral("choose"));
            QVERIFY(spinUntil([&] {
                auto* picker = topDialog<MemberLoanPicker>(*kit_);
                return picker && picker->model()->itemCount() == 1;
            }));
            auto* picker = topDialog<MemberLoanPicker>(*kit_);
            picker->applySelectedLoan(0);
            picker->confirmButton()->click();
        }
        // The call must already be waiting when the screen ends; otherwise the row would test an
        // action that had not reached its await. From endScreen() on, the screen pointer is not
        // used again.
        QVERIFY(spinUntil([&] { return !turns_->setLoan.calls.isEmpty(); }));
        QVERIFY(endScreen(*kit_, screen, end));
        call->resolve(true);
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        // A dialog left open above the closed screen shows its own failure; nothing else is shown.
        if (end == ScreenEnd::replaced || succeeds)
            QVERIFY(!kit_->messages()->current());
        // Removes whatever is still open, such as a dialog that outlived the screen, and checks
        // the reports once more in case taking it down sets off late work.
        kit_->navigator->replaceAll(new QWidget);
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
    }
};

PELVORA_TEST(TestLoanTurnListScreen)
#include "tst_loan_turn_list_screen.moc"

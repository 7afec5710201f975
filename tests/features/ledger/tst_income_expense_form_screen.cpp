// The income and expense form on screen over the shared fakes: an expense stored negative and shown again
// without sign, a loan fee edited with its borrower and no title, the required fields (a typed 0 empties the
// amount), the read-only view, the edit's wait for its record, and the form gone while its load or save
// waits.
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_income_expense_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

using Mode = SaveIncomeExpenseScreenMode;

// Builds the record the fake repository hands out for id 70. The amount is stored as passed, so an
// expense needs a negative one. With fee set, the record gets a type and a loan and no title;
// otherwise it gets a title and no type.
IncomeExpenseDetails storedEntry(qint64 amount, bool fee = false) {
    IncomeExpenseDetails d;
    d.id = 70;
    // The second of the two accounts that init() gives the fund, so the stored entry points at an
    // account the form's dropdown can find.
    d.fundAccountID = 2;
    d.amount = amount;
    d.date = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    if (fee) {
        d.type = incomeExpenseLoanFeeType;
        IncomeExpenseLoanRef loan;
        loan.id = 41;
        loan.member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
        d.loan = loan;
    } else {
        d.title = QStringLiteral("اجاره");
    }
    // Only the creation is recorded and no later change, which is why expenseKeepsItsSign expects
    // exactly one audit line.
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

} // namespace

class TestIncomeExpenseFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Shared with the use cases built in open(), so a test can prepare records and holds before
    // opening and read afterwards what the form sent.
    std::shared_ptr<FakeIncomeExpenseRepository> entries_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    // The outcome of the route opened last. Each open() replaces it, so saveAndWait() must be
    // given the newest form.
    std::shared_ptr<RouteOutcome> outcome_;

    // Pushes the form over a blank page and keeps its route's outcome. Records and holds for the
    // load have to be set before the call, because the form may start loading at once. The
    // returned pointer is raw; a test that outlives the form wraps it in a QPointer.
    IncomeExpenseFormScreen* open(Mode mode, std::optional<qint64> id = std::nullopt, bool readOnly = false) {
        // A page beneath the form, so closing it goes back to something rather than emptying the
        // navigator.
        kit_->navigator->pushRoute(new QWidget);
        IncomeExpenseFormUseCases useCases{GetIncomeExpenseUseCase(entries_),
                                           SaveIncomeExpenseUseCase(entries_), GetCurrencyUseCase(settings_),
                                           AccountDropdownUseCases::over(accounts_)};
        auto* form = new IncomeExpenseFormScreen(useCases, {kFundId, mode, id, readOnly});
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }

    // Saves and waits for the form's route to end, not merely for the repository call, so the
    // result is the row the form hands back to its opener. Gives nullopt both when the route never
    // ended and when it ended without a value.
    std::optional<IncomeExpenseListItem> saveAndWait(IncomeExpenseFormScreen* form) {
        form->saveButton()->click();
        spinUntil([this] { return outcome_->isDone(); });
        // The result of the wait is not kept, so isDone() is asked again before the value is read.
        if (!outcome_->isDone() || !outcome_->value())
            return std::nullopt;
        // any_cast needs the exact type: a form that closes with anything but an
        // IncomeExpenseListItem throws std::bad_any_cast here.
        return std::any_cast<IncomeExpenseListItem>(*outcome_->value());
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so created, updated
    // and details start afresh every time.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        entries_ = std::make_shared<FakeIncomeExpenseRepository>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        // Filed under the same fund id that open() gives the form. The order matters: a new entry
        // for which no account is chosen is expected to take account 1, the first.
        accounts_->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                     FundAccountRef(2, QStringLiteral("ملت"))};
        // No currency is stored in these preferences, and expenseKeepsItsSign relies on amounts
        // then being shown in rial.
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    // The window goes first, while the fakes its forms use are still held by this object; the next
    // init() replaces them.
    void cleanup() { kit_.reset(); }

    // Entered as 250,000, stored as −250,000; opened again it shows 250,000 under "ویرایش هزینه".
    void expenseKeepsItsSign() {
        IncomeExpenseFormScreen* form = open(Mode::expense);
        QCOMPARE(form->title(), QStringLiteral("ثبت هزینه"));
        QCOMPARE(form->accountField()->labelText(), QStringLiteral("حساب *"));
        form->titleEdit()->setText(QStringLiteral("اجاره"));
        form->amountField()->setAmount(250000);
        const std::optional<IncomeExpenseListItem> row = saveAndWait(form);
        QVERIFY(row);
        QCOMPARE(entries_->created.size(), 1);
        QCOMPARE(entries_->created.first().amount, qint64(-250000));
        // A plain expense is sent without a type, so the sign of its amount is all that marks it
        // as one.
        QVERIFY(!entries_->created.first().type);
        QCOMPARE(row->id, entries_->createdId);
        QCOMPARE(row->amount, qint64(-250000));
        // The test never touched the account field; the form chose the first account itself.
        QCOMPARE(row->fundAccount.id, qint64(1));

        entries_->details.insert(70, storedEntry(-250000));
        IncomeExpenseFormScreen* again = open(Mode::expense, 70);
        // Needed before reading or saving: until the record is there the fields are not filled and
        // the save button is disabled.
        QVERIFY(spinUntil([again] { return again->isLoaded(); }));
        QCOMPARE(again->title(), QStringLiteral("ویرایش هزینه"));
        // The expected text comes from formatMoney, so the check covers the dropped sign and not
        // the way digits are grouped.
        QCOMPARE(again->amountField()->lineEdit()->text(), formatMoney(Currency::rial, 250000));
        QCOMPARE(again->auditLines().size(), 1);
        // Saved without touching a field, which traces the sign both ways: −250,000 stored,
        // 250,000 shown, −250,000 sent again.
        QVERIFY(saveAndWait(again));
        QCOMPARE(entries_->updated.first().id, qint64(70));
        QCOMPARE(entries_->updated.first().amount, qint64(-250000));
    }

    // A loan fee: its borrower shown, no title field; sent with its type, a positive amount, no title; the
    // returned row keeps its loan.
    void loanFeeEdit() {
        entries_->details.insert(70, storedEntry(90000, true));
        IncomeExpenseFormScreen* form = open(Mode::loanContribution, 70);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QCOMPARE(form->title(), QStringLiteral("ویرایش کارمزد وام"));
        // In this mode the accessor gives null, so code that handles every mode must check it
        // before use.
        QVERIFY(!form->titleEdit());
        QCOMPARE(form->borrowerEdit()->text(), QStringLiteral("مریم احمدی"));
        QVERIFY(!form->borrowerEdit()->isEnabled());
        const std::optional<IncomeExpenseListItem> row = saveAndWait(form);
        QVERIFY(row);
        const IncomeExpense& sent = entries_->updated.first();
        QCOMPARE(sent.type, std::optional<QString>(incomeExpenseLoanFeeType));
        QCOMPARE(sent.amount, qint64(90000));
        QVERIFY(!sent.title);
        // The key is left out of the JSON altogether rather than sent as null.
        QVERIFY(!toJson(sent).contains("title"));
        QCOMPARE(row->loan->id, qint64(41));
    }

    // Nothing is sent while the title or the amount is missing; a typed 0 leaves the amount empty.
    void requiredFields() {
        IncomeExpenseFormScreen* form = open(Mode::income);
        form->amountField()->lineEdit()->setText(QStringLiteral("0"));
        // QLineEdit emits textEdited only for a user's edits and not for setText(), so the signal
        // is raised by hand to stand for typing.
        emit form->amountField()->lineEdit()->textEdited(QStringLiteral("0"));
        KitWindow::settle();
        QVERIFY(form->amountField()->lineEdit()->text().isEmpty());
        form->saveButton()->click();
        KitWindow::settle();
        QVERIFY(entries_->created.isEmpty());
        QCOMPARE(form->amountField()->errorText(),
                 std::optional<QString>(QStringLiteral("مبلغ را وارد کنید.")));
        // Blanks alone count as a missing title. The amount is valid this time, so the title is
        // the only thing holding the save back.
        form->titleEdit()->setText(QStringLiteral("  "));
        form->amountField()->setAmount(5000);
        form->saveButton()->click();
        KitWindow::settle();
        QVERIFY(entries_->created.isEmpty());
    }

    // Opens a stored income for viewing only: no save button exists, empty optional fields show a
    // dash, and the labels lose the asterisk that marks required fields in the editable form.
    void readOnlyView() {
        entries_->details.insert(70, storedEntry(120000));
        IncomeExpenseFormScreen* form = open(Mode::income, 70, true);
        QVERIFY(spinUntil([form] { return form->amountField()->lineEdit()->text() != QString(); }));
        QCOMPARE(form->title(), QStringLiteral("جزییات درآمد"));
        QVERIFY(!form->saveButton());
        // storedEntry() sets neither a tracking code nor a description, so both show the dash.
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("—"));
        QCOMPARE(form->descriptionEdit()->toPlainText(), QStringLiteral("—"));
        QVERIFY(form->titleEdit()->isReadOnly());
        QCOMPARE(form->accountField()->labelText(), QStringLiteral("حساب"));
        QCOMPARE(form->dateField()->labelText(), QStringLiteral("تاریخ"));
    }

    void editWaitsForTheRecord() {
        entries_->details.insert(70, storedEntry(120000));
        // Set before open(), otherwise the load could finish before the disabled button is looked
        // at.
        entries_->fetch.hold = std::make_shared<Pending<bool>>();
        IncomeExpenseFormScreen* form = open(Mode::income, 70);
        QVERIFY(!form->saveButton()->isEnabled());
        entries_->fetch.hold->resolve(true);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->titleEdit()->text(), QStringLiteral("اجاره"));
    }

    // The form gone while its load or its save waits: nothing touches it afterwards.
    void formGoneWhileWaiting_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("replaceRoute");
        QTest::newRow("load, popped") << false << false;
        QTest::newRow("load, replaced") << false << true;
        QTest::newRow("save, popped") << true << false;
        QTest::newRow("save, replaced") << true << true;
    }
    void formGoneWhileWaiting() {
        QFETCH(bool, saving);
        QFETCH(bool, replaceRoute);
        // One hold for either case. When saving, only the save is held, so the load before it goes
        // through and the button becomes usable.
        auto hold = std::make_shared<Pending<bool>>();
        entries_->details.insert(70, storedEntry(120000));
        if (saving)
            entries_->saving.hold = hold;
        else
            entries_->fetch.hold = hold;
        // The QPointer turns null when the form is deleted, which is how the test learns that it
        // is gone.
        QPointer<IncomeExpenseFormScreen> form = open(Mode::income, 70);
        if (saving) {
            QVERIFY(spinUntil([&] { return form->isLoaded(); }));
            form->saveButton()->click();
        }
        // Makes sure the form really is waiting; ending the route earlier would leave the case
        // testing nothing.
        QVERIFY(spinUntil([&] { return hold->isAwaited(); }));
        if (replaceRoute)
            kit_->navigator->replaceAll(new QWidget);
        else
            kit_->navigator->pop();
        KitWindow::settle();
        // The form must be destroyed before the hold is released, or the resumed code would still
        // find it alive.
        QVERIFY(spinUntil([&] { return form.isNull(); }));
        // Resumes the waiting load or save with its form gone. No check follows: the case passes
        // if this runs through without a crash.
        hold->resolve(true);
        KitWindow::settle();
    }
};

PELVORA_TEST(TestIncomeExpenseFormScreen)
#include "tst_income_expense_form_screen.moc"

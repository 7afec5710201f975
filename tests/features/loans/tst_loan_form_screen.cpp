// The loan form on screen over the shared fakes: a new loan's plan fields following the amount and the
// count, its schedule and row; a loan for a turn and a request approval; a fee typed and cleared; an edit
// that changes nothing, only the description, or the amount (asked first, ids kept); a 434 that reloads the
// loan before it is reported; the read-only form; and each awaited call with the form gone while it waits.
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/members/picker/member_select_field.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_loan_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/member_briefs.h"
#include "support/harness/row_texts.h"
#include "support/harness/screen_lifetime.h"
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

// A stored loan of 12,000,000 in three monthly installments of 4,000,000 (the first paid), with a fee.
LoanDetails storedLoan() {
    // The figures agree with each other: 12,000,000 less the paid first installment of 4,000,000
    // leaves the balance of 8,000,000. Change one and the others must follow, since the edit tests
    // compare against them.
    LoanDetails d;
    d.id = 60;
    d.fundAccountID = 1;
    d.installmentsFundAccountID = 2;
    d.memberID = 5;
    d.member = memberRefFrom(numberedMember(5));
    d.type = loanwords::ordinary;
    d.amount = 12'000'000;
    d.balance = 8'000'000;
    d.installmentCount = 3;
    // The contribution's id and the contribution itself go together: a test that wants a loan
    // without a fee has to reset both.
    d.contributionID = 300;
    d.contribution = LoanContribution{2, 200'000};
    d.lendingDate = JalaliDate(1403, 1, 10, ClockTime{12, 0, 0});
    // Three equal parts make up the amount exactly, so the form has no odd installment to show.
    // The ids 601 to 603 are what the amount edit must send back.
    d.installments = {{601, 4'000'000, JalaliDate(1403, 2, 10), true},
                      {602, 4'000'000, JalaliDate(1403, 3, 10), false},
                      {603, 4'000'000, JalaliDate(1403, 4, 10), false}};
    // A creator but no later editor, which is why the details form lists a single audit line.
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 1, 10, ClockTime{12, 0, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

// Names the repository call that is held open while the form is ended in lifetime().
enum class LoanFormWaiting { fetch, save };

} // namespace

// Lets the enum travel through QTest's data columns and QFETCH; the macro has to stand at global
// scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(LoanFormWaiting)

class TestLoanFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Plays the server and records what it was sent: tests fill details before opening, then read
    // created and updated.
    std::shared_ptr<FakeLoanRepository> loans_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    // Set by open() for the form's route. It is held apart from the form, so a test can still read
    // the result once the form has closed.
    std::shared_ptr<RouteOutcome> outcome_;

    // Puts the form on the navigator and keeps its route's outcome. The fund id is overwritten
    // here, so callers leave it unset; the loan itself may still be loading on return.
    LoanFormScreen* open(LoanFormRequest args) {
        args.fundId = FundId(kFundId);
        // A blank page goes underneath first, so the form has something to return to when it
        // closes.
        kit_->navigator->pushRoute(new QWidget);
        // The use cases share the fakes with the test, so what the form saves can be read back
        // from loans_.
        LoanFormUseCases useCases{GetLoanUseCase(loans_), SaveLoanUseCase(loans_),
                                  GetCurrencyUseCase(settings_), AccountDropdownUseCases::over(accounts_)};
        auto* form = new LoanFormScreen(useCases, std::move(args));
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }
    // Opens loan 60 and spins until it is loaded. The loan has to be in the fake before open(). A
    // wait that runs out is not reported here, so a test that depends on loading checks isLoaded()
    // itself.
    LoanFormScreen* openStored(bool readOnly = false) {
        loans_->details[60] = storedLoan();
        LoanFormRequest args;
        args.loanId = 60;
        args.readOnly = readOnly;
        LoanFormScreen* form = open(args);
        spinUntil([form] { return form->isLoaded(); });
        KitWindow::settle();
        return form;
    }
    // Types over what the field holds, one key event a character, so that its formatter and the form's
    // handlers run in their real order.
    static void type(QLineEdit* edit, const QString& text) {
        // Select all and Backspace empty the field first, so handlers also see the empty text and
        // each prefix: typing 12 passes through 1. The characters go as event text with an unknown
        // key, so digits and separators from money() need no key code of their own.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Clicks save and returns the row the form closed with, or nullopt if it stayed open or closed
    // without a value. Needs a form with a save button, so not a read-only one. The form may be
    // gone afterwards; callers go on with the row and the fakes.
    std::optional<LoanListItem> saveAndWait(LoanFormScreen* form) {
        form->saveButton()->click();
        // Two waits: first until the call has reached the fake or the form has closed, then a
        // shorter one for the close that follows a recorded call. A form that closes without a
        // call ends both.
        spinUntil([this] {
            return outcome_->isDone() || !loans_->created.isEmpty() || !loans_->updated.isEmpty();
        });
        spinUntil([this] { return outcome_->isDone(); }, 1000);
        if (!outcome_->isDone() || !outcome_->value())
            return std::nullopt;
        // The outcome carries a std::any, so a form that closed with another type would throw here
        // rather than give an empty row.
        return std::any_cast<LoanListItem>(*outcome_->value());
    }
    // Null while the top page is something else, so tests can poll it until the dialog has come
    // up.
    ListActionDialog* question() const { return qobject_cast<ListActionDialog*>(kit_->topContent()); }

private slots:
    // QTest runs this before each data row as well as each plain test, so recorded calls and
    // remembered accounts do not carry over.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        loans_ = std::make_shared<FakeLoanRepository>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        // The order matters: account 1 comes first and is the one a form falls back on, while
        // account 2 is told apart from it as the stored or remembered choice.
        accounts_->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                     FundAccountRef(2, QStringLiteral("ملت"))};
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    // The window goes while the fakes are still held by the test; init() replaces them afterwards.
    // QTest calls this after a failed check too.
    void cleanup() { kit_.reset(); }

    // The amount and the count suggest the installments; the schedule sent and the row follow the plan.
    void newLoanWithAPlan() {
        LoanFormRequest args;
        args.presetMember = numberedMember(5);
        LoanFormScreen* form = open(args);
        QCOMPARE(form->title(), QStringLiteral("ثبت وام"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("ثبت"));
        QCOMPARE(form->memberField()->labelText(),
                 QStringLiteral("وام‌گیرنده")); // preset: not changed
        // No count yet, hence no plan: the interval field stays hidden until one is typed.
        QVERIFY(form->planFields().count.isEmpty());
        QVERIFY(form->intervalField()->isHidden());
        type(form->amountField()->lineEdit(), QStringLiteral("100000000")); // digits as keyed
        QCOMPARE(form->amountField()->lineEdit()->text(), money(100'000'000));
        type(form->countEdit(), QStringLiteral("12"));
        // 100,000,000 / 12 is 8,333,333 and a fraction, suggested as 8,330,000. Eleven of those
        // make 91,630,000, and the odd installment takes the remaining 8,370,000, so the plan
        // still adds up to the amount.
        QCOMPARE(form->regularField()->lineEdit()->text(), money(8'330'000));
        QVERIFY(form->regularField()->isEnabled());
        QCOMPARE(form->oddField()->lineEdit()->text(), money(8'370'000));
        // isVisibleTo(form) asks whether the field would show along with the form, so the answer
        // does not hang on the window itself being shown.
        QVERIFY(form->oddField()->isVisibleTo(form));
        QVERIFY(form->intervalField()->isVisibleTo(form));
        QVERIFY(form->lastDueField()->isVisibleTo(form));
        QVERIFY(!form->lastDueField()->text().isEmpty());
        // Moves the odd installment to the end, which the label reflects and the schedule sent
        // below must follow.
        form->setOddLast(true);
        QCOMPARE(form->oddField()->labelText(), QStringLiteral("مبلغ آخرین قسط *"));

        const std::optional<LoanListItem> row = saveAndWait(form);
        QVERIFY(row);
        QCOMPARE(loans_->created.size(), 1);
        const FakeLoanRepository::SaveCall& sent = loans_->created.first();
        QVERIFY(sent.installments);
        QCOMPARE(sent.installments->size(), 12);
        // With the odd one last, the schedule starts on the regular 8,330,000 and ends on
        // 8,370,000.
        QCOMPARE(sent.installments->first().amount, qint64(8'330'000));
        QCOMPARE(sent.installments->last().amount, qint64(8'370'000));
        QVERIFY(!sent.contribution);
        QVERIFY(!sent.loanTurnId && !sent.requestId);
        // No account was chosen, so the loan is booked on the first in the fund's list.
        QCOMPARE(sent.loan.fundAccountID, qint64(1));
        QCOMPARE(row->id, loans_->createdId);
        // Nothing is paid yet: the next installment is the first of the schedule and the balance
        // is the whole amount.
        QCOMPARE(row->nextInstallmentAmount, std::optional<qint64>(8'330'000));
        QCOMPARE(row->balance, qint64(100'000'000));
    }

    void openedFor_data() {
        QTest::addColumn<bool>("turn");
        QTest::newRow("a loan turn") << true;
        QTest::newRow("a loan request") << false;
    }
    // A turn presets and locks the borrower and names itself in the POST; a request presets borrower,
    // amount and type, leaves the borrower changeable and is named in the POST.
    void openedFor() {
        QFETCH(bool, turn);
        LoanFormRequest args;
        if (turn) {
            args.presetMember = numberedMember(6);
            args.presetAmount = 5'000'000;
            args.loanTurnId = 77;
        } else {
            LoanRequestContent request;
            // Two different numbers, 6 and 106, so that the check on memberID below shows which of
            // them the loan is saved with.
            request.member = RequestMemberRef{6, 106, QStringLiteral("مینا"), QStringLiteral("رضایی")};
            request.loanType = loanwords::emergency;
            request.amount = 5'000'000;
            request.description = QStringLiteral("از درخواست");
            args.requestId = 31;
            args.request = request;
        }
        LoanFormScreen* form = open(args);
        QCOMPARE(form->saveButton()->text(), turn ? QStringLiteral("ثبت") : QStringLiteral("تاییـد"));
        // The star marks a borrower that can be chosen; a turn's locked borrower has none.
        QCOMPARE(form->memberField()->labelText().endsWith(QStringLiteral(" *")), !turn);
        QCOMPARE(form->amountField()->lineEdit()->text(), money(5'000'000));
        QCOMPARE(form->emergency(), !turn);
        // Holds for the request too: its description is not carried into the loan's.
        QVERIFY(form->descriptionEdit()->toPlainText().isEmpty());
        QVERIFY(saveAndWait(form));
        const FakeLoanRepository::SaveCall& sent = loans_->created.first();
        QCOMPARE(sent.loan.memberID, qint64(6));
        QCOMPARE(sent.loanTurnId, turn ? std::optional<qint64>(77) : std::nullopt);
        QCOMPARE(sent.requestId, turn ? std::nullopt : std::optional<qint64>(31));
        QCOMPARE(sent.loan.type, turn ? loanwords::ordinary : loanwords::emergency);
        QVERIFY(!sent.installments || sent.installments->isEmpty()); // no count: no schedule
    }

    // A fee shows its account; set back to 0 the account goes and nothing is booked.
    void feeTypedThenCleared() {
        LoanFormRequest args;
        args.presetMember = numberedMember(5);
        LoanFormScreen* form = open(args);
        // The fee account stays hidden with an amount alone; it takes a fee above 0 to bring it
        // up.
        type(form->amountField()->lineEdit(), money(1'000'000));
        QVERIFY(form->feeAccountField()->isHidden());
        type(form->feeField()->lineEdit(), money(20'000));
        QVERIFY(form->feeAccountField()->isVisibleTo(form));
        type(form->feeField()->lineEdit(), money(0));
        QVERIFY(form->feeAccountField()->isHidden());
        QVERIFY(saveAndWait(form));
        QVERIFY(!loans_->created.first().contribution);
        QVERIFY(!loans_->created.first().loan.contributionID);
        // No count given: the typed amount is sent all the same.
        QCOMPARE(loans_->created.first().loan.amount, qint64(1'000'000));
    }

    void editedLoan_data() {
        QTest::addColumn<QString>("change");
        // asks: the schedule question comes up before saving. sends: a PUT goes out. schedule:
        // that PUT carries installments. A row that asks also sends here, because the test
        // confirms the question.
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<bool>("schedule");
        QTest::newRow("nothing") << "nothing" << false << false << false;
        QTest::newRow("description only") << "description" << false << true << false;
        QTest::newRow("amount") << "amount" << true << true << true;
        QTest::newRow("fee to 0") << "fee" << false << true << false;
    }
    // Nothing changed closes without a call; the description alone is a PUT without a schedule; a new
    // amount asks "ویرایش مبلغ اقساط" first and rebuilds the schedule keeping its ids; a fee set to 0 drops
    // the contribution and its id.
    void editedLoan() {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        QFETCH(bool, sends);
        QFETCH(bool, schedule);
        LoanFormScreen* form = openStored();
        QVERIFY(form->isLoaded());
        QCOMPARE(form->title(), QStringLiteral("ویرایش وام"));
        QCOMPARE(form->countEdit()->text(), QStringLiteral("3"));
        // The count is fixed once the loan is stored, so an edit can change the installments'
        // amounts but not their number.
        QVERIFY(form->countEdit()->isReadOnly());
        QCOMPARE(form->regularField()->lineEdit()->text(), money(4'000'000));
        QVERIFY(!form->oddField()->isVisibleTo(form));
        if (change == QLatin1String("description"))
            form->descriptionEdit()->setPlainText(QStringLiteral("توضیح تازه"));
        if (change == QLatin1String("amount"))
            type(form->amountField()->lineEdit(), money(15'000'000));
        if (change == QLatin1String("fee"))
            type(form->feeField()->lineEdit(), money(0));
        form->saveButton()->click();
        if (asks) {
            // The question comes up some time after the click, so it is awaited before its button
            // is used.
            QVERIFY(spinUntil([this] { return question() != nullptr; }));
            QCOMPARE(question()->findChild<QLabel*>() != nullptr, true);
            question()->confirmButton()->click();
        }
        QVERIFY(spinUntil([this] { return outcome_->isDone(); }));
        QCOMPARE(loans_->updated.size(), sends ? 1 : 0);
        // Closing without a change gives an outcome with no value, so the opener can tell it from
        // a save, which returns a row.
        QCOMPARE(outcome_->value().has_value(), sends);
        // updated is empty here, so first() below must not be reached.
        if (!sends)
            return;
        const FakeLoanRepository::SaveCall& sent = loans_->updated.first();
        QCOMPARE(sent.installments.has_value(), schedule);
        if (schedule) {
            // Checks the count, the first and last ids and the total. How 15,000,000 is split is
            // left open, so a change to the split alone does not fail here.
            QCOMPARE(sent.installments->size(), 3);
            QCOMPARE(sent.installments->at(0).id, qint64(601));
            QCOMPARE(sent.installments->at(2).id, qint64(603));
            qint64 sum = 0;
            for (const LoanInstallment& i : *sent.installments)
                sum += i.amount;
            QCOMPARE(sum, qint64(15'000'000));
        }
        if (change == QLatin1String("fee")) {
            QVERIFY(!sent.contribution);
            QVERIFY(!sent.loan.contributionID);
        } else {
            // The other edits leave the fee alone, so its stored id 300 must go back with the
            // loan.
            QCOMPARE(sent.loan.contributionID, std::optional<qint64>(300));
        }
    }

    // The schedule change asked and refused: nothing is sent and the form stays.
    void scheduleChangeRefused() {
        LoanFormScreen* form = openStored();
        type(form->amountField()->lineEdit(), money(15'000'000));
        form->saveButton()->click();
        QVERIFY(spinUntil([this] { return question() != nullptr; }));
        ListActionDialog* dialog = question();
        const QString title = QStringLiteral("ویرایش مبلغ اقساط");
        bool titled = false;
        // The title is looked for among all the dialog's labels, so the check does not depend on
        // where it is placed.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            titled = titled || label->text() == title;
        QVERIFY(titled);
        // Closes the dialog without pressing its button, which the form has to take as a refusal.
        // The dialog pointer is not to be used after this.
        kit_->navigator->pop();
        KitWindow::settle();
        // Waits until the form has given up the save; checked earlier, an empty updated list would
        // prove nothing.
        QVERIFY(spinUntil([form] { return !form->isSaving(); }));
        QVERIFY(loans_->updated.isEmpty());
        QVERIFY(!outcome_->isDone());
    }

    // A 434 on an edit loads the loan again before the error is shown; the form stays.
    void status434Reloads() {
        LoanFormScreen* form = openStored();
        // Counted after the first load, so the check below sees the reload alone.
        const int fetches = loans_->fetch.count();
        // Set on saving and not on fetch, so the reload itself succeeds with the loan still stored
        // under 60.
        loans_->saving.error = ApiException(434, QStringLiteral("وام تغییر کرده است."));
        form->descriptionEdit()->setPlainText(QStringLiteral("توضیح تازه"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return loans_->fetch.count() == fetches + 1; }));
        // current() is empty until a message is shown, so it has to be awaited before the text is
        // read.
        QVERIFY(spinUntil([this] { return kit_->messages()->current().has_value(); }));
        QCOMPARE(kit_->messages()->current()->text, QStringLiteral("وام تغییر کرده است."));
        QVERIFY(!outcome_->isDone());
    }

    void feeAccountWithoutAStoredFee_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<qint64>("remembered"); // 0: none
        QTest::addColumn<qint64>("shown");
        QTest::newRow("edit, the remembered account") << false << qint64(2) << qint64(2);
        QTest::newRow("edit, none remembered: the first") << false << qint64(0) << qint64(1);
        QTest::newRow("details, the remembered account") << true << qint64(2) << qint64(2);
    }
    // A stored loan without a fee: its fee account field starts on the account remembered for fees, else on
    // the first, and an edit that adds a fee books it there.
    void feeAccountWithoutAStoredFee() {
        QFETCH(bool, readOnly);
        QFETCH(qint64, remembered);
        QFETCH(qint64, shown);
        // Remembered accounts are kept by category and fund. With 0 no entry is made, and the
        // field must fall back to account 1.
        if (remembered)
            accounts_->remembered[qMakePair(int(FundAccountCategory::loanContribution), kFundId)] =
                remembered;
        LoanDetails stored = storedLoan();
        stored.contribution.reset();
        stored.contributionID.reset();
        loans_->details[60] = stored;
        LoanFormRequest args;
        args.loanId = 60;
        args.readOnly = readOnly;
        LoanFormScreen* form = open(args);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        // The selection is polled because isLoaded() alone does not tell that the account field
        // has its choice.
        QVERIFY(
            spinUntil([&] { return form->feeAccountField()->selectedId() == std::optional<qint64>(shown); }));
        // A read-only form has no save button, and saveAndWait() would click a null pointer.
        if (readOnly)
            return;
        type(form->feeField()->lineEdit(), money(50'000));
        QVERIFY(form->feeAccountField()->isVisibleTo(form));
        QVERIFY(saveAndWait(form));
        QCOMPARE(loans_->updated.size(), 1);
        QVERIFY(loans_->updated.first().contribution);
        QCOMPARE(loans_->updated.first().contribution->fundAccountID, shown);
    }

    void readOnly() {
        LoanFormScreen* form = openStored(true);
        // Spins on the plan's count as well, so the checks below run on fields already filled from
        // the loan.
        QVERIFY(spinUntil([form] { return form->planFields().count == QStringLiteral("3"); }));
        QCOMPARE(form->title(), QStringLiteral("جزییات وام"));
        QVERIFY(!form->saveButton());
        // The stored loan has no tracking code, and the details form shows a dash in place of an
        // empty field.
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("—"));
        QVERIFY(form->amountField()->lineEdit()->isReadOnly());
        QCOMPARE(form->feeField()->lineEdit()->text(), money(200'000));
        QVERIFY(form->feeAccountField()->isVisibleTo(form));
        QCOMPARE(form->auditLines().size(), 1);
    }

    void lifetime_data() {
        // The helper crosses these waits with the ways a screen can end and with success or
        // failure, supplying the end and succeeds columns fetched below.
        addLifetimeRows<LoanFormWaiting>(
            "waiting", {{LoanFormWaiting::fetch, "fetch"}, {LoanFormWaiting::save, "save"}});
    }
    void lifetime() {
        QFETCH(LoanFormWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // Shared between the fake and the test: the form waits on it through the fake, and the
        // test decides when and how it finishes.
        auto call = std::make_shared<Pending<bool>>();
        LoanFormScreen* form = nullptr;
        if (waiting == LoanFormWaiting::fetch) {
            loans_->details[60] = storedLoan();
            // Held before the form opens, since opening starts the fetch. openStored() would not
            // do: it waits for a load that cannot finish while the call is held.
            loans_->fetch.hold = call;
            LoanFormRequest args;
            args.loanId = 60;
            form = open(args);
        } else {
            // Can be held before opening, because loading goes through fetch and leaves saving
            // alone.
            loans_->saving.hold = call;
            form = openStored();
            form->descriptionEdit()->setPlainText(QStringLiteral("توضیح تازه"));
            form->saveButton()->click();
        }
        // The form must really be suspended on the call before it is ended; otherwise the row
        // would pass without testing the wait.
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        QVERIFY(endScreen(*kit_, form, end));
        // The answer arrives after the form has ended, so form must not be touched from here on.
        // No value is compared afterwards: the test is that the resumed code runs through without
        // using the ended form.
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        settleAfterWait();
        // Clears whatever routes are left and lets pending work run out inside this row, so that
        // nothing of it spills into the next.
        kit_->navigator->replaceAll(new QWidget);
        settleAfterWait();
    }
};

// The class declares Q_OBJECT in a .cpp file, so its generated moc code has to be included here,
// after the class is complete.
PELVORA_TEST(TestLoanFormScreen)
#include "tst_loan_form_screen.moc"

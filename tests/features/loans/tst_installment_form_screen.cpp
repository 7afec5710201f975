// The installment form on screen over the shared fake: the adjustment question for each change of amount
// with what its answers send, the new installment's due date picker, the request being approved, the
// read-only page, and the load and the save with the form gone while they wait.
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/loans/installments/installment_form_screen.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/respond/request_answers.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_installment_repository.h"
#include "support/fakes/fake_loan_repository.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/row_texts.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/question_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/number_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Drives the installment form from its opening to the value its route returns. A test first fills
// the fake repositories, then open() or openEdit() pushes the form, the test acts on fields and
// dialogs, and it reads what reached the fake through saves() and what the list gets back through
// result(). Loads, dialogs and saves finish on the event loop, so each step waits with spinUntil
// before the next one reads. Checks that something did not happen first let the loop settle. This
// id ties the stored installment, the list row and the requests together.
constexpr qint64 kId = 50;

// Builds what the fake returns for the edited installment. Each amount in next becomes a following
// installment with ids counting up from kId: {300000, 1000000} gives 51 with 300000 and 52 with
// 1000000, the ids that the adjustment rows expect. An empty list means it is the last one of the
// loan, and an empty due leaves it without a due date.
InstallmentDetails storedInstallment(qint64 amount, QList<qint64> next,
                                     std::optional<JalaliDate> due = JalaliDate(1403, 5, 31)) {
    InstallmentDetails d;
    d.id = kId;
    d.loanID = 8;
    d.amount = amount;
    d.dueDate = due;
    // Differs from the description in the request of approvingNamedInstallment(), which is how
    // that test tells which of the two the form shows.
    d.description = QStringLiteral("قسط پنجم");
    // Must be the id of the account that init() puts in the fund, or the account dropdown has no
    // entry for it.
    d.loan.installmentsFundAccountID = 2;
    d.loan.memberID = 6;
    d.loan.member.membershipNumber = 16;
    d.loan.member.profile = PersonName{QStringLiteral("مینا"), QStringLiteral("سلامی")};
    d.loan.type = QStringLiteral("عادی");
    d.loan.amount = 12000000;
    d.audit.createdBy = 3;
    d.audit.createdAt = JalaliDate(1403, 1, 10, ClockTime{9, 0, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    QList<ScheduledInstallment> following;
    for (int k = 0; k < next.size(); ++k)
        following << ScheduledInstallment{kId + 1 + k, next[k], JalaliDate(1403, 6 + k, 31)};
    d.nextInstallments = following;
    return d;
}

// The row a list would hand to the form. Its id, loan and member agree with storedInstallment(),
// while the number 5 is set only here, so a returned row with number 5 shows that the form carried
// this row over.
InstallmentListItem listRow() {
    InstallmentListItem row;
    row.id = kId;
    row.loanID = 8;
    row.number = 5;
    row.loan->memberID = 6;
    row.loan->installmentCount = 12;
    return row;
}

// Writes the changes sent for the other installments as text, so a table row can state them in one
// string. The amounts are differences, not new totals: "(51, -300000) (52, -200000)" takes 300000
// off 51 and 200000 off 52. An absent list reads "none", whereas a present but empty one gives an
// empty string, so the two stay apart in a comparison.
QString changes(const std::optional<QList<ScheduledInstallment>>& others) {
    if (!others)
        return QStringLiteral("none");
    QStringList out;
    for (const ScheduledInstallment& i : *others)
        out << QStringLiteral("(%1, %2)").arg(i.id).arg(i.amount);
    return out.join(QLatin1Char(' '));
}

// Finds the first button under root whose text matches exactly, or null if there is none, so
// callers check the pointer before clicking.
QAbstractButton* buttonLabelled(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// What the test presses when the question comes. With none no question is expected and the save
// must finish by itself; with cancel the question is expected but no save may follow.
enum class Answer { yes, no, cancel, none };

} // namespace

// The macro specializes a Qt template and has to stand at global scope, after the enum is
// complete, hence its place below the unnamed namespace.
Q_DECLARE_METATYPE(Answer)

class InstallmentFormScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeInstallmentRepository> installments_;
    std::shared_ptr<FakeLoanRepository> loans_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    // Belongs to the route of the last form opened. The test shares it so that it can still be
    // read once the page has closed.
    std::shared_ptr<RouteOutcome> outcome_;

    // Pushes a plain page and then the form over it, and keeps the form's outcome for result().
    // Whatever the form should load has to be in the fakes before this call, as loading may start
    // while it settles. On return the load may still be running, so tests of an edit wait for
    // isLoaded() themselves.
    InstallmentFormScreen* open(InstallmentFormRequest request) {
        kit_->navigator->pushRoute(new QWidget);
        InstallmentFormUseCases useCases{GetInstallmentFormDataUseCase(installments_, loans_),
                                         SaveInstallmentUseCase(installments_), GetCurrencyUseCase(settings_),
                                         AccountDropdownUseCases::over(accounts_),
                                         MemberLoanPickerServices{}};
        auto* form = new InstallmentFormScreen(useCases, std::move(request));
        // The outcome is taken from the route at once, before anything can close the form.
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }
    // Stores the installment first and opens the form second, then waits for the load. The answer
    // of that wait is not passed on, so a test that depends on the loaded state checks isLoaded()
    // itself, as adjustment() does.
    InstallmentFormScreen* openEdit(qint64 amount, QList<qint64> next) {
        installments_->details[kId] = storedInstallment(amount, next);
        InstallmentFormRequest request{FundId(kFundId)};
        request.row = listRow();
        InstallmentFormScreen* form = open(request);
        spinUntil([form] { return form->isLoaded(); });
        return form;
    }
    // The row the form closed with. Empty both while the form is still open and when it closed
    // without a value, so a test that needs to tell these apart looks at outcome_ too. The cast
    // throws if the route returned another type.
    std::optional<InstallmentListItem> result() const {
        if (!outcome_->isDone() || !outcome_->value())
            return std::nullopt;
        return std::any_cast<InstallmentListItem>(*outcome_->value());
    }

private slots:
    // Runs before each data row, so the saves and fetch counts begin from zero for every case and
    // saves().first() is the save of that case.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        installments_ = std::make_shared<FakeInstallmentRepository>();
        loans_ = std::make_shared<FakeLoanRepository>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        // The one account of the fund, with the id 2 that the stored installment and the loans
        // below name as theirs.
        accounts_->funds[kFundId] = {FundAccountRef{2, QStringLiteral("حساب اقساط")}};
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    // The window goes before the test lets go of the installment fake, so the form is taken down
    // while its repository is still held here.
    void cleanup() {
        kit_.reset();
        installments_.reset();
    }

    // The question by the change of amount, and what each answer sends; "انصراف" sends nothing.
    void adjustment_data() {
        QTest::addColumn<qint64>("loaded");
        QTest::addColumn<QList<qint64>>("next");
        QTest::addColumn<qint64>("entered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("others");
        QTest::addColumn<bool>("unmovedMessage");
        // Shared by four rows: the next installment is smaller than the raise of 500000 in the
        // first two, which forces that raise to spill over to the second.
        const QList<qint64> two{300000, 1000000};
        // The raise is 1500000 - 1000000 = 500000. The first following installment gives its whole
        // 300000 and falls to 0, and the second gives the remaining 200000.
        QTest::newRow("raise over two, yes")
            << qint64(1000000) << two << qint64(1500000) << QStringLiteral("کاهش مبلغ اقساط بعدی")
            << Answer::yes << QStringLiteral("(51, -300000) (52, -200000)") << false;
        // The same raise, but the answer leaves the following installments alone: the entered
        // amount is still saved, with no changes beside it.
        QTest::newRow("raise over two, no")
            << qint64(1000000) << two << qint64(1500000) << QStringLiteral("کاهش مبلغ اقساط بعدی")
            << Answer::no << QStringLiteral("none") << false;
        // The raise is 200000 but the only following installment holds 100000. It gives all of
        // that, and the other 100000 has nowhere to go, which the message then reports.
        QTest::newRow("raise beyond one, yes")
            << qint64(1000000) << QList<qint64>{100000} << qint64(1200000)
            << QStringLiteral("کاهش مبلغ قسط بعدی") << Answer::yes << QStringLiteral("(51, -100000)") << true;
        // A cut of 200000 goes as a whole to the first following installment. There is no upper
        // limit to spill over, so 52 is not touched.
        QTest::newRow("cut onto the next, yes")
            << qint64(1000000) << two << qint64(800000) << QStringLiteral("افزایش مبلغ قسط بعدی")
            << Answer::yes << QStringLiteral("(51, 200000)") << false;
        // There is nothing left to take from the following installments, so the raise is saved
        // without a question and without a message.
        QTest::newRow("raise, every next at 0: no question")
            << qint64(1000000) << QList<qint64>{0, 0} << qint64(1200000) << QString() << Answer::none
            << QStringLiteral("none") << false;
        // The texts for others and the message stay unread here, because the test returns before
        // it compares them.
        QTest::newRow("cancelled") << qint64(1000000) << two << qint64(800000)
                                   << QStringLiteral("افزایش مبلغ قسط بعدی") << Answer::cancel << QString()
                                   << false;
    }
    void adjustment() {
        QFETCH(qint64, loaded);
        QFETCH(QList<qint64>, next);
        QFETCH(qint64, entered);
        QFETCH(QString, title);
        QFETCH(Answer, answer);
        QFETCH(QString, others);
        QFETCH(bool, unmovedMessage);
        InstallmentFormScreen* form = openEdit(loaded, next);
        QVERIFY(form->isLoaded());
        QCOMPARE(form->title(), QStringLiteral("ویرایش قسط"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("ویرایش"));
        form->amountField()->lineEdit()->setText(money(entered));
        form->saveButton()->click();
        // The dialog opens after click() has returned, so the test waits for it to be on top
        // before reading it.
        if (answer != Answer::none) {
            QVERIFY(spinUntil([&] { return topDialog<QuestionDialog>(*kit_) != nullptr; }));
            auto* question = topDialog<QuestionDialog>(*kit_);
            // The title alone tells a raise from a cut and one installment from several, so it is
            // checked before any answer is given.
            QVERIFY(hasLabel(question, title));
            QPushButton* button = answer == Answer::yes  ? question->yesButton()
                                  : answer == Answer::no ? question->noButton()
                                                         : question->cancelButton();
            button->click();
        }
        // Nothing signals that a save did not happen, so the loop first gets time for a late one.
        // Then the form has to be on top still, with no call recorded.
        if (answer == Answer::cancel) {
            settleAfterWait();
            QVERIFY(installments_->saves().isEmpty());
            QCOMPARE(kit_->topContent(), form);
            return;
        }
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        // Exactly one call: the changes to the other installments travel in the same save as the
        // installment itself, not in saves of their own.
        QCOMPARE(installments_->saves().size(), 1);
        const FakeInstallmentRepository::SaveCall save = installments_->saves().first();
        QCOMPARE(save.installment.amount, entered);
        QCOMPARE(save.installment.id, kId);
        QCOMPARE(save.installment.loanID, qint64(8));
        QCOMPARE(changes(save.others), others);
        // A new installment is added only where none follows, and each row of this table has at
        // least one.
        QVERIFY(!save.added);
        const std::optional<InstallmentListItem> row = result();
        QVERIFY(row);
        QCOMPARE(row->amount, entered);
        QCOMPARE(row->number, 5);
        // The flag tells the list that rows other than this one changed. It is true after "بله"
        // and false after "خیر" or when no question came.
        QCOMPARE(row->changedOtherInstallments, save.others.has_value());
        settleAfterWait();
        // The message appears on the window after the form has closed, so the test settles before
        // looking. In the other rows this makes sure that no message is showing.
        QCOMPARE(kit_->messages()->current().has_value(), unmovedMessage);
        if (unmovedMessage)
            QVERIFY(kit_->messages()->current()->text.contains(money(100000)));
    }

    // Lowered with no installment after it: "بله" opens the picker a month after the due date (the day cut
    // to the month's end) and sends the rest as a new installment on the picked day.
    void newInstallmentForTheRest() {
        InstallmentFormScreen* form = openEdit(1000000, {});
        // The stored due date is in month 5, and a month later would be 06/31, which exists. From
        // 06/31 the next month has only 30 days, so the picker has to cut the day and offer 07/30.
        form->dueDateField()->setText(QStringLiteral("1403/06/31"));
        form->amountField()->lineEdit()->setText(money(600000));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return topDialog<QuestionDialog>(*kit_) != nullptr; }));
        topDialog<QuestionDialog>(*kit_)->yesButton()->click();
        // The answer opens a second dialog instead of saving, so the save has to wait until a day
        // is confirmed there.
        QVERIFY(spinUntil([&] { return topDialog<JalaliDatePickerDialog>(*kit_) != nullptr; }));
        auto* picker = topDialog<JalaliDatePickerDialog>(*kit_);
        // The time is dropped because the picker's value may carry one, and only the day matters
        // here.
        QCOMPARE(picker->picker()->chosen().withoutTime(), JalaliDate(1403, 7, 30));
        QAbstractButton* confirm = buttonLabelled(picker, kit_texts::confirm);
        QVERIFY(confirm);
        confirm->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        QCOMPARE(installments_->saves().size(), 1);
        const FakeInstallmentRepository::SaveCall save = installments_->saves().first();
        // The rest goes into the added installment alone, with no list of changes next to it.
        QVERIFY(!save.others);
        QVERIFY(save.added);
        // The part taken off: 1000000 - 600000 = 400000.
        QCOMPARE(save.added->amount, qint64(400000));
        QCOMPARE(*save.added->dueDate, JalaliDate(1403, 7, 30));
        // True although the save held no changed installments, since an added one also alters the
        // loan's other rows.
        QVERIFY(result()->changedOtherInstallments);
    }

    // A request that names its installment edits it with "تاییـد": amount, payment date and code from the
    // request, the description from the installment; the save carries the request's id.
    void approvingNamedInstallment() {
        installments_->details[kId] = storedInstallment(1000000, {});
        InstallmentRequestContent content;
        content.installmentID = kId;
        content.loanID = 8;
        // Equal to the stored amount, so saving raises no adjustment question and the test can
        // wait for the outcome directly.
        content.amount = 1000000;
        content.paymentDate = JalaliDate(1403, 6, 2, ClockTime{12, 0, 0});
        content.trackingCode = QStringLiteral("RQ-1");
        content.description = QStringLiteral("از درخواست");
        InstallmentFormRequest request{FundId(kFundId)};
        request.requestId = 77;
        request.request = content;
        InstallmentFormScreen* form = open(request);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QCOMPARE(form->title(), QStringLiteral("ویرایش قسط"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("تاییـد"));
        // The field shows the day only; the hour is checked in what is saved.
        QCOMPARE(form->paymentDateField()->text(), QStringLiteral("1403/06/02"));
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("RQ-1"));
        QCOMPARE(form->descriptionEdit()->toPlainText(), QStringLiteral("قسط پنجم"));
        QVERIFY(
            form->memberField()->lineEdit()->text().contains(QStringLiteral("سلامی"))); // the borrower loaded
        QVERIFY(!form->loanField()->canChange());
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        // Without this id the save would be a plain edit, with nothing to link it to the request.
        QCOMPARE(*installments_->saves().first().requestId, qint64(77));
        QVERIFY(!installments_->saves().first().created);
        // The 12:00 of the request survives although the field shows no time, so the form must not
        // rebuild the date from the field's text when it was left untouched.
        QCOMPARE(*installments_->saves().first().installment.paymentDate,
                 JalaliDate(1403, 6, 2, ClockTime{12, 0, 0}));
    }

    // A request without an installment adds one with "تاییـد": the loan's summary fills the form with member
    // and loan locked, the amount, payment date and code come from the request; a POST carrying its id.
    void approvingNewInstallment() {
        LoanDetails loan;
        loan.id = 8;
        loan.installmentsFundAccountID = 2;
        loan.type = QStringLiteral("عادی");
        loan.amount = 12000000;
        // The request carries only the loan's id. The form gets the type, amount and account from
        // this entry, so it has to be stored before the form opens.
        loans_->details[8] = loan;
        InstallmentRequestContent content;
        content.loanID = 8;
        content.amount = 1000000;
        content.paymentDate = JalaliDate(1403, 6, 2, ClockTime{12, 0, 0});
        content.trackingCode = QStringLiteral("RQ-2");
        InstallmentFormRequest request{FundId(kFundId)};
        request.requestId = 78;
        request.request = content;
        InstallmentFormScreen* form = open(request);
        // No installment is loaded for a new one, so the arrival of the loan is the sign to wait
        // for.
        QVERIFY(
            spinUntil([form] { return form->loanField()->chosenLoan().has_value(); })); // the summary came
        KitWindow::settle();
        QCOMPARE(form->title(), QStringLiteral("افزودن قسط"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("تاییـد"));
        QVERIFY(!form->loanField()->canChange());
        // The star marks a field that must be filled, and a locked one drops it.
        QVERIFY(!form->memberField()->labelText().endsWith(QStringLiteral(" *"))); // locked
        QCOMPARE(form->amountField()->lineEdit()->text(), money(1000000));
        QCOMPARE(form->paymentDateField()->text(), QStringLiteral("1403/06/02"));
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("RQ-2"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        // A new installment has no earlier amount to compare with, so there is no difference to
        // spread over others.
        QVERIFY(topDialog<QuestionDialog>(*kit_) == nullptr);
        QCOMPARE(installments_->saves().size(), 1);
        const FakeInstallmentRepository::SaveCall save = installments_->saves().first();
        QVERIFY(save.created);
        QCOMPARE(save.requestId, std::optional<qint64>(78));
        QCOMPARE(save.installment.loanID, qint64(8));
        QCOMPARE(save.installment.amount, qint64(1000000));
        QCOMPARE(*save.installment.paymentDate, JalaliDate(1403, 6, 2, ClockTime{12, 0, 0}));
    }

    // The hand-over of an installment request: one that names an installment (an id above 0) edits it,
    // one without (no id, or 0) adds an installment to the request's loan; "تاییـد" and the request's id
    // either way.
    void approvingRequestMode_data() {
        QTest::addColumn<qint64>("installmentId"); // -1: none in the request
        QTest::addColumn<bool>("adds");
        QTest::newRow("no installment") << qint64(-1) << true;
        QTest::newRow("installment 0") << qint64(0) << true;
        QTest::newRow("named installment") << kId << false;
    }
    void approvingRequestMode() {
        QFETCH(qint64, installmentId);
        QFETCH(bool, adds);
        installments_->details[kId] = storedInstallment(400000, {}); // the request's amount: no question
        LoanDetails loan;
        loan.id = 8;
        loan.memberID = 6;
        loan.installmentsFundAccountID = 2;
        loan.type = QStringLiteral("عادی");
        loan.amount = 12000000;
        // Stored for all three rows, though the two that add an installment are the ones that
        // depend on the request's loan.
        loans_->details[8] = loan;
        InstallmentRequestContent content;
        // -1 leaves the id out altogether, while 0 is really set, so the row "installment 0" shows
        // that a present id of 0 counts as none.
        if (installmentId >= 0)
            content.installmentID = installmentId;
        content.loanID = 8;
        content.member = RequestMemberRef{6, 16, QStringLiteral("مینا"), QStringLiteral("سلامی")};
        content.amount = 400000;
        content.paymentDate = JalaliDate(1403, 6, 2, ClockTime{12, 0, 0});
        // Goes through the function that turns a request into a form request, so its choice
        // between editing and adding is tested along with the form.
        InstallmentFormScreen* form = open(installmentApprovalForm(FundId(kFundId), 77, content));
        QCOMPARE(form->isNew(), adds);
        QCOMPARE(form->title(), adds ? QStringLiteral("افزودن قسط") : QStringLiteral("ویرایش قسط"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("تاییـد"));
        // The amount is 400000 in both modes, from the request or the stored installment, so one
        // wait serves all rows.
        QVERIFY(spinUntil([form] { return form->amountField()->lineEdit()->text() == money(400000); }));
        // Adding must not try to load an installment, not even the one numbered 0; editing loads
        // it exactly once.
        QCOMPARE(installments_->fetch.count(), adds ? 0 : 1);
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        QCOMPARE(installments_->saves().size(), 1);
        const FakeInstallmentRepository::SaveCall save = installments_->saves().first();
        // Created and the request's id are separate: the id goes with the save whether the
        // installment is new or edited.
        QCOMPARE(save.created, adds);
        QCOMPARE(save.requestId, std::optional<qint64>(77));
        QCOMPARE(save.installment.loanID, qint64(8));
        QCOMPARE(save.installment.amount, qint64(400000));
    }

    // A new installment for a loan of the loans list: member and loan preset and locked; a POST.
    void newForLoan() {
        MemberBrief member = makeMemberBrief(6, PersonName{QStringLiteral("مینا"), QStringLiteral("سلامی")},
                                             {.membershipNumber = 16, .withdrawalDate = std::nullopt});
        MemberLoan loan;
        loan.id = 8;
        loan.installmentsFundAccountID = 2;
        loan.amount = 12000000;
        InstallmentFormRequest request{FundId(kFundId)};
        // Member and loan come in full from the caller, so nothing is put into the loan fake and
        // the form does not have to wait for a summary.
        request.presetMember = member;
        request.presetLoan = loan;
        InstallmentFormScreen* form = open(request);
        QCOMPARE(form->title(), QStringLiteral("افزودن قسط"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("افزودن"));
        QVERIFY(!form->loanField()->canChange());
        QVERIFY(form->loanField()->isVisibleTo(form));
        QVERIFY(form->accountField()->isVisibleTo(form));
        form->amountField()->lineEdit()->setText(money(500000));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        QVERIFY(topDialog<QuestionDialog>(*kit_) == nullptr); // never asked for a new one
        const FakeInstallmentRepository::SaveCall save = installments_->saves().first();
        QVERIFY(save.created);
        QCOMPARE(save.installment.loanID, qint64(8));
        const InstallmentListItem row = *result();
        // The id comes from the fake's answer to the save, so the returned row is the stored one
        // and not just a copy of the fields.
        QCOMPARE(row.id, installments_->createdId);
        // The member and the loan's amount were never typed into the form; they have to reach the
        // row from the two presets.
        QCOMPARE(row.loan->memberID, qint64(6));
        QCOMPARE(row.loan->amount, qint64(12000000));
        QVERIFY(!row.changedOtherInstallments);
    }

    // Read-only: no bottom bar, the loaded borrower, "—" for the empty values, the audit line.
    void readOnly() {
        // Leaves out the due date, so that there is an empty value of the installment itself to
        // show as "—".
        InstallmentDetails d = storedInstallment(1000000, {}, std::nullopt);
        installments_->details[kId] = d;
        InstallmentFormRequest request{FundId(kFundId)};
        request.row = listRow();
        request.readOnly = true;
        InstallmentFormScreen* form = open(request);
        // The count tells only that the load was asked for, so the settling after it gives the
        // values time to reach the fields.
        QVERIFY(spinUntil([&] { return installments_->fetch.count() == 1; }));
        KitWindow::settle();
        QCOMPARE(form->title(), QStringLiteral("جزییات قسط"));
        // The form has no save button at all in this mode, so code that reads saveButton() has to
        // allow for null.
        QVERIFY(!form->saveButton());
        QCOMPARE(form->dueDateField()->text(), QStringLiteral("—"));
        QVERIFY(form->memberField()->lineEdit()->text().contains(QStringLiteral("سلامی"))); // not "—"
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("—"));
        // The stored audit data holds a creation and no later edit, which gives one line.
        QCOMPARE(form->auditLines().size(), 1);
    }

    // The load and the save with the form gone while they wait: nothing touches it, nothing is returned.
    void lifetime_data() { addLifetimeRows<bool>("saving", {{false, "load"}, {true, "save"}}); }
    // Holds one call open, ends the screen while the form waits for it, and only then lets the
    // call finish. Each row combines the load or the save with a way of ending the screen and with
    // success or failure, as a continuation may touch the dead form on either path.
    void lifetime() {
        QFETCH(bool, saving);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // Shared between the test and the fake, so the test can still finish the call after the
        // form is gone.
        auto call = std::make_shared<Pending<bool>>();
        installments_->details[kId] = storedInstallment(1000000, {});
        // The load starts on opening, so it has to be held before that. The save is held only once
        // the form has loaded, as its button is of no use earlier.
        if (!saving)
            installments_->fetch.hold = call;
        InstallmentFormRequest request{FundId(kFundId)};
        request.row = listRow();
        InstallmentFormScreen* form = open(request);
        if (saving) {
            QVERIFY(spinUntil([form] { return form->isLoaded(); }));
            installments_->saving.hold = call;
            // The amount is unchanged, so no question comes in between and the click leads
            // straight to the held save.
            form->saveButton()->click();
        }
        // Makes sure the form is really waiting inside the call; ended any earlier, the screen
        // would not meet the case at all.
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        // From here on the form pointer must not be used.
        QVERIFY(endScreen(*kit_, form, end));
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        settleAfterWait();
        // Even a save that succeeds returns no row, because the screen that would have handed it
        // over has already ended.
        QVERIFY(!result());
    }
};

PELVORA_TEST(InstallmentFormScreenTest)
#include "tst_installment_form_screen.moc"

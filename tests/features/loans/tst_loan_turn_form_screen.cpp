// The loan-turn form on screen over the shared fake: what a save sends in month and day mode (and the mode
// the next form opens in), the loan id sent and returned for a paid turn, the duplicate question with its two
// answers, a request's approval, the read-only page, and each awaited call with the form gone.
#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/loans/turns/loan_turn_form_screen.h"
#include "features/loans/turns/turn_date_field.h"
#include "features/members/picker/member_select_field.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_loan_turn_repository.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/find_widgets.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/member_briefs.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The key under which a test stores a turn in the fake and the id with which it opens the form;
// the two must match for the load to find it.
constexpr qint64 kTurnId = 30;
// Differs from the 9 used for relinking, so a row shows which of the two loans it kept.
constexpr qint64 kLoadedLoan = 8;

// A paid turn for the whole of Mehr 1403, served by loan 8.
LoanTurnDetails paidMonthTurn() {
    LoanTurnDetails d;
    d.id = kTurnId;
    d.memberID = 5;
    d.member = memberRefFrom(numberedMember(5));
    d.status = loanwords::turnPaid;
    d.loanID = kLoadedLoan;
    d.loan = LoanTurnLoanRef{loanwords::ordinary, 50000000};
    // A month turn is stored as the month's last day, and monthOrder below is what tells it from a
    // turn on 30 Mehr itself. The turn's own amount is left unset; the 50000000 above belongs to
    // the loan.
    d.date = JalaliDate(1403, 7, 30);
    d.dateOrder = LoanTurn::monthOrder;
    return d;
}

// Names just the fund, so the form opens for a new turn and not for a stored one or a request.
LoanTurnFormRequest newTurn() {
    return LoanTurnFormRequest{FundId(kFundId)};
}

// An empty page is enough, as the tests hand a loan straight to the picker field with applyPicked.
QCoro::Task<MemberLoanPage> noLoans() {
    co_return MemberLoanPage{};
}

} // namespace

// Names the call that is held open while the page goes away in the lifetime test.
enum class TurnFormWaiting { load, save };
// Lets the enum travel through a QTest data column, where QFETCH reads it back by type.
Q_DECLARE_METATYPE(TurnFormWaiting)

class TestLoanTurnFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Shared with the use cases, so the test sees the calls the form makes and can set failures or
    // holds on the same object.
    std::shared_ptr<FakeLoanTurnRepository> turns_;
    std::shared_ptr<SettingsStore> settings_;
    // Replaced by each open(), so result() speaks of the form opened last.
    std::shared_ptr<RouteOutcome> outcome_;

    // Builds the form over the fakes and pushes it as a route. The fund id is overwritten, so
    // whatever fund the caller put in the request does not count.
    LoanTurnFormScreen* open(LoanTurnFormRequest args) {
        args.fundId = FundId(kFundId);
        // Puts a plain page underneath, so the form has something to close back to.
        kit_->navigator->pushRoute(new QWidget);
        MemberLoanPickerServices loans;
        loans.fetchMemberLoanPage = [](FundId, qint64, MemberLoanFilter, MemberLoanCursor) {
            return noLoans();
        };
        // The lambda below holds its own reference to the fake instead of capturing this, so it
        // does not depend on the test object.
        const auto turns = turns_;
        LoanTurnFormUseCases useCases{GetLoanTurnUseCase(turns_), SaveLoanTurnUseCase(turns_),
                                      GetCurrencyUseCase(settings_),
                                      [turns] { return turns->readTurnHasDay(); }, loans};
        auto* form = new LoanTurnFormScreen(useCases, std::move(args));
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        // Lets the opening work run, but a loaded turn may need longer; openLoaded() therefore
        // waits for isLoaded().
        KitWindow::settle();
        return form;
    }
    LoanTurnFormScreen* openLoaded(bool loansShown = true) {
        // Stored before the form opens, because the form fetches its turn on opening.
        turns_->details[kTurnId] = paidMonthTurn();
        LoanTurnFormScreen* form = open({FundId(kFundId), kTurnId, false, loansShown});
        spinUntil([form] { return form->isLoaded(); });
        return form;
    }
    // Clicks the save button and waits for a call to end (the route closed, or a question on top).
    void clickSave(LoanTurnFormScreen* form) {
        // Counts creates and updates together, so the helper serves new and edited turns alike.
        // The count is taken before the click, otherwise a call made during the click would be
        // missed and the wait would run on.
        const qsizetype calls = turns_->create.calls.size() + turns_->update.calls.size();
        form->saveButton()->click();
        spinUntil([&] { return turns_->create.calls.size() + turns_->update.calls.size() > calls; });
        KitWindow::settle();
    }
    // Waits for the route to close and gives its row. Both a route still open after the wait and
    // one closed without a value give nullopt, so callers check the result before using it.
    std::optional<LoanTurnListItem> result() {
        spinUntil([this] { return outcome_->isDone(); });
        if (!outcome_->isDone() || !outcome_->value())
            return std::nullopt;
        // The form must close with exactly this type; any_cast throws for another one.
        return std::any_cast<LoanTurnListItem>(*outcome_->value());
    }
    // The question may be the top content itself or sit inside it, so both are tried; null means
    // that no question is showing.
    ListActionDialog* question() const {
        QWidget* top = kit_->topContent();
        auto* dialog = qobject_cast<ListActionDialog*>(top);
        return dialog ? dialog : (top ? top->findChild<ListActionDialog*>() : nullptr);
    }

private slots:
    // Fresh fakes and in-memory preferences for each test, so that a mode or a turn saved by one
    // cannot change how the next one's form opens.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        turns_ = std::make_shared<FakeLoanTurnRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    // Ends the window first; the fake and the settings stay until the next init() replaces them,
    // so the closing page still has them.
    void cleanup() { kit_.reset(); }

    // Mehr 1403 in month mode is its last day with +2^30, and the next new form starts in month mode; a day
    // is sent as itself with −2^30 and the next form starts in day mode again.
    void monthThenDay() {
        LoanTurnFormScreen* form = open(newTurn());
        QCOMPARE(form->title(), QStringLiteral("ثبت نوبت"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("ثبت"));
        QVERIFY(!form->statusBox());
        QVERIFY(!form->dateField()->isMonthMode());
        form->applicantField()->applyPicked({numberedMember(5)});
        // A new form starts in day mode, so this toggle switches to month mode, and it comes
        // before the pick. The 12th picked below then turns into the whole of Mehr.
        form->dateField()->toggleDayMode();
        form->dateField()->applyPickedDate(JalaliDate(1403, 7, 12));
        QCOMPARE(form->dateField()->text(), QStringLiteral("مهر 1403"));
        form->amountField()->setAmount(30000000);
        clickSave(form);
        QCOMPARE(turns_->create.calls.size(), 1);
        // The first attempt asks for the duplicate check; the duplicate test shows the second one
        // going without it.
        QVERIFY(turns_->create.calls[0].precondition);
        // Compared as the JSON that is sent, through the LoanTurn base, so missing and additional
        // keys count as differences too.
        const Json sent = toJson(static_cast<const LoanTurn&>(turns_->create.calls[0].turn));
        // 30 Mehr 1403 is 2024-10-21, and 1073741824 is 2^30, the month mark. A turn without a
        // loan sends loanID 0, though the row returned below has no loan id.
        QCOMPARE(sent, Json::parse(R"({"memberID":5,"status":"در انتظار","loanID":0,"date":"2024-10-21",)"
                                   R"("dateOrder":1073741824,"amount":30000000})"));
        const std::optional<LoanTurnListItem> row = result();
        QVERIFY(row);
        QCOMPARE(row->id, qint64(700));
        QVERIFY(!row->loanID);
        // numberedMember(5) carries membership number 105, so the row takes its member from the
        // picked applicant.
        QCOMPARE(row->member.membershipNumber, qint64(105));
        // The saved flag means "has a day", so month mode is stored as false, and that is what the
        // next form reads.
        QCOMPARE(turns_->saveHasDay.calls, QList<bool>{false});

        LoanTurnFormScreen* next = open(newTurn());
        QVERIFY(next->dateField()->isMonthMode());
        QVERIFY(!next->dateField()->dayBox()->value());
        next->applicantField()->applyPicked({numberedMember(6)});
        // The second form opened in month mode, so the same toggle now leads back to day mode.
        next->dateField()->toggleDayMode();
        next->dateField()->applyPickedDate(JalaliDate(1403, 7, 12));
        QCOMPARE(next->dateField()->text(), QStringLiteral("1403/07/12"));
        clickSave(next);
        // Index 1, because both forms save through the same fake and the month turn is call 0.
        const Json day = toJson(static_cast<const LoanTurn&>(turns_->create.calls[1].turn));
        // 12 Mehr lies 18 days before 30 Mehr: 2024-10-21 less 18 days is 2024-10-03.
        QCOMPARE(day["date"], Json("2024-10-03"));
        QCOMPARE(day["dateOrder"], Json(-1073741824));
        // No amount was typed, and an empty amount leaves the key out instead of sending 0.
        QVERIFY(!day.contains("amount"));
        QVERIFY(result());
        QCOMPARE(turns_->saveHasDay.calls, (QList<bool>{false, true}));
    }

    // Nothing picked: the applicant and the date are refused and nothing is sent.
    void requiredFields() {
        LoanTurnFormScreen* form = open(newTurn());
        // Clicked directly and not through clickSave(), which would wait for a call that must not
        // come.
        form->saveButton()->click();
        KitWindow::settle();
        QCOMPARE(form->applicantField()->formField()->errorText(),
                 std::optional<QString>(QStringLiteral("متقاضی را انتخاب کنید.")));
        QCOMPARE(form->dateField()->formField()->errorText(),
                 std::optional<QString>(QStringLiteral("تاریخ نوبت را انتخاب کنید.")));
        QVERIFY(turns_->create.calls.isEmpty());
        QVERIFY(!outcome_->isDone());
    }

    // A loaded month turn shows its month with "روز" unticked; ticking it writes the month's last day.
    void loadedMonthTurn() {
        LoanTurnFormScreen* form = openLoaded();
        QCOMPARE(form->title(), QStringLiteral("ویرایش نوبت"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("ویرایش"));
        QCOMPARE(form->dateField()->text(), QStringLiteral("مهر 1403"));
        QVERIFY(!form->dateField()->dayBox()->value());
        // The loan field shows because the turn is paid; other statuses hide it, as the loan id
        // test checks.
        QVERIFY(form->loanField() && !form->loanField()->isHidden());
        QCOMPARE(form->applicantField()->labelText(), QStringLiteral("متقاضی")); // fixed
        form->dateField()->toggleDayMode();
        QCOMPARE(form->dateField()->text(), QStringLiteral("1403/07/30"));
        QVERIFY(form->dateField()->dayBox()->value());
    }

    // The loan id sent for a paid turn (0: unchanged; none: no key) and the loan the row keeps.
    void loanIdSent_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("relinked");
        QTest::addColumn<qint64>("sent"); // -1: no "loanID" key
        QTest::addColumn<qint64>("kept"); // -1: none
        // Sending 0 does not clear the loan: the row still has to show loan 8.
        QTest::newRow("unchanged") << QString() << qint64(0) << qint64(0) << kLoadedLoan;
        // For a status other than paid the key is left out altogether, and the row loses its loan.
        QTest::newRow("cancelled") << loanwords::turnCancelled << qint64(0) << qint64(-1) << qint64(-1);
        QTest::newRow("back to pending") << loanwords::turnWaiting << qint64(0) << qint64(-1) << qint64(-1);
        QTest::newRow("relinked") << QString() << qint64(9) << qint64(9) << qint64(9);
    }
    void loanIdSent() {
        QFETCH(QString, status);
        QFETCH(qint64, relinked);
        QFETCH(qint64, sent);
        QFETCH(qint64, kept);
        LoanTurnFormScreen* form = openLoaded();
        QVERIFY(form->isLoaded());
        if (!status.isEmpty()) {
            // Setting the text from code does not emit the combo box's activated signal as a
            // user's choice does, so setStatus() tells the form as well.
            form->statusBox()->setCurrentText(status);
            form->setStatus(status);
            QVERIFY(form->loanField()->parentWidget()->isHidden());
        }
        // 0 means that the row does not relink; otherwise loan 9 takes the place of loan 8.
        if (relinked) {
            MemberLoan loan;
            loan.id = relinked;
            loan.amount = 20000000;
            form->loanField()->applyPicked(loan);
        }
        clickSave(form);
        QCOMPARE(turns_->update.calls.size(), 1);
        const Json body = toJson(static_cast<const LoanTurn&>(turns_->update.calls[0]));
        QCOMPARE(body["id"], Json(kTurnId));
        // Checks that the key is there before its value, since 0 and no key at all are different
        // answers.
        QCOMPARE(body.contains("loanID"), sent >= 0);
        if (sent >= 0)
            QCOMPARE(body["loanID"], Json(sent));
        const std::optional<LoanTurnListItem> row = result();
        QVERIFY(row);
        // Turns the table's -1 into nullopt: 8 expects loan 8, -1 expects a row without a loan.
        QCOMPARE(row->loanID, kept >= 0 ? std::optional<qint64>(kept) : std::nullopt);
        QCOMPARE(row->status, status.isEmpty() ? loanwords::turnPaid : status);
    }

    // "پرداخت شده" only with loans shown (or a loan already chosen).
    void statusChoices() {
        // Starts from the paid turn and removes its loan, because a loan already chosen would keep
        // the paid status in the list.
        LoanTurnDetails pending = paidMonthTurn();
        pending.status = loanwords::turnWaiting;
        pending.loanID.reset();
        pending.loan.reset();
        turns_->details[kTurnId] = pending;
        LoanTurnFormScreen* form = open({FundId(kFundId), kTurnId, false, false});
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QStringList shown;
        for (int i = 0; i < form->statusBox()->count(); ++i)
            shown << form->statusBox()->itemText(i);
        QCOMPARE(shown, (QStringList{loanwords::turnWaiting, loanwords::turnCancelled}));
        QCOMPARE(form->statusBox()->currentText(), loanwords::turnWaiting);
    }

    // A duplicate is asked about: "انصراف" sends nothing more and keeps the page; "ثبت" sends the same turn
    // without the check and closes with it.
    void duplicate_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("انصراف") << false;
        QTest::newRow("ثبت") << true;
    }
    void duplicate() {
        QFETCH(bool, confirm);
        // Just the first create fails with 412, the answer for a duplicate; the one after it goes
        // through.
        turns_->create.failNext = {ApiException(412, QStringLiteral("برای این عضو نوبت دیگری ثبت شده است."))};
        LoanTurnFormScreen* form = open(newTurn());
        form->applicantField()->applyPicked({numberedMember(5)});
        form->dateField()->applyPickedDate(JalaliDate(1403, 7, 12));
        clickSave(form);
        // The question comes up after the failed call, so it has to be waited for before it is
        // used.
        QVERIFY(spinUntil([this] { return question() != nullptr; }));
        ListActionDialog* dialog = question();
        QCOMPARE(dialog->type(), DialogType::warning);
        // The text joins the server's message and the form's own question, so both parts have to
        // appear.
        QCOMPARE(
            dialog->contentLabel()->text(),
            QStringLiteral("برای این عضو نوبت دیگری ثبت شده است. آیا برای ثبت نوبت جدید اطمینان دارید؟"));
        if (!confirm) {
            buttonLabelled<QAbstractButton>(dialog, QStringLiteral("انصراف"))->click();
            KitWindow::settle();
            // Gives a second call time to show up; without the wait, a count of 1 could pass too
            // early.
            settleAfterWait();
            QCOMPARE(turns_->create.calls.size(), 1);
            QVERIFY(!outcome_->isDone());
            // The form must be out of its saving state again, so that the user can change the turn
            // and save once more.
            QVERIFY(!form->isSaving());
            return;
        }
        buttonLabelled<AsyncTextButton>(dialog, QStringLiteral("ثبت"))->click();
        // Waits for the total of 2, the refused create included.
        QVERIFY(spinUntil([this] { return turns_->create.calls.size() == 2; }));
        QVERIFY(!turns_->create.calls[1].precondition);
        // Beyond the dropped check, the two bodies must be the same: confirming does not rebuild
        // the turn differently.
        QCOMPARE(toJson(static_cast<const LoanTurn&>(turns_->create.calls[1].turn)),
                 toJson(static_cast<const LoanTurn&>(turns_->create.calls[0].turn)));
        const std::optional<LoanTurnListItem> row = result();
        QVERIFY(row);
        QCOMPARE(row->id, qint64(700));
    }

    // A request's approval: "تاییـد", the request's member (still changeable) and amount, the id in the POST.
    void approvingARequest() {
        LoanRequestContent content;
        content.member = {5, 105, QStringLiteral("علی"), QStringLiteral("احمدی")};
        content.loanType = loanwords::ordinary;
        content.amount = 40000000;
        LoanTurnFormRequest args = newTurn();
        args.requestId = 77;
        args.request = content;
        LoanTurnFormScreen* form = open(args);
        QCOMPARE(form->saveButton()->text(), QStringLiteral("تاییـد"));
        QCOMPARE(form->applicantField()->selection().size(), 1);
        QCOMPARE(form->applicantField()->selection().first().id, qint64(5));
        QCOMPARE(form->applicantField()->labelText(), QStringLiteral("متقاضی *")); // still changeable
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(40000000));
        // Member 6 replaces the request's member 5, so the sent memberID shows whether the picked
        // one is used.
        form->applicantField()->applyPicked({numberedMember(6)});
        form->dateField()->applyPickedDate(JalaliDate(1403, 8, 1));
        clickSave(form);
        // The request id travels beside the turn, so the server can tie the new turn to request
        // 77.
        QCOMPARE(turns_->create.calls[0].requestId, std::optional<qint64>(77));
        QCOMPARE(turns_->create.calls[0].turn.memberID, qint64(6));
        QVERIFY(result());
    }

    // Read-only: no save button, the loan greyed, the empty amount as "—".
    void readOnly() {
        turns_->details[kTurnId] = paidMonthTurn();
        LoanTurnFormScreen* form = open({FundId(kFundId), kTurnId, true, true});
        // Waits for the month text itself, the sign that the fetched turn has reached the fields.
        QVERIFY(spinUntil([form] { return form->dateField()->text() == QStringLiteral("مهر 1403"); }));
        QCOMPARE(form->title(), QStringLiteral("جزییات نوبت"));
        QVERIFY(!form->saveButton());
        QVERIFY(!form->dateField()->dayBox());
        // The stored turn has no amount of its own; the loan's 50000000 must not show up here.
        QCOMPARE(form->amountField()->lineEdit()->text(), QStringLiteral("—"));
        QVERIFY(!form->loanField()->canChange());
        QVERIFY(!form->statusBox()->isEnabled());
        // Nothing is asked for on a page that only shows: no label carries the required mark but the turn
        // date's, which always does.
        QCOMPARE(form->dateField()->formField()->labelText(), QStringLiteral("تاریخ نوبت *"));
        for (FormField* field : form->findChildren<FormField*>())
            if (field != form->dateField()->formField())
                QVERIFY2(!field->labelText().endsWith(QStringLiteral(" *")), qPrintable(field->labelText()));
    }

    // Crosses each waiting call with the ways a screen can end and with success or failure of the
    // call.
    void lifetime_data() {
        addLifetimeRows<TurnFormWaiting>("waiting",
                                         {{TurnFormWaiting::load, "load"}, {TurnFormWaiting::save, "save"}});
    }
    void lifetime() {
        QFETCH(TurnFormWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        // Kept in a local until the test ends, so the recording reporter is in place while the
        // late answer arrives.
        const auto installedReporter = installCrashReporter(reporter);
        // Shared by the fake and the test: the form waits on it, and the test settles it after the
        // page has ended.
        auto call = std::make_shared<Pending<bool>>();
        LoanTurnFormScreen* form = nullptr;
        if (waiting == TurnFormWaiting::load) {
            turns_->details[kTurnId] = paidMonthTurn();
            // The hold is set before the form opens, because loading starts with the opening.
            turns_->fetch.hold = call;
            form = open({FundId(kFundId), kTurnId, false, true});
        } else {
            form = open(newTurn());
            turns_->saving.hold = call;
            form->applicantField()->applyPicked({numberedMember(5)});
            form->dateField()->applyPickedDate(JalaliDate(1403, 7, 12));
            // A plain click, since the save has to be still waiting when the page ends.
            form->saveButton()->click();
        }
        // Makes sure that the form is really waiting; ending it earlier would test nothing about a
        // late answer.
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        // From here on the form must not be touched, as the screen has ended.
        QVERIFY(endScreen(*kit_, form, end));
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        // Lets the code behind the call run on, so that a late effect would show before the checks
        // below.
        settleAfterWait();
        // With the page gone, neither answer may leave a trace: no crash report, no message and no
        // question, even after the 500.
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!kit_->messages()->current());
        QVERIFY(!question());
    }
};

PELVORA_TEST(TestLoanTurnFormScreen)
#include "tst_loan_turn_form_screen.moc"

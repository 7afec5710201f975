// The record form base over a small test form: the button's word and the handed-over request by mode, the
// record loaded only for edit and view, the save closing the route with the row made of what was saved, a
// failed or unreadable save keeping the form open with its message, the form gone while it saves, and the
// account drop-down by mode.
#include "core/l10n/format_error.h"
#include "core/net/api_exception.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/screen_metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/record_form_page.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

struct Memo {
    QString text;
};

// The two functions are supplied by open(), which lets a test decide when and how each call ends.
struct MemoUseCases {
    std::function<QCoro::Task<Memo>()> getMemo;
    std::function<QCoro::Task<qint64>(QString)> save;
    AccountDropdownUseCases accounts;
};

struct MemoArgs {
    std::optional<qint64> memoId;
    bool readOnly = false;
    std::optional<qint64> requestId;
    bool handOver = true;
    QString createLabel = kit_texts::record;
    std::optional<FormAccountField> account;
    bool fixedAccount = false; // the account only shown
};

// The mode comes only from whether there is a memoId and from readOnly; the id's value plays no
// part. It is a free function because its address goes to the base constructor, before MemoForm's
// own members exist.
FormPage::Options memoFormOptions(const MemoArgs& args) {
    return recordFormOptions(formModeOf(args.memoId.has_value(), args.readOnly), QStringLiteral("یادداشت"),
                             args.requestId, args.createLabel, args.handOver);
}

// The smallest form that exercises the base: it supplies the three overrides for fetching, filling
// and saving, and keeps its fields and counters public for the tests to read.
class MemoForm : public RecordFormPage<MemoUseCases, MemoArgs, Memo, QString> {
public:
    MemoForm(MemoUseCases useCases, MemoArgs args)
        : RecordFormPage(std::move(useCases), std::move(args), &memoFormOptions, nullptr) {
        text_ = makeLineEdit(QStringLiteral("text"), 31, !isReadOnly());
        grid()->addWidget(addField(QStringLiteral("متن"), text_));
        // Reads the base's args_, as the constructor's own args has been moved from by now.
        if (args_.account) {
            FormAccountField account = *args_.account;
            // A fixed account gets no callback, so chosen_ stays empty and the test reads that as
            // "never told".
            if (!args_.fixedAccount)
                account.onChosen = [this](std::optional<FundAccountRef> chosen) { chosen_.append(chosen); };
            account_ = addAccountField(std::move(account));
        }
        // Comes last, when the fields exist: fillRecord writes to text_, which has no value before
        // the lines above.
        start();
    }

    QLineEdit* text_;
    AccountDropdownField* account_ = nullptr;
    QList<std::optional<FundAccountRef>> chosen_;
    // Lets a test tell a record filled once from one filled again with the same text.
    int fills = 0;

protected:
    QCoro::Task<Memo> fetchRecord() override { return useCases_.getMemo(); }
    void fillRecord(const Memo& memo) override {
        ++fills;
        text_->setText(memo.text);
    }
    QCoro::Task<void> save() override {
        // An entry that cannot be read is signalled by a FormatError thrown inside the callback;
        // readEntry turns it into an empty optional, and the message shown is the one the
        // "unreadable" row expects.
        const std::optional<QString> text = readEntry([this] {
            if (text_->text() == QStringLiteral("?"))
                throw FormatError("unreadable");
            return text_->text();
        });
        // Leaving here keeps the use case from being called, so nothing is sent for an unreadable
        // entry.
        if (!text)
            co_return;
        auto saving = useCases_.save(*text);
        // The callback holds its own copy of the text, so the row is built from what was sent and
        // not from what the line edit holds when the reply comes: "سلام" saved as 41 gives
        // "سلام#41".
        auto closing = closeWithSaved(std::move(saving), [text = *text](qint64 savedId) {
            return text + QLatin1Char('#') + QString::number(savedId);
        });
        co_await std::move(closing);
    }
};

} // namespace

// The tests share one pattern: open() puts a form on the navigator with its calls left waiting,
// the test answers them through fetch_ or saving_, and the end is read from the form, the route's
// outcome or the message host.
class TestRecordFormPage : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    Pending<Memo> fetch_;
    Pending<qint64> saving_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    QList<QString> sent_;
    int fetches_ = 0;
    // Shared with the route, so the result can still be read after the form has closed and been
    // deleted.
    std::shared_ptr<RouteOutcome> outcome_;

    MemoForm* open(MemoArgs args) {
        // Fresh for each form, so an answer given in an earlier row cannot reach this one. The
        // callbacks below look the members up when they are called, not when they are made.
        fetch_ = Pending<Memo>();
        saving_ = Pending<qint64>();
        MemoUseCases useCases{[this] {
                                  ++fetches_;
                                  return fetch_.wait();
                              },
                              [this](QString text) {
                                  sent_.append(text);
                                  return saving_.wait();
                              },
                              AccountDropdownUseCases::over(accounts_)};
        // A blank route lies under the form, so closing the form leaves the navigator with a route
        // to go back to.
        kit_->navigator->pushRoute(new QWidget);
        auto* form = new MemoForm(std::move(useCases), std::move(args));
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }

private slots:
    // Qt Test calls this before each data row, so the counters and the window start anew for every
    // case.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        // Two accounts under fund 5, the fund accountField() asks for. The first, id 1, is the one
        // expected to be proposed.
        accounts_->funds[5] = {FundAccountRef(1, QStringLiteral("صندوق")),
                               FundAccountRef(2, QStringLiteral("ملت"))};
        sent_.clear();
        fetches_ = 0;
    }
    void cleanup() { kit_.reset(); }

    // The button says "تاییـد" for an approval in any mode, "ویرایش" for an edit, else the form's word
    // ("ثبت" unless it names one); the request is handed to the skeleton unless the form sends it itself.
    void buttonWords_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<std::optional<qint64>>("requestId");
        QTest::addColumn<bool>("handOver");
        QTest::addColumn<QString>("createLabel");
        QTest::addColumn<QString>("word");
        QTest::addColumn<std::optional<qint64>>("handedOver");
        const std::optional<qint64> none;
        QTest::newRow("new") << false << none << true << kit_texts::record << "ثبت" << none;
        QTest::newRow("new, own word") << false << none << true << "افزودن"
                                       << "افزودن" << none;
        QTest::newRow("approving") << false << std::optional<qint64>(8) << true << kit_texts::record
                                   << "تاییـد" << std::optional<qint64>(8);
        // The request still decides the button's word; only the handing over is dropped, as the
        // form would send the id itself.
        QTest::newRow("approving, sent by the form")
            << false << std::optional<qint64>(8) << false << kit_texts::record << "تاییـد" << none;
        QTest::newRow("edit") << true << none << true << kit_texts::record << "ویرایش" << none;
        // Three words compete here: the approval wins over both the edit's word and the form's
        // own.
        QTest::newRow("edit, approving") << true << std::optional<qint64>(8) << true << "افزودن"
                                         << "تاییـد" << std::optional<qint64>(8);
    }
    void buttonWords() {
        QFETCH(bool, existing);
        QFETCH(std::optional<qint64>, requestId);
        QFETCH(bool, handOver);
        QFETCH(QString, createLabel);
        QFETCH(QString, word);
        QFETCH(std::optional<qint64>, handedOver);
        MemoArgs args;
        if (existing)
            args.memoId = 3;
        args.requestId = requestId;
        args.handOver = handOver;
        args.createLabel = createLabel;
        MemoForm* form = open(args);
        QCOMPARE(form->title(), QStringLiteral("یادداشت"));
        QCOMPARE(form->saveButton()->text(), word);
        QCOMPARE(form->handOverRequestId(), handedOver);
    }

    // A new record is shown at once and never fetched; edit and view wait for their record, then fill it.
    void loadsOnlyARecord_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("new") << false << false;
        QTest::newRow("edit") << true << false;
        QTest::newRow("view") << true << true;
    }
    void loadsOnlyARecord() {
        QFETCH(bool, existing);
        QFETCH(bool, readOnly);
        MemoArgs args;
        if (existing)
            args.memoId = 3;
        args.readOnly = readOnly;
        MemoForm* form = open(args);
        QCOMPARE(form->isLoaded(), !existing);
        QCOMPARE(fetches_, existing ? 1 : 0);
        // View mode has no save button at all, so callers must expect null there.
        QCOMPARE(form->saveButton() == nullptr, readOnly);
        // A new form has no fetch waiting, so there is nothing to answer or fill.
        if (!existing)
            return;
        fetch_.resolve(Memo{QStringLiteral("سلام")});
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QCOMPARE(form->fills, 1);
        QCOMPARE(form->text_->text(), QStringLiteral("سلام"));
    }

    // Saved: the route closes with the row of what was saved. Failed: the form stays open with the error's
    // message. Unreadable: nothing is sent, the form stays open with the message of an unreadable entry.
    void saveEnds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("closedWith");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << "سلام" << false << "سلام#41" << QString();
        QTest::newRow("failed") << "سلام" << true << QString() << "خطای سرور";
        QTest::newRow("unreadable") << "?" << false << QString() << kit_texts::unreadableAmountOrDate;
    }
    void saveEnds() {
        QFETCH(QString, typed);
        QFETCH(bool, fails);
        QFETCH(QString, closedWith);
        QFETCH(QString, message);
        MemoForm* form = open({});
        form->text_->setText(typed);
        form->saveButton()->click();
        // Lets the click start the save, so that it is already waiting when its answer is given.
        KitWindow::settle();
        if (fails)
            saving_.reject(ApiException(500, QStringLiteral("خطای سرور")));
        else
            saving_.resolve(41);
        KitWindow::settle();
        // In the unreadable row saving_ is resolved as well, but no save was started to receive
        // it, and sent_ stays empty.
        QCOMPARE(sent_.size(), typed == QStringLiteral("?") ? 0 : 1);
        // An empty closedWith stands for a form that has to stay open, which the checks after the
        // return cover.
        if (!closedWith.isEmpty()) {
            QVERIFY(spinUntil([this] { return outcome_->isDone(); }));
            // The outcome carries a std::any, and the cast throws unless it holds exactly the
            // QString row type named in MemoForm's base.
            QCOMPARE(std::any_cast<QString>(*outcome_->value()), closedWith);
            return;
        }
        QVERIFY(!outcome_->isDone());
        QCOMPARE(kit_->topContent(), form);
        QVERIFY(kit_->messages()->current());
        QCOMPARE(kit_->messages()->current()->text, message);
        // The form must leave its saving state after a failure, not only show the message.
        QVERIFY(!form->isSaving());
    }

    // The form gone while its save waits: the reply, a row or a failure, touches nothing.
    void formGoneWhileSaving_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }
    void formGoneWhileSaving() {
        QFETCH(bool, fails);
        // A QPointer turns null when its object is deleted, which makes the later check on the
        // form possible without touching freed memory.
        QPointer<MemoForm> form = open({});
        form->text_->setText(QStringLiteral("سلام"));
        form->saveButton()->click();
        KitWindow::settle();
        // Taken off while the save still waits. The answer is given only after the form is known
        // to be gone, so the reply finds no form.
        kit_->navigator->pop();
        KitWindow::settle();
        QVERIFY(!form);
        if (fails)
            saving_.reject(ApiException(500, QStringLiteral("خطای سرور")));
        else
            saving_.resolve(41);
        KitWindow::settle();
        // Even a successful save gives no row here: the route had already ended by the pop,
        // without a value.
        QVERIFY(!outcome_->value());
        QVERIFY(!kit_->messages()->current());
    }

    // The account drop-down: a new record proposes an account and tells the form; an existing one shows
    // none until its record gives it (unless the field proposes on records too); view mode and a fixed
    // field only show theirs, greyed and unchecked.
    void accountField_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("proposedOnRecord");
        QTest::addColumn<qint64>("shown"); // 0: none
        QTest::addColumn<qint64>("told");  // -1: never, 0: none
        QTest::addColumn<QString>("label");
        QTest::newRow("new") << false << false << false << false << qint64(1) << qint64(1) << "حساب *";
        // The fetch is never answered in this test, so the record gives no account. The form is
        // still told, with an empty choice, hence 0 and not -1.
        QTest::newRow("edit") << true << false << false << false << qint64(0) << qint64(0) << "حساب *";
        QTest::newRow("edit, proposed")
            << true << false << false << true << qint64(1) << qint64(1) << "حساب *";
        // The callback is set in this row, as the account is not fixed, but view mode never calls
        // it.
        QTest::newRow("view") << true << true << false << false << qint64(0) << qint64(-1) << "حساب";
        QTest::newRow("fixed") << false << false << true << false << qint64(2) << qint64(-1) << "حساب";
    }
    void accountField() {
        QFETCH(bool, existing);
        QFETCH(bool, readOnly);
        QFETCH(bool, fixed);
        QFETCH(bool, proposedOnRecord);
        QFETCH(qint64, shown);
        QFETCH(qint64, told);
        QFETCH(QString, label);
        FormAccountField account;
        account.objectName = QStringLiteral("fundAccount");
        account.label = QStringLiteral("حساب");
        account.validationMessage = kit_texts::chooseAccount;
        account.fundId = 5;
        account.proposedOnRecord = proposedOnRecord;
        // The second account, so that a proposal of the first would show up as a wrong id.
        if (fixed)
            account.shownId = 2;
        MemoArgs args;
        if (existing)
            args.memoId = 3;
        args.readOnly = readOnly;
        args.account = account;
        args.fixedAccount = fixed;
        MemoForm* form = open(args);
        AccountDropdownField* field = form->account_;
        // The accounts arrive asynchronously; the field is compared only once it has no status
        // text left.
        QVERIFY(spinUntil([field] { return !field->statusText(); }));
        QCOMPARE(field->selectedId().value_or(0), shown);
        // Three outcomes in one number: -1 when the callback never ran, 0 when its last call had
        // no account, else that account's id. Only the last call counts, so earlier ones do not
        // matter.
        const qint64 lastTold =
            form->chosen_.isEmpty() ? -1 : (form->chosen_.last() ? form->chosen_.last()->id : 0);
        QCOMPARE(lastTold, told);
        // In these rows the form is told exactly when the field can be used, so told doubles as
        // the expected enabled state.
        QCOMPARE(field->formField()->isEnabled(), told >= 0);
        QCOMPARE(field->labelText(), label);
        QCOMPARE(field->objectName(), QStringLiteral("fundAccount"));
        // The field has to sit in the form's grid along with the other fields, not merely belong
        // to the form.
        QCOMPARE(field->parentWidget(), form->grid()->parentWidget());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is declared in a source file and
// not in a header.
PELVORA_TEST(TestRecordFormPage)
#include "tst_record_form_page.moc"

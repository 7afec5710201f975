// The form page skeleton over a small test form: the save button and "loaded" by mode, the cached
// fill under the stale banner, "—" and " *" by mode, validation only on the press, the back action while
// busy, the audit lines, a close while the record loads, and what Enter presses.
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/screen_metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/elements/record_views.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/form_page.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The record the test form loads. A missing remark is kept apart from an empty one, because
// shownValue turns the missing one into "—" on a read-only form.
struct Note {
    QString title;
    std::optional<QString> remark;
};

// The smallest form that uses the whole page skeleton: a required title, an optional remark, a
// multi-line body and an extra button. It counts fills, saves, draft presses and leave requests so
// tests can tell not just that something happened but how often. It borrows both Pending objects,
// which must outlive it.
class NoteForm : public FormPage {
public:
    using Result = QString;

    // The fields are built first and the finishing call comes last, since fill() writes to title_
    // and remark_ and needs them to exist when a record arrives. Read-only state follows from the
    // mode, which is already set by the base constructor.
    NoteForm(FormMode mode, Pending<Note>* fetch, Pending<bool>* saving)
        : FormPage({mode, QStringLiteral("یادداشت"), QStringLiteral("ثبت"), std::nullopt}), saving_(saving) {
        title_ = makeLineEdit(QStringLiteral("title"), 31, !isReadOnly());
        titleField_ = addField(QStringLiteral("عنوان"), title_, true);
        // typedValue turns the "—" placeholder back into nothing and trimmed() drops spaces, so
        // neither counts as a title.
        titleField_->setValidator([this]() -> std::optional<QString> {
            if (typedValue(title_->text()).trimmed().isEmpty())
                return QStringLiteral("عنوان را وارد کنید.");
            return std::nullopt;
        });
        grid()->addWidget(titleField_);
        remark_ = makeLineEdit(QStringLiteral("remark"), 31, !isReadOnly());
        grid()->addWidget(addField(QStringLiteral("توضیح"), remark_));
        body_ = new QPlainTextEdit;
        body_->setObjectName(QStringLiteral("body"));
        grid()->addWidget(addField(QStringLiteral("متن"), body_));
        draft_ = new QPushButton(QStringLiteral("پیش‌نویس"));
        connect(draft_, &QPushButton::clicked, this, [this] { ++drafts; });
        grid()->addWidget(draft_);
        // A new note has nothing to fetch. Otherwise the fetch lambda keeps the pointer and calls
        // wait() anew on each load, so a reload waits on whatever the test has since put at that
        // address.
        if (isNew())
            finishForm();
        else
            finishLoadingForm<Note>([fetch] { return fetch->wait(); },
                                    [this](const Note& note) { fill(note); });
    }

    // Only the first of the two stamps is given, which is why the modes test expects a single
    // audit line.
    void fill(const Note& note) {
        ++fills;
        title_->setText(note.title);
        remark_->setText(shownValue(note.remark, isReadOnly()));
        setAuditStamps(FormAuditStamp{JalaliDate(1402, 5, 9), UserName{QStringLiteral("علی"), {}}},
                       std::nullopt);
    }

    QLineEdit* title_;
    QLineEdit* remark_;
    QPlainTextEdit* body_;
    QPushButton* draft_;
    FormField* titleField_;
    int fills = 0;
    int drafts = 0;
    int saves = 0;
    bool leaveAnswer = true;
    int leaves = 0;

protected:
    // The count goes up before any waiting, so a test can see the save while it is still under
    // way. Without a Pending the save ends at once; with one the page stays in its saving state
    // until the test resolves it. The waiting task is a local so that it lives in the coroutine's
    // frame across the suspension.
    QCoro::Task<void> save() override {
        ++saves;
        Pending<bool>* saving = saving_;
        if (!saving)
            co_return;
        auto waiting = saving->wait();
        co_await std::move(waiting);
    }
    // Counts how often the page asks whether it may be left, which lets a test tell a refusal
    // while busy (not asked) from an answer given here.
    bool leaveForm() override {
        ++leaves;
        return leaveAnswer;
    }

private:
    // Null means that a save finishes immediately.
    Pending<bool>* saving_;
};

} // namespace

// Lets UploaderStatus be a test data column, in backWhileBusy_data. It has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(UploaderStatus)

class TestFormPage : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The form holds the addresses of these two, so tests renew them by assigning in place and the
    // form's pointers stay valid.
    Pending<Note> fetch_;
    Pending<bool> saving_;
    // Turns null when the page is deleted, so a test can ask about a form that may already be
    // gone.
    QPointer<NoteForm> form_;

    // Both replies are renewed before the form is built, because loading starts from its
    // constructor. A blank page goes underneath first, giving the form something to go back to:
    // depth is 2 with the form open and 1 once it has left. settle() lets the opening finish
    // before the test looks at the form.
    NoteForm* open(FormMode mode, bool slowSave = false) {
        fetch_ = Pending<Note>();
        saving_ = Pending<bool>();
        kit_->navigator->pushRoute(new QWidget);
        form_ = new NoteForm(mode, &fetch_, slowSave ? &saving_ : nullptr);
        kit_->navigator->pushRoute(form_);
        KitWindow::settle();
        return form_;
    }

private slots:
    // Runs before every data row, not once for the class, so each row gets a fresh window and
    // navigator.
    void init() { kit_ = std::make_unique<KitWindow>(); }
    void cleanup() { kit_.reset(); }

    // A new form can be saved at once, an edited one only after its record has arrived, and a
    // viewed one has no save button. The missing remark is empty where it can be edited and "—"
    // where it can only be read.
    void modes_data() {
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<bool>("hasButton");
        QTest::addColumn<bool>("enabledBeforeLoad");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("emptyRemark");
        QTest::newRow("create") << FormMode::create << true << true << "عنوان *"
                                << "";
        QTest::newRow("edit") << FormMode::edit << true << false << "عنوان *"
                              << "";
        QTest::newRow("view") << FormMode::view << false << false << "عنوان"
                              << "—";
    }
    void modes() {
        QFETCH(FormMode, mode);
        QFETCH(bool, hasButton);
        QFETCH(bool, enabledBeforeLoad);
        QFETCH(QString, label);
        QFETCH(QString, emptyRemark);
        NoteForm* form = open(mode);
        QCOMPARE(form->saveButton() != nullptr, hasButton);
        QCOMPARE(form->titleField_->labelText(), label);
        if (hasButton)
            QCOMPARE(form->saveButton()->isEnabled(), enabledBeforeLoad);
        // Every mode reports "loaded" once, with its record on screen.
        QSignalSpy loadedSpy(form, &FormPage::formLoaded);
        std::optional<FutureLoaderBase::State> stateWhenLoaded;
        // Records the loader's state at the moment of the callback, which shows that the record
        // was already on screen then. A new form has no loader, so "shown" stands in for it.
        form->whenLoaded([form, &stateWhenLoaded] {
            stateWhenLoaded = form->loader() ? form->loader()->state() : FutureLoaderBase::State::shown;
        });
        if (mode != FormMode::create) {
            QVERIFY(!form->isLoaded());
            QVERIFY(!stateWhenLoaded);
            // Makes sure the form is really waiting for the reply before it is resolved; the
            // checks above would also pass for a form that never started loading.
            QVERIFY(fetch_.isAwaited());
            fetch_.resolve({QStringLiteral("وام"), std::nullopt});
            QVERIFY(spinUntil([form] { return form->fills == 1; }));
        }
        QVERIFY(spinUntil([&] { return stateWhenLoaded.has_value(); }));
        KitWindow::settle();
        QVERIFY(form->isLoaded());
        // A new form was loaded before the spy was attached, so the spy sees nothing, while
        // whenLoaded still calls back. The other modes are still waiting when the spy starts and
        // give exactly one signal.
        QCOMPARE(loadedSpy.size(), mode == FormMode::create ? 0 : 1);
        QCOMPARE(*stateWhenLoaded, FutureLoaderBase::State::shown);
        QVERIFY(form->title_->isVisible());
        if (hasButton)
            QVERIFY(form->saveButton()->isEnabled());
        if (mode == FormMode::create)
            return;
        QCOMPARE(form->remark_->text(), emptyRemark);
        QCOMPARE(form->loader()->state(), FutureLoaderBase::State::shown);
        QCOMPARE(form->auditLines().size(), 1);
    }

    // A cached reply fills the form under the stale banner and lets it save; another failure does not.
    void failedLoad_data() {
        QTest::addColumn<bool>("withCache");
        QTest::newRow("cached reply") << true;
        QTest::newRow("no cache") << false;
    }
    void failedLoad() {
        QFETCH(bool, withCache);
        NoteForm* form = open(FormMode::edit);
        QSignalSpy loadedSpy(form, &FormPage::formLoaded);
        // Left empty, it stands for a connection failure with no earlier reply to fall back on.
        // With a Note inside, the form must fill from it and end as stale, not failed.
        std::any cached;
        if (withCache)
            cached = Note{QStringLiteral("قدیمی"), QStringLiteral("شرح")};
        fetch_.reject(ConnectionException(QStringLiteral("اتصال برقرار نشد."), cached));
        QVERIFY(spinUntil([form] { return form->loader()->state() != FutureLoaderBase::State::loading; }));
        KitWindow::settle();
        QCOMPARE(form->loader()->state(),
                 withCache ? FutureLoaderBase::State::stale : FutureLoaderBase::State::failed);
        QCOMPARE(form->isLoaded(), withCache);
        QCOMPARE(loadedSpy.size(), withCache ? 1 : 0);
        QCOMPARE(form->saveButton()->isEnabled(), withCache);
        QCOMPARE(form->title_->text(), withCache ? QStringLiteral("قدیمی") : QString());
        if (!withCache)
            return;
        // A retry clears the flag until the next fill.
        fetch_ = Pending<Note>();
        // The new Pending is in place before reload(), so the second load waits on it and not on
        // the one already rejected. While it waits the form isn't loaded and can't be saved, even
        // though it held usable data a moment ago.
        form->loader()->reload();
        KitWindow::settle();
        QVERIFY(!form->isLoaded());
        QVERIFY(!form->saveButton()->isEnabled());
        fetch_.resolve({QStringLiteral("تازه"), std::nullopt});
        // The second signal marks the second fill: one came from the cached note and one from the
        // fresh reply.
        QVERIFY(spinUntil([&] { return loadedSpy.size() == 2; }));
        QVERIFY(form->isLoaded());
        QCOMPARE(form->title_->text(), QStringLiteral("تازه"));
    }

    // An untouched empty title shows no error. The first press shows it and must not reach save();
    // with a title set, the next press saves once.
    void validatesOnlyOnPress() {
        NoteForm* form = open(FormMode::create);
        QVERIFY(!form->titleField_->errorText());
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        KitWindow::settle();
        QCOMPARE(form->saves, 0);
        QCOMPARE(form->titleField_->errorText().value_or(QString()), QStringLiteral("عنوان را وارد کنید."));
        form->title_->setText(QStringLiteral("یادداشت"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        KitWindow::settle();
        QCOMPARE(form->saves, 1);
    }

    // Escape leaves a form as it was loaded; one holding typed text, a changed tick or a changed loaded
    // value stays (its back arrow still leaves it).
    void escapeKeepsTypedChanges_data() {
        // The "edit, untouched" row matters most: its fields were filled by the program, and that
        // must not count as a change by the user.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("typed"); // into the remark; none: nothing typed
        QTest::addColumn<bool>("left");
        QTest::newRow("new, untouched") << int(FormMode::create) << QString() << true;
        QTest::newRow("new, typed") << int(FormMode::create) << QStringLiteral("سفر") << false;
        QTest::newRow("edit, untouched") << int(FormMode::edit) << QString() << true;
        QTest::newRow("edit, typed") << int(FormMode::edit) << QStringLiteral("x") << false;
        QTest::newRow("view") << int(FormMode::view) << QString() << true;
    }
    void escapeKeepsTypedChanges() {
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(bool, left);
        NoteForm* form = open(FormMode(mode));
        if (mode != int(FormMode::create)) {
            fetch_.resolve(Note{QStringLiteral("عنوان"), QStringLiteral("یادداشت")});
            // Escape is pressed only after the record is in, so the loaded text is what later
            // changes are measured against.
            QVERIFY(test::spinUntil([form] { return form->isLoaded(); }, 2000));
            KitWindow::settle();
        }
        // Qt gives the keyboard focus only within the active window, so the window is activated
        // before setFocus.
        QApplication::setActiveWindow(kit_->window.get());
        form->remark_->setFocus();
        // Sends the whole text in one key event with no real key code, which works for Persian
        // letters as well. An empty text is skipped, leaving the form untouched.
        if (!typed.isEmpty())
            QTest::sendKeyEvent(QTest::Click, form->remark_, Qt::Key_unknown, typed, Qt::NoModifier);
        QTest::keyClick(form->remark_, Qt::Key_Escape);
        KitWindow::settle();
        // Depth 1 means only the blank page from open() is left; 2 means the form stayed.
        QCOMPARE(kit_->navigator->depth(), left ? 1 : 2);
        if (left)
            return;
        QVERIFY(form->holdsTypedChanges());
        QVERIFY(form->backAction()); // the back arrow's way out
    }

    void backWhileBusy_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<UploaderStatus>("uploader");
        // Only the fully idle row may get as far as asking the form. A running save, an open
        // picker and an upload each block the way back on their own.
        QTest::addColumn<bool>("leaveAsked");
        QTest::newRow("idle") << false << UploaderStatus::idle << true;
        QTest::newRow("saving") << true << UploaderStatus::idle << false;
        QTest::newRow("picking") << false << UploaderStatus::picking << false;
        QTest::newRow("uploading") << false << UploaderStatus::progressing << false;
    }
    void backWhileBusy() {
        QFETCH(bool, saving);
        QFETCH(UploaderStatus, uploader);
        QFETCH(bool, leaveAsked);
        // Opened with a slow save, so a pressed save button keeps the form busy until saving_ is
        // resolved below. The title is filled in because an empty one would stop the save at
        // validation.
        NoteForm* form = open(FormMode::create, true);
        form->title_->setText(QStringLiteral("یادداشت"));
        if (saving) {
            QTest::mouseClick(form->saveButton(), Qt::LeftButton);
            QVERIFY(spinUntil([form] { return form->isSaving(); }));
        }
        form->setUploaderStatus(uploader);
        QCOMPARE(form->saveButton()->isEnabled(), uploader == UploaderStatus::idle && !saving);
        // While busy, maybePop() must return false without calling leaveForm(), hence no leave
        // counted.
        QCOMPARE(kit_->navigator->maybePop(), leaveAsked);
        QCOMPARE(form->leaves, leaveAsked ? 1 : 0);
        // Once the save has ended, the same back action must work again, so the block doesn't
        // outlast the work that caused it.
        if (saving) {
            saving_.resolve(true);
            QVERIFY(spinUntil([form] { return !form->isSaving(); }));
            QVERIFY(kit_->navigator->maybePop());
        }
    }

    // Closing the page while its record loads: the late reply changes nothing.
    void closedWhileLoading() {
        // After the pop the page may be deleted at any time, so only form_ is read from then on.
        // Both outcomes pass: the page is gone, or it is still there and was never filled.
        NoteForm* form = open(FormMode::edit);
        kit_->navigator->pop();
        fetch_.resolve({QStringLiteral("دیر"), std::nullopt});
        KitWindow::settle();
        QVERIFY(!form_ || form_->fills == 0);
        Q_UNUSED(form);
    }

    // Enter reaches the page unless the widget it was sent to keeps it; then a button that got it is pressed
    // itself, otherwise the save button. The key may land on a field after the focus moved on (a button
    // disabled while it works hands the focus to the next widget): where it was sent still decides.
    void enterKey_data() {
        // "saves", "drafts" and "bodyLines" are the counts after one Enter; the body starts with
        // one line, so 2 means the key went into the text. In the last row the focus is on the
        // draft button but the key is sent to the title, and the form must save.
        QTest::addColumn<QString>("sentTo");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("fieldActsOnEnter");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("drafts");
        QTest::addColumn<int>("bodyLines");
        QTest::newRow("a field") << "title"
                                 << "title" << false << 1 << 0 << 1;
        QTest::newRow("a field acting on Enter") << "title"
                                                 << "title" << true << 0 << 0 << 1;
        QTest::newRow("a multi-line field") << "body"
                                            << "body" << false << 0 << 0 << 2;
        QTest::newRow("another button") << "draft"
                                        << "draft" << false << 0 << 1 << 1;
        QTest::newRow("a field, focus moved on") << "title"
                                                 << "draft" << false << 1 << 0 << 1;
    }
    void enterKey() {
        QFETCH(QString, sentTo);
        QFETCH(QString, focused);
        QFETCH(bool, fieldActsOnEnter);
        QFETCH(int, saves);
        QFETCH(int, drafts);
        QFETCH(int, bodyLines);
        NoteForm* form = open(FormMode::create);
        QApplication::setActiveWindow(kit_->window.get());
        int actedOn = 0;
        // A receiver on returnPressed is what makes the title a field that acts on Enter itself;
        // the form must then leave the key alone.
        if (fieldActsOnEnter)
            connect(form->title_, &QLineEdit::returnPressed, form, [&actedOn] { ++actedOn; });
        const QHash<QString, QWidget*> widgets{
            {QStringLiteral("title"), form->title_},
            {QStringLiteral("body"), form->body_},
            {QStringLiteral("draft"), form->draft_},
        };
        form->title_->setFocus();
        // The title needs text, or validation would stop the save and the rows expecting one would
        // count 0.
        QTest::keyClicks(form->title_, QStringLiteral("trip"));
        widgets[focused]->setFocus();
        QTest::keyClick(widgets[sentTo], Qt::Key_Return);
        KitWindow::settle();
        QCOMPARE(form->saves, saves);
        QCOMPARE(form->drafts, drafts);
        QCOMPARE(actedOn, fieldActsOnEnter ? 1 : 0);
        QCOMPARE(form->body_->document()->blockCount(), bodyLines);
        // Held down, Enter presses once.
        QTest::keyPress(widgets[sentTo], Qt::Key_Return);
        // The last argument marks the event as an auto-repeat, as sent while a key is held down.
        // The press before it counts and this one must not, so the totals below are doubled and
        // not tripled.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(widgets[sentTo], &repeat);
        QTest::keyRelease(widgets[sentTo], Qt::Key_Return);
        KitWindow::settle();
        QCOMPARE(form->saves, 2 * saves);
        QCOMPARE(form->drafts, 2 * drafts);
    }

    // Checks the helper functions without a page. "—" is display only: shownValue writes it for a
    // missing value on a read-only form and typedValue reads it back as empty.
    void marks() {
        QCOMPARE(shownValue(std::nullopt, true), QStringLiteral("—"));
        QCOMPARE(shownValue(QString(), false), QString());
        QCOMPARE(shownValue(QStringLiteral("x"), true), QStringLiteral("x"));
        QCOMPARE(typedValue(QStringLiteral("—")), QString());
        // A false first argument gives create even when the second is true; the second only
        // chooses between view and edit when the first is true.
        QCOMPARE(formModeOf(false, true), FormMode::create);
        QCOMPARE(formModeOf(true, true), FormMode::view);
        QCOMPARE(formModeOf(true, false), FormMode::edit);
    }
};

PELVORA_TEST(TestFormPage)
#include "tst_form_page.moc"

// The fund form: what saving sends by mode and logo state, what the back action returns, the field checks,
// view mode and the stale fund.
#include "features/funds/fund_form/fund_form_screen.h"
#include "fund_screen_fakes.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/kit_window.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The logo edits a data row can name. logoState() turns each into the value passed to the form's
// onLogoChanged().
enum class Logo { unchanged, uploaded, deleted };

// What the form waits for in its lifetime table.
enum class FormWaiting { load, saveNew, saveEdited };

// Three states travel in one optional byte array: empty bytes mean the logo was not touched,
// non-empty bytes are a new picture, and nullopt means it was deleted. Empty and nullopt must stay
// distinct, because savedBody() expects different requests for them.
FundFormLogo logoState(Logo logo) {
    switch (logo) {
    case Logo::unchanged:
        return QByteArray();
    case Logo::uploaded:
        return QByteArray("jpeg");
    case Logo::deleted:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators. With no default case in the switch, a
    // compiler can warn when a new enumerator is left out.
    return QByteArray();
}

} // namespace

// The test table keeps its cells as QVariant, so the enums used with addColumn() and QFETCH need a
// metatype. The macro specialises a Qt template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Logo)
Q_DECLARE_METATYPE(FormWaiting)
Q_DECLARE_METATYPE(FormMode)

class TestFundFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Shared with the use cases registered in the container: a test prepares stored values, errors
    // or holds here before acting, and reads the recorded calls afterwards.
    std::shared_ptr<FakeFundRepository> funds_;
    // Becomes null by itself once the form is deleted, so it can be tested after the route closes,
    // when a raw pointer would dangle. Only open() sets it.
    QPointer<FundFormScreen> form_;
    // Shared ownership keeps the result readable after the form's route is gone. Set by open(), so
    // closedWith() may only be called after it.
    std::shared_ptr<RouteOutcome> outcome_;

    // Pushes the form over a plain route, so there is something beneath it to go back to. The use
    // cases are registered first because fromContainer() reads them while the form is built. Edit
    // mode returns with the fund loaded; view mode does not wait, so its tests must spin until the
    // text they need appears.
    FundFormScreen* open(FormMode mode) {
        registerFundScreenUseCases(funds_, std::make_shared<FakeMemberRepository>());
        kit_->navigator->pushRoute(new QWidget);
        // Create has no id; edit and view both open fund 4, the id savedBody() later expects on an
        // edited fund.
        const std::optional<qint64> id = mode == FormMode::create ? std::nullopt : std::optional<qint64>(4);
        auto* form = new FundFormScreen(FundFormUseCases::fromContainer(), id, mode == FormMode::view);
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        form_ = form;
        KitWindow::settle();
        // QVERIFY expands to a bare return, which cannot compile in a function returning a
        // pointer, hence the void lambda. When the wait times out the failure is recorded, but
        // only the lambda is left and open() still returns the form.
        if (mode == FormMode::edit)
            [&] { QVERIFY(spinUntil([form] { return form->isLoaded(); })); }();
        return form;
    }
    // Null covers two cases: the route is still open, or it closed without a result. The cast
    // needs the result to hold exactly a shared_ptr<Fund>; another type would throw
    // std::bad_any_cast.
    std::shared_ptr<Fund> closedWith() const {
        if (!outcome_->isDone() || !outcome_->value())
            return nullptr;
        return std::any_cast<std::shared_ptr<Fund>>(*outcome_->value());
    }

private slots:
    // Runs before every data row, so no recorded call or stored edit leaks into the next one. The
    // stored fund has a logo address, which lets savedBody() tell an untouched logo, sent as empty
    // text, from the stored address being echoed back.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        funds_ = std::make_shared<FakeFundRepository>();
        funds_->stored->name = QStringLiteral("صندوق نمونه");
        funds_->stored->logoURL = QStringLiteral("https://127.0.0.1/logo.jpg");
        funds_->stored->description = QStringLiteral("شرح");
    }
    // Qt Test calls this even after a failed check, so the window never outlives its row.
    void cleanup() { kit_.reset(); }

    // The posted column picks the expected call: true for create, false for update.
    void savedBody_data() {
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<Logo>("logo");
        QTest::addColumn<bool>("posted");
        QTest::addColumn<QString>("logoURL"); // "<none>" when absent
        QTest::addColumn<bool>("hasBytes");
        QTest::newRow("create, no logo") << FormMode::create << Logo::unchanged << true << "<none>" << false;
        QTest::newRow("create, a logo") << FormMode::create << Logo::uploaded << true << "l" << true;
        // No edit row sends the stored address. Untouched is empty text without bytes, new is
        // bytes without an address, and deleted is neither, so the address alone separates keeping
        // a logo from deleting it.
        QTest::newRow("edit, logo untouched") << FormMode::edit << Logo::unchanged << false << "" << false;
        QTest::newRow("edit, new logo") << FormMode::edit << Logo::uploaded << false << "<none>" << true;
        QTest::newRow("edit, logo deleted") << FormMode::edit << Logo::deleted << false << "<none>" << false;
    }
    void savedBody() {
        QFETCH(FormMode, mode);
        QFETCH(Logo, logo);
        QFETCH(bool, posted);
        QFETCH(QString, logoURL);
        QFETCH(bool, hasBytes);
        FundFormScreen* form = open(mode);
        // The blanks around the name must be trimmed before sending, and the empty landline set
        // next must arrive as an absent value, not as empty text.
        form->textField(FundFormLine::name)->setText(QStringLiteral("  صندوق تازه  "));
        form->textField(FundFormLine::landline)->setText(QString());
        form->onLogoChanged(logoState(logo));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Saving is asynchronous and ends by closing the route, so the recorded calls are read
        // only after the outcome is done. From here on the raw form pointer is not used.
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        // These two checks also guard the first() calls below, which need a non-empty list: a
        // wrong count leaves the test here.
        QCOMPARE(funds_->create.calls.size(), posted ? 1 : 0);
        QCOMPARE(funds_->update.calls.size(), posted ? 0 : 1);
        const std::shared_ptr<Fund> sent =
            posted ? funds_->create.calls.first() : funds_->update.calls.first();
        QCOMPARE(sent->logoURL.value_or(QStringLiteral("<none>")), logoURL);
        QCOMPARE(sent->logoBytes.has_value(), hasBytes);
        QCOMPARE(sent->name, QStringLiteral("صندوق تازه"));
        QVERIFY(!sent->landline);
        // The edited fund keeps the id given by open(). The new one was opened without an id and
        // must carry 77 by the time the route has closed.
        QCOMPARE(sent->id, posted ? 77 : 4);
        // On the wire, an absent logoURL is null and an untouched one the empty text.
        const Json wire = toJson(*sent);
        QCOMPARE(wire["logoURL"].is_null(), logoURL == "<none>");
        // Compares pointers, not contents: the route must return the very object that was handed
        // to the repository.
        QCOMPARE(closedWith(), sent);
    }

    // Leaving without saving returns a fund only when an edit changed the logo. A new logo on a
    // fund not yet created gives the caller nothing, and neither does view mode.
    void closingResult_data() {
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<Logo>("logo");
        QTest::addColumn<bool>("busyLogo");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("result"); // "none", "bytes", "noBytes"
        QTest::newRow("edit, nothing changed")
            << FormMode::edit << Logo::unchanged << false << true << "none";
        QTest::newRow("edit, new logo") << FormMode::edit << Logo::uploaded << false << true << "bytes";
        QTest::newRow("edit, logo deleted") << FormMode::edit << Logo::deleted << false << true << "noBytes";
        QTest::newRow("create, new logo") << FormMode::create << Logo::uploaded << false << true << "none";
        QTest::newRow("view") << FormMode::view << Logo::unchanged << false << true << "none";
        // With closes false the test stops once it has seen the form still mounted, so the "none"
        // in the uploading rows is not what decides them.
        QTest::newRow("edit, while uploading") << FormMode::edit << Logo::uploaded << true << false << "none";
        QTest::newRow("create, while uploading")
            << FormMode::create << Logo::unchanged << true << false << "none";
    }
    void closingResult() {
        QFETCH(FormMode, mode);
        QFETCH(Logo, logo);
        QFETCH(bool, busyLogo);
        QFETCH(bool, closes);
        QFETCH(QString, result);
        FundFormScreen* form = open(mode);
        form->onLogoChanged(logoState(logo));
        // Sets the status directly, so the busy state holds without a real upload that could
        // finish in the middle of the test.
        if (busyLogo)
            form->setUploaderStatus(UploaderStatus::progressing);
        // Asks for the close as the back action does, which lets the form refuse it.
        maybeCloseCurrentRoute(form);
        KitWindow::settle();
        QCOMPARE(outcome_->isDone(), closes);
        // closedWith() would also give null for an open route, so a refused close is checked by
        // the form still being mounted.
        if (!closes) {
            QVERIFY(isMounted(form_));
            return;
        }
        const std::shared_ptr<Fund> back = closedWith();
        QCOMPARE(back != nullptr, result != "none");
        if (back) {
            // Only the logo state travels back here: the name is empty and the id 0, unlike the
            // complete fund that saving returns.
            QVERIFY(back->name.isEmpty());
            QCOMPARE(back->id, 0);
            QCOMPARE(back->logoBytes.has_value(), result == "bytes");
        }
    }

    // The button must follow the status both ways; a form left disabled after picking could not be
    // saved any more.
    void saveButtonFollowsTheLogoField() {
        FundFormScreen* form = open(FormMode::create);
        QVERIFY(form->saveButton()->isEnabled());
        form->setUploaderStatus(UploaderStatus::picking);
        QVERIFY(!form->saveButton()->isEnabled());
        form->setUploaderStatus(UploaderStatus::idle);
        QVERIFY(form->saveButton()->isEnabled());
    }

    void fieldChecks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("identifierError");
        QTest::addColumn<QString>("emailError");
        // Marks a field that should show no error; it equals the fallback fieldChecks() uses when
        // errorText() is absent.
        const QString ok;
        QTest::newRow("all valid, no identifier") << "صندوق"
                                                  << ""
                                                  << "" << ok << ok << ok;
        // With the next row this pins the lower limit: eight characters pass and seven give the
        // length message. It also covers a filled-in email that is valid.
        QTest::newRow("identifier of 8") << "صندوق"
                                         << "abcd1234"
                                         << "a@b.ir" << ok << ok << ok;
        QTest::newRow("identifier of 7") << "صندوق"
                                         << "abcd123"
                                         << "" << ok << "حداقل 8 کاراکتر" << ok;
        // Twelve letters, long enough for the length rule, so only the character rule can refuse
        // it. The row with a blank works the same way: "abcd 1234" has nine characters.
        QTest::newRow("Persian identifier") << "صندوق"
                                            << "صندوقخانواده"
                                            << "" << ok << "فقط حروف و اعداد انگلیسی" << ok;
        QTest::newRow("identifier with a blank") << "صندوق"
                                                 << "abcd 1234"
                                                 << "" << ok << "فقط حروف و اعداد انگلیسی" << ok;
        // Three direction and joining marks make a name that is not empty and that plain trimming
        // would keep, since they are not white space. It must still count as missing.
        QTest::newRow("name of invisible marks") << QStringLiteral("\u200F\u200C\u200E") << ""
                                                 << ""
                                                 << "نام صندوق را وارد کنید." << ok << ok;
        // Two bad fields in one row show that checking does not stop at the first error: both
        // messages must appear after a single click.
        QTest::newRow("name of blanks") << "   "
                                        << ""
                                        << "x@"
                                        << "نام صندوق را وارد کنید." << ok << "ایمیل نامعتبر است.";
    }
    // A row is valid when it expects no message at all. Valid input must create one fund and close
    // the form; invalid input must leave the form open with its messages and send nothing.
    void fieldChecks() {
        QFETCH(QString, name);
        QFETCH(QString, identifier);
        QFETCH(QString, email);
        QFETCH(QString, nameError);
        QFETCH(QString, identifierError);
        QFETCH(QString, emailError);
        FundFormScreen* form = open(FormMode::create);
        form->textField(FundFormLine::name)->setText(name);
        form->textField(FundFormLine::identifier)->setText(identifier);
        form->textField(FundFormLine::email)->setText(email);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        KitWindow::settle();
        const bool valid = nameError.isEmpty() && identifierError.isEmpty() && emailError.isEmpty();
        // For invalid rows the condition holds at once, as there is no outcome to wait for; only
        // valid rows wait for the route to close.
        QVERIFY(spinUntil([&] { return !valid || outcome_->isDone(); }));
        // After a valid save the form may already be deleted, so it is reached only when form_ is
        // still set. The raw pointer is used only in the invalid branch, where the form stays
        // open.
        QCOMPARE(form_ ? form->formField(FundFormLine::name)->errorText().value_or(QString()) : QString(),
                 valid ? QString() : nameError);
        if (!valid) {
            QCOMPARE(form->formField(FundFormLine::identifier)->errorText().value_or(QString()),
                     identifierError);
            QCOMPARE(form->formField(FundFormLine::email)->errorText().value_or(QString()), emailError);
            QVERIFY(funds_->create.calls.isEmpty());
        } else {
            QCOMPARE(funds_->create.calls.size(), 1);
        }
    }

    // Values loaded longer than their fields' limits are shown whole and saved unchanged; the limits hold for
    // what the user types, and an edited over-long value is refused with a message.
    void loadedValuesAreNeverShortened() {
        // 15 characters of text plus 96 repeated letters make 111, well over the 63 that typing
        // allows.
        const QString longName = QStringLiteral("صندوق خانوادگی ") + QString(96, QChar(0x0628));
        QCOMPARE(longName.size(), 111);
        const QString longAddress = QString(200, QChar(0x062F));
        const QString longDescription = QString(3000, QChar(0x0634));
        funds_->stored->name = longName;
        funds_->stored->address = longAddress;
        funds_->stored->description = longDescription;
        FundFormScreen* form = open(FormMode::edit);
        // The shown text is checked before saving, because saving closes the form and its fields
        // go with it.
        QCOMPARE(form->textField(FundFormLine::name)->text(), longName);
        QCOMPARE(form->descriptionField()->toPlainText(), longDescription);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        QCOMPARE(funds_->update.calls.size(), 1);
        const std::shared_ptr<Fund> sent = funds_->update.calls.first();
        QCOMPARE(sent->name.toUtf8(), longName.toUtf8());
        QCOMPARE(sent->address.value_or(QString()).toUtf8(), longAddress.toUtf8());
        QCOMPARE(sent->description.value_or(QString()).toUtf8(), longDescription.toUtf8());
    }
    // An over-long value may shrink but not grow: 111 letters become 110 after Backspace, and the
    // two typed letters are then dropped. Since the text was edited and is still above 63, saving
    // is refused and nothing is sent.
    void editedOverLongValueIsRefused() {
        funds_->stored->name = QString(111, QChar(0x0628));
        FundFormScreen* form = open(FormMode::edit);
        QLineEdit* name = form->textField(FundFormLine::name);
        name->setFocus();
        // Moves the cursor to the end with nothing selected, so Backspace removes one character
        // and not a whole selection.
        name->end(false);
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text().size(), 110);
        QTest::keyClicks(name, QStringLiteral("ab"));
        QCOMPARE(name->text().size(), 110); // no longer than before the edit
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        KitWindow::settle();
        QCOMPARE(form->formField(FundFormLine::name)->errorText().value_or(QString()),
                 QStringLiteral("حداکثر 63 کاراکتر"));
        QVERIFY(funds_->update.calls.isEmpty());
    }
    // Of 70 typed letters the first 63 stay, and that text validates, so the limit itself is an
    // allowed length.
    void typingStopsAtTheLimit() {
        FundFormScreen* form = open(FormMode::create);
        QLineEdit* name = form->textField(FundFormLine::name);
        name->setFocus();
        QTest::keyClicks(name, QString(70, QLatin1Char('n')));
        QCOMPARE(name->text(), QString(63, QLatin1Char('n')));
        QVERIFY(form->formField(FundFormLine::name)->validate());
    }
    // A name with a right-to-left override from the server shows in its own order.
    void serverTextLosesItsOverrides() {
        // U+202E would make the letters after it display in reverse. The field must hold the six
        // visible letters without the mark.
        funds_->stored->name = QStringLiteral("abc\u202Edef");
        FundFormScreen* form = open(FormMode::view);
        QVERIFY(spinUntil(
            [&] { return form->textField(FundFormLine::name)->text() == QStringLiteral("abcdef"); }));
    }

    void viewModeShowsDashesAndNoSave() {
        FundFormScreen* form = open(FormMode::view);
        // View mode loads after open() has returned; without this wait the checks below could run
        // on fields that are not filled yet.
        QVERIFY(spinUntil(
            [&] { return form->textField(FundFormLine::name)->text() == QStringLiteral("صندوق نمونه"); }));
        QCOMPARE(form->title(), QStringLiteral("درباره صندوق"));
        // View mode has no save button at all: the accessor returns null, so code shared between
        // modes must not use it unchecked.
        QVERIFY(!form->saveButton());
        // These fields have no value in the prepared fund. The dash is display text, and the
        // fields holding it must be read-only.
        for (FundFormLine key : {FundFormLine::identifier, FundFormLine::email, FundFormLine::landline,
                                 FundFormLine::fax, FundFormLine::address, FundFormLine::postalCode}) {
            QCOMPARE(form->textField(key)->text(), QStringLiteral("—"));
            QVERIFY(form->textField(key)->isReadOnly());
        }
        QCOMPARE(form->dateField()->text(), QStringLiteral("—"));
        QCOMPARE(form->descriptionField()->toPlainText(), QStringLiteral("شرح"));
        // The required mark belongs to forms that can be filled in, so it must be missing from the
        // name's label here.
        QVERIFY(!form->formField(FundFormLine::name)->labelText().endsWith(" *"));
    }

    // The logo opens the platform's file dialog; whether the user picks a picture, cancels or the upload
    // fails, the form can be saved and left afterwards.
    void logoDialogThenSaveAndLeave_data() {
        // The uploads column counts attempts: a failing upload still counts as 1, and only
        // cancelling leaves 0.
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("uploads");
        QTest::newRow("create, picked, saved") << FormMode::create << "pick" << true << 1;
        QTest::newRow("create, cancelled, saved") << FormMode::create << "cancel" << true << 0;
        QTest::newRow("create, upload fails, saved") << FormMode::create << "fail" << true << 1;
        QTest::newRow("edit, picked, back") << FormMode::edit << "pick" << false << 1;
        QTest::newRow("edit, cancelled, back") << FormMode::edit << "cancel" << false << 0;
        QTest::newRow("edit, upload fails, saved") << FormMode::edit << "fail" << true << 1;
    }
    void logoDialogThenSaveAndLeave() {
        QFETCH(FormMode, mode);
        QFETCH(QString, answer);
        QFETCH(bool, save);
        QFETCH(int, uploads);
        // Removes the picture when it goes out of scope, so it has to live until the dialog and
        // the upload are done with the file.
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("لوگو.png"));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        if (answer == QLatin1String("fail"))
            funds_->uploadLogo.error = ApiException(500, QStringLiteral("خطای سرور"));
        funds_->stored->logoURL = QString(); // nothing to load first
        FundFormScreen* form = open(mode);
        form->textField(FundFormLine::name)->setText(QStringLiteral("صندوق تازه"));
        auto* logo = form->findChild<QWidget*>(QStringLiteral("logo"));
        QVERIFY(logo);
        QTest::mouseClick(logo, Qt::LeftButton);
        QVERIFY(waitForDialog<QFileDialog>());
        // An open dialog already blocks saving, before any upload has begun.
        QVERIFY(!form->saveButton()->isEnabled());
        if (answer == QLatin1String("cancel"))
            QVERIFY(cancelFileDialog());
        else
            QVERIFY(answerFileDialog(picture));
        // The button coming back is the common sign that picking has ended, whether by upload,
        // failure or cancelling. The upload count is read only after it.
        QVERIFY(spinUntil([&] { return form->saveButton()->isEnabled(); }));
        QCOMPARE(funds_->uploadLogo.count(), uploads);
        // The dialog has to be gone before the form is clicked or closed.
        QVERIFY(spinUntil([] { return !openDialog<QFileDialog>(); }));
        if (save)
            QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        else
            maybeCloseCurrentRoute(form);
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        // The sum covers both modes: one request of either kind after saving, none after going
        // back.
        QCOMPARE(funds_->create.calls.size() + funds_->update.calls.size(), save ? 1 : 0);
    }

    // The description's paragraphs start at the right, whatever their first letter, empty or in view mode.
    void descriptionStartsAtTheRight_data() {
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << FormMode::create << "";
        QTest::newRow("Persian") << FormMode::create << "صندوق خانوادگی";
        // Direction taken from the first strong letter would start this paragraph at the left,
        // which is the case the row guards against.
        QTest::newRow("a Latin word first") << FormMode::create << "Pelvora صندوق";
        // The trailing line break makes a second, empty block, which the loop checks as well.
        QTest::newRow("second paragraph empty") << FormMode::create << "صندوق\n";
        QTest::newRow("view mode") << FormMode::view << "شرح";
    }
    void descriptionStartsAtTheRight() {
        QFETCH(FormMode, mode);
        QFETCH(QString, text);
        funds_->stored->description = text;
        FundFormScreen* form = open(mode);
        QPlainTextEdit* description = form->descriptionField();
        // View mode gets the text by loading the stored fund, so it waits for it; in create mode
        // the test puts the text in itself.
        if (mode == FormMode::view)
            QVERIFY(spinUntil([&] { return description->toPlainText() == text; }));
        else
            description->setPlainText(text);
        KitWindow::settle();
        // cursorRect() uses viewport coordinates, so it can be compared directly with half the
        // viewport's width.
        const int middle = description->viewport()->width() / 2;
        QTextCursor cursor(description->document());
        // Places the cursor at the start of each block, since one paragraph can be aligned
        // differently from the next. An empty document still has one block, so the check runs at
        // least once.
        for (int block = 0; block < description->document()->blockCount(); ++block) {
            cursor.setPosition(description->document()->findBlockByNumber(block).position());
            QVERIFY2(description->cursorRect(cursor).center().x() > middle,
                     qPrintable(QStringLiteral("paragraph %1 starts at x %2")
                                    .arg(block)
                                    .arg(description->cursorRect(cursor).center().x())));
        }
    }

    void staleFundFillsTheForm() {
        auto cached = std::make_shared<Fund>();
        cached->name = QStringLiteral("از حافظه");
        // The connection error carries the cached fund inside a std::any, as a shared_ptr<Fund>;
        // the form has to fill itself from that although the fetch failed.
        funds_->fetch.error = ConnectionException(QStringLiteral("اتصال برقرار نشد."), std::any(cached));
        registerFundScreenUseCases(funds_, std::make_shared<FakeMemberRepository>());
        kit_->navigator->pushRoute(new QWidget);
        auto* form = new FundFormScreen(FundFormUseCases::fromContainer(), 4, false);
        kit_->navigator->pushRoute(form);
        QVERIFY(spinUntil(
            [&] { return form->textField(FundFormLine::name)->text() == QStringLiteral("از حافظه"); }));
        // isVisible() is true only when every parent is shown too, so this proves that the filled
        // form is on screen, not just that its field holds the text.
        QVERIFY(form->textField(FundFormLine::name)->isVisible());
        // Filled from the cache: editable, and saving sends the typed form.
        QVERIFY(form->isLoaded());
    }

    // Each awaited action with the form gone while it waits (its route closed, or every route replaced), then
    // the wait ending well or badly: nothing touches the deleted form, nothing is shown or reported.
    void lifetime_data() {
        // Only the waits are listed here; the helper has to supply the end and succeeds columns
        // that lifetime() also fetches.
        addLifetimeRows<FormWaiting>("waiting", {
                                                    {FormWaiting::load, "load"},
                                                    {FormWaiting::saveNew, "save new"},
                                                    {FormWaiting::saveEdited, "save edited"},
                                                });
    }
    void lifetime() {
        QFETCH(FormWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // Installed before the form exists, so a report from any stage of the row is caught. The
        // value returned by the installation is kept in a local that lives until the row ends.
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto call = std::make_shared<Pending<bool>>();
        FundFormScreen* form = nullptr;
        // The hold must be in place before the form starts loading, so this branch builds the form
        // itself. open() in edit mode would wait for isLoaded(), which cannot come while the fetch
        // is held.
        if (waiting == FormWaiting::load) {
            funds_->fetch.hold = call;
            registerFundScreenUseCases(funds_, std::make_shared<FakeMemberRepository>());
            kit_->navigator->pushRoute(new QWidget);
            form = new FundFormScreen(FundFormUseCases::fromContainer(), 4, false);
            kit_->navigator->pushRoute(form);
            KitWindow::settle();
        } else {
            form = open(waiting == FormWaiting::saveNew ? FormMode::create : FormMode::edit);
            // Set after open(), so the form opens normally and only the save is held. The name is
            // filled in because a new fund without one is refused before any request.
            funds_->saving.hold = call;
            form->textField(FundFormLine::name)->setText(QStringLiteral("صندوق تازه"));
            QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        }
        // The screen may end only once the action is really suspended; ending it earlier would not
        // exercise the return to a deleted form.
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));

        // Deletes the form in the way the row names, so the raw pointer must not be used below
        // this line.
        QVERIFY(endScreen(*kit_, form, end));
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        // Gives the resumed action time to run; without it the two checks below could pass before
        // anything had a chance to go wrong.
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!kit_->messages()->current());
    }
};

// The .moc include that follows is needed because a Q_OBJECT class declared in a source file gets
// its meta-object code from there.
PELVORA_TEST(TestFundFormScreen)
#include "tst_fund_form_screen.moc"

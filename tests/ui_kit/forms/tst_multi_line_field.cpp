/*
 * Drives a multi-line form field as a user would, with keys and pastes sent to its editor, and
 * checks the text, the message under the box, the note and the verdict on saving. A table of cases
 * covers the length limit: each row loads a text, plays its steps and compares the state before
 * and after validation. Separate tests cover focus, the error label within a form validator, and
 * the height. The widgets are really shown and their window activated first, since focus and
 * visibility are part of what is checked.
 */
#include "support/harness/user_input.h"
#include "ui_kit/forms/multi_line_field.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace pelvora;

namespace {

// The 5 in this text is the limit given to the fields that are expected to show it, so the two
// must change together.
const QString tooLongForFive = QStringLiteral("حداکثر 5 کاراکتر");

// Runs the steps as a user's keys into the editor: "type:…" (Latin keys), "enter", "back", "paste:…".
void playKeys(MultiLineEdit* edit, const QStringList& steps) {
    // A step that matches none of the forms is skipped without a failure, so a misspelt one shows
    // only through the expected text.
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("type:"))) {
            QTest::keyClicks(edit, step.mid(5));
        } else if (step == QLatin1String("enter")) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (step == QLatin1String("back")) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (step.startsWith(QLatin1String("paste:"))) {
            // The paste goes through the real clipboard and reaches the editor as one edit, unlike
            // "type:", which makes one edit per key.
            QApplication::clipboard()->setText(step.mid(6));
            QTest::keySequence(edit, QKeySequence::Paste);
        }
    }
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data".
class MultiLineFieldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void editsStayWithinTheLimit_data();
    void editsStayWithinTheLimit();
    void tabMovesTheFocusOn();
    void errorsShowUnderTheBox();
    void growsWithItsLines();
};

// Enter breaks the line; an edit that would pass the limit is not taken at all and says so; a longer text the
// program set stays whole with its note, and an edit that leaves it over the limit shows the error at once
// and is refused on saving.
void MultiLineFieldTest::editsStayWithinTheLimit_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("tooLong"); // the message under the box after the steps
    // Whether the field still carries its note, which goes with a loaded text that is over the
    // limit and not yet changed.
    QTest::addColumn<bool>("noted");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two lines") << QString() << QStringList{"type:ab", "enter", "type:cd"}
                               << QStringLiteral("ab\ncd") << false << false << true;
    // Each key is judged alone: a to e are taken, then f, g and h are refused one by one.
    QTest::newRow("typed past the limit")
        << QString() << QStringList{"type:abcdefgh"} << QStringLiteral("abcde") << true << false << true;
    // A line break counts as a character, so Enter after five letters would make six.
    QTest::newRow("Enter at the limit") << QString() << QStringList{"type:abcde", "enter"}
                                        << QStringLiteral("abcde") << true << false << true;
    // 2 + 6 = 8 is over 5. Nothing is cut to fit: "abcde" here would mean that part of the paste
    // was taken.
    QTest::newRow("a paste too long is refused whole") << QStringLiteral("ab") << QStringList{"paste:cdefgh"}
                                                       << QStringLiteral("ab") << true << false << true;
    // The pasted CR LF has to count as one: 2 + 3 = 5 just fits, while counting both characters
    // would give 6 and a refusal.
    QTest::newRow("a paste that fits, CR LF one break") << QStringLiteral("ab") << QStringList{"paste:c\r\nd"}
                                                        << QStringLiteral("abc\nd") << false << false << true;
    QTest::newRow("loaded over the limit, untouched")
        << QStringLiteral("abcdefghij") << QStringList{} << QStringLiteral("abcdefghij") << false << true
        << true;
    // The refused key leaves the loaded text as it was, so the note stays and saving is still
    // allowed, though the message shows.
    QTest::newRow("loaded over the limit, typed into")
        << QStringLiteral("abcdefghij") << QStringList{"type:x"} << QStringLiteral("abcdefghij") << true
        << true << true;
    // Going from 10 to 9 is taken although it is still over 5. From then on the text is the
    // user's: the note goes and validation fails.
    QTest::newRow("loaded over the limit, shortened but still over")
        << QStringLiteral("abcdefghij") << QStringList{"back"} << QStringLiteral("abcdefghi") << true << false
        << false;
    // 7 becomes 6, still over, then 5, which fits: the error goes with the edit itself, before any
    // validation.
    QTest::newRow("loaded over the limit, shortened into it")
        << QStringLiteral("abcdefg") << QStringList{"back", "back"} << QStringLiteral("abcde") << false
        << false << true;
}

void MultiLineFieldTest::editsStayWithinTheLimit() {
    QFETCH(QString, loaded);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(bool, tooLong);
    QFETCH(bool, noted);
    QFETCH(bool, valid);
    QWidget form;
    auto* field = new MultiLineField(QStringLiteral("توضیحات"), 5, &form);
    MultiLineEdit* edit = field->textEdit();
    form.show();
    test::activateWindowOf(&form);
    edit->setFocus();
    edit->setPlainText(loaded);
    QCOMPARE(edit->toPlainText(), loaded);
    // Setting the text leaves the cursor at the start, where Backspace would have nothing to
    // delete.
    edit->moveCursor(QTextCursor::End);
    playKeys(edit, steps);
    QCOMPARE(edit->toPlainText(), shown);
    // Read before validate(), which changes the message: after a refused edit it is set here and
    // gone two checks later.
    QCOMPARE(field->errorText(), tooLong ? std::optional(tooLongForFive) : std::nullopt);
    QCOMPARE(field->noteText().has_value(), noted);
    QCOMPARE(field->validate(), valid);
    QCOMPARE(field->errorText(), valid ? std::nullopt : std::optional(tooLongForFive));
}

void MultiLineFieldTest::tabMovesTheFocusOn() {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* before = new QLineEdit;
    auto* field = new MultiLineField(QStringLiteral("توضیحات"), 50);
    auto* after = new QLineEdit;
    column->addWidget(before);
    column->addWidget(field);
    column->addWidget(after);
    form.show();
    test::activateWindowOf(&form);
    MultiLineEdit* edit = field->textEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    edit->setFocus();
    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(before->hasFocus());
    // Neither key may leave a tab character behind, which a Qt text editor inserts by default.
    QCOMPARE(edit->toPlainText(), QStringLiteral("ab"));
}

// The label's " *" while required and editable, the validator's message under the box with the focus put
// there, and a refused edit's message until the form validates again.
void MultiLineFieldTest::errorsShowUnderTheBox() {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* other = new QLineEdit;
    auto* field = new MultiLineField(QStringLiteral("متن"), 5);
    column->addWidget(other);
    column->addWidget(field);
    field->setRequired(true);
    field->setValidator([field]() -> std::optional<QString> {
        if (field->text().trimmed().isEmpty())
            return QStringLiteral("متن را وارد کنید.");
        return std::nullopt;
    });
    FormValidator validator;
    validator.add(field);
    form.show();
    test::activateWindowOf(&form);
    // The focus starts elsewhere, so finding it in the editor later proves that the failed
    // validation moved it.
    other->setFocus();
    QCOMPARE(field->labelText(), QStringLiteral("متن *"));

    QVERIFY(!validator.validate());
    QCOMPARE(field->errorText(), std::optional(QStringLiteral("متن را وارد کنید.")));
    auto* shown = field->findChild<QLabel*>(QStringLiteral("fieldError"));
    QVERIFY(shown && shown->isVisible());
    MultiLineEdit* edit = field->textEdit();
    QVERIFY(edit->hasFocus());

    QTest::keyClicks(edit, QStringLiteral("abcdef"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("abcde"));
    QCOMPARE(field->errorText(), std::optional(tooLongForFive));
    QCOMPARE(shown->text(), tooLongForFive);
    // The text is now "abcd" and fits, yet the message stays, because it tells of a refused edit
    // and not of the text's present length.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(field->errorText(), std::optional(tooLongForFive)); // until the form validates
    QVERIFY(validator.validate());
    QVERIFY(!field->errorText());
    QVERIFY(!shown->isVisible());

    field->setEditable(false);
    QCOMPARE(field->labelText(), QStringLiteral("متن"));
    QVERIFY(!edit->isEnabled());
}

// Every line shows: the box grows with the text and never scrolls it.
void MultiLineFieldTest::growsWithItsLines() {
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    auto* field = new MultiLineField(QStringLiteral("توضیحات"), 2046);
    column->addWidget(field);
    // The stretch takes the spare height of the window, so the box's height is its own and not
    // what the layout had left over.
    column->addStretch(1);
    form.resize(400, 900);
    form.show();
    MultiLineEdit* edit = field->textEdit();
    QCoreApplication::processEvents();
    const int empty = edit->height();
    QVERIFY(empty >= 3 * edit->fontMetrics().lineSpacing());
    // Nine short lines and one run of 120 letters with no space, which is too wide for the 400
    // pixel window unless it is broken inside the word.
    edit->setPlainText(QStringList(9, QStringLiteral("یک خط از توضیحات")).join(u'\n') + QStringLiteral("\n") +
                       QString(120, QChar(0x0628)));
    // Layout changes are handled as posted events, so the height is read only after these have
    // run.
    QCoreApplication::processEvents();
    QVERIFY2(edit->height() > 2 * empty, qPrintable(QString::number(edit->height())));
    // A maximum of 0 means there is nothing to scroll to, so all the lines fit.
    QCOMPARE(edit->verticalScrollBar()->maximum(), 0);
}

PELVORA_TEST(MultiLineFieldTest)
#include "tst_multi_line_field.moc"

/*
 * Drives form fields as a user would, with key presses, pastes and validation, and checks the
 * text, signals, values and errors that result. Where a test has a matching _data function, Qt
 * Test runs the body once for each row and QFETCH reads that row's columns by name. Typing goes
 * through typeText when the digits or letters may lie outside ASCII, and through QTest's own key
 * helpers otherwise. Values the program sets are kept apart from values the user types, because
 * limits, formatters and messages treat the two differently. The last test lays out several kinds
 * of field in one grid and compares their geometry before and after errors appear.
 */
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"

#include "ui_kit/forms/number_fields.h"
#include <QApplication>
#include <QClipboard>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

using namespace pelvora;

namespace {

// Types the text one character at a time, as a keyboard of any digit set does.
void typeText(QWidget* editor, const QString& text) {
    // Each character goes out as its own press and release with key code 0, so the editor has only
    // the event's text to insert. Formatters and limits therefore run after every character, not
    // once for the whole string.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
}

} // namespace

// The slots share no members: each test builds its own widgets, so rows and tests can run alone or
// in another order. What they do share is the application's layout direction and the system
// clipboard, which each pasting test fills just before it pastes.
class FormFieldTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so widgets that set no direction of their own are laid out
    // right to left in all of them.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void requiredMark_data();
    void requiredMark();
    void validatorShowsEveryErrorAndFocusesTheFirst();
    void clearTextFieldPutsCursorAtStart();
    void typedLengthLimit_data();
    void typedLengthLimit();
    void serverTextKeepsItsOrder_data();
    void serverTextKeepsItsOrder();
    void typedBidiControlsAreRefused_data();
    void typedBidiControlsAreRefused();
    void moneyFieldRoundTrips_data();
    void moneyFieldRoundTrips();
    void moneyFieldRequiredAndValidatedOnChange();
    void digitsFieldKeepsAWholeNumberFromOne_data();
    void digitsFieldKeepsAWholeNumberFromOne();
    void editSignalsCarryTheShownText_data();
    void editSignalsCarryTheShownText();
    void errorMovesNoBoxOfItsRow();
};

// The mark needs both conditions: a required field that can't be edited shows the bare label,
// since there is nothing for the user to fill in.
void FormFieldTest::requiredMark_data() {
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("label");
    QTest::newRow("required, editable") << true << true << QStringLiteral("نام *");
    QTest::newRow("required, read only") << true << false << QStringLiteral("نام");
    QTest::newRow("optional") << false << true << QStringLiteral("نام");
}

void FormFieldTest::requiredMark() {
    QFETCH(bool, required);
    QFETCH(bool, editable);
    QFETCH(QString, label);
    // The label is passed without the mark. The field adds " *" itself, so labelText() is compared
    // and not the string given here.
    FormField field(QStringLiteral("نام"), new QLineEdit);
    field.setRequired(required);
    field.setEditable(editable);
    QCOMPARE(field.labelText(), label);
}

// Validation must not stop at the first failure: after one validate() both fields hold an error.
// Filling only the first field then clears its error while the form as a whole stays invalid, and
// filling the second makes it valid.
void FormFieldTest::validatorShowsEveryErrorAndFocusesTheFirst() {
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* a = new FormField(QStringLiteral("نام"), first, &form);
    auto* b = new FormField(QStringLiteral("نام خانوادگی"), second, &form);
    auto needsText = [](QLineEdit* edit) {
        // The inner lambda copies the pointer, because needsText's parameter is gone by the time
        // the validator runs. An empty optional means the field is valid.
        return [edit]() -> std::optional<QString> {
            if (edit->text().isEmpty())
                return QStringLiteral("<i>وارد کنید</i>");
            return std::nullopt;
        };
    };
    a->setValidator(needsText(first));
    b->setValidator(needsText(second));
    FormValidator validator;
    validator.add(a);
    validator.add(b);
    form.show();
    QVERIFY(!validator.validate());
    QCOMPARE(a->errorText(), QStringLiteral("<i>وارد کنید</i>"));
    QCOMPARE(b->errorText(), QStringLiteral("<i>وارد کنید</i>"));
    // The label is found by its object name, so renaming "fieldError" in the field breaks this
    // lookup. The message carries <i> tags on purpose: with PlainText they are shown as characters
    // and never read as markup.
    auto* shown = a->findChild<QLabel*>(QStringLiteral("fieldError"));
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    QVERIFY(shown->isVisible());
    first->setText(QStringLiteral("علی"));
    QVERIFY(!validator.validate());
    QVERIFY(!a->errorText());
    QVERIFY(!shown->isVisible());
    // On a platform that doesn't activate the window no widget has the focus at all, so that case
    // is accepted too. What fails is the focus resting on some other widget, such as the first
    // field, which is now valid.
    QVERIFY(second->hasFocus() || !QApplication::focusWidget());
    second->setText(QStringLiteral("رضایی"));
    QVERIFY(validator.validate());
}

// The cursor starts inside the text, at 3 of 4, so that position 0 afterwards is a result of the
// clearing and not where it already stood.
void FormFieldTest::clearTextFieldPutsCursorAtStart() {
    QLineEdit edit(QStringLiteral("۱۲۳۴"));
    edit.setCursorPosition(3);
    clearTextField(&edit);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(edit.cursorPosition(), 0);
}

// The limit refuses what is typed or pasted past it, never cuts a value the program sets; an edited value
// over it is invalid.
void FormFieldTest::typedLengthLimit_data() {
    // "loaded" is set by the program, "typed" is a small script that the test body reads (<back>
    // and <paste> stand for keys), "shown" is the text expected at the end and "valid" is what
    // validate() must return. The limit is 5 in every row.
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("valid");
    QTest::newRow("typed past the limit")
        << QString() << QStringLiteral("abcdefgh") << QStringLiteral("abcde") << true;
    // A paste that doesn't fit is refused whole: "ab" plus six letters would be eight, so the text
    // stays "ab" and isn't filled up to "abcde".
    QTest::newRow("pasted past the limit")
        << QStringLiteral("ab") << QStringLiteral("<paste>cdefgh") << QStringLiteral("ab") << true;
    QTest::newRow("loaded over the limit, untouched")
        << QStringLiteral("abcdefghij") << QString() << QStringLiteral("abcdefghij") << true;
    QTest::newRow("loaded over the limit, typed into: refused, still as loaded")
        << QStringLiteral("abcdefghij") << QStringLiteral("xy") << QStringLiteral("abcdefghij") << true;
    // Backspace takes ten letters to nine and the x is refused, since nine is still over five. The
    // value has now been edited, so it no longer enjoys the pass given to an untouched one and
    // validate() fails.
    QTest::newRow("loaded over the limit, edited: shortened by one, no longer")
        << QStringLiteral("abcdefghij") << QStringLiteral("<back>x") << QStringLiteral("abcdefghi") << false;
    // Two backspaces take seven letters to five, which is exactly the limit and counts as valid.
    QTest::newRow("loaded over the limit, shortened into it")
        << QStringLiteral("abcdefg") << QStringLiteral("<back><back>") << QStringLiteral("abcde") << true;
}

void FormFieldTest::typedLengthLimit() {
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, valid);
    QWidget form;
    auto* edit = new QLineEdit(&form);
    // The limit is in place before the value is loaded, so the comparison after setText shows that
    // loading isn't cut by it.
    setTypedLengthLimit(edit, 5);
    auto* field = new FormField(QStringLiteral("نام"), edit, &form);
    form.show();
    edit->setFocus();
    edit->setText(loaded);
    QCOMPARE(edit->text(), loaded);
    // Puts the cursor at the end with nothing selected. Backspace then removes the last letter,
    // and typed or pasted text is appended and doesn't replace a selection.
    edit->end(false);
    QString rest = typed;
    // Leading <back> marks are played first, one key each, and cut off by their length of 6. What
    // remains is either a paste, marked by the 7 characters of <paste>, or plain keys; an empty
    // remainder types nothing.
    while (rest.startsWith(QLatin1String("<back>"))) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        rest = rest.mid(6);
    }
    if (rest.startsWith(QLatin1String("<paste>"))) {
        QApplication::clipboard()->setText(rest.mid(7));
        QTest::keySequence(edit, QKeySequence::Paste);
    } else {
        QTest::keyClicks(edit, rest);
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(field->validate(), valid);
    // The message is compared only for failing rows, and it names the limit of 5 set above.
    if (!valid)
        QCOMPARE(field->errorText(), QStringLiteral("حداکثر 5 کاراکتر"));
}

// Text from the server in a right-to-left window: an override in it reorders nothing.
void FormFieldTest::serverTextKeepsItsOrder_data() {
    // Each row puts one control between "abc" and "def" and never closes it, so its effect would
    // run on to the end of the line if it were kept as it came.
    QTest::addColumn<QString>("text");
    QTest::newRow("right-to-left override") << QStringLiteral("abc\u202Edef");
    QTest::newRow("left-to-right embedding, unclosed") << QStringLiteral("abc\u202Bdef");
    QTest::newRow("an isolate left open") << QStringLiteral("abc\u2067def");
}

void FormFieldTest::serverTextKeepsItsOrder() {
    QFETCH(QString, text);
    QLabel label;
    label.setLayoutDirection(Qt::RightToLeft);
    setServerText(&label, text);
    // The label's final text is laid out by hand in a right-to-left paragraph, because the stored
    // string alone doesn't tell where each letter is drawn. The layout needs beginLayout,
    // createLine and endLayout in this order before lineAt(0) can be read.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QTextLine line = layout.lineAt(0);
    QList<qreal> xs;
    // From the second letter on: the first stands where the run meets the paragraph, on either side.
    for (const QChar letter : QStringLiteral("bcdef")) {
        // The position is searched for and not counted, so characters that setServerText may put
        // around or into the text don't shift the check.
        const int at = int(label.text().indexOf(letter));
        QVERIFY(at >= 0);
        xs.append(line.cursorToX(at));
    }
    // Latin letters read left to right even in this paragraph, so the x positions must grow from b
    // to f. An override that still worked would draw "def" backwards and make them fall.
    for (int i = 1; i < xs.size(); ++i)
        QVERIFY2(xs[i - 1] < xs[i],
                 qPrintable(QStringLiteral("letter %1 is not after letter %2").arg(i).arg(i - 1)));

    // In a line edit the expected result is different: the control is gone from the text
    // altogether, leaving the six letters.
    QLineEdit field;
    setServerText(&field, text);
    QCOMPARE(field.text(), QStringLiteral("abcdef"));
}

// A name or code typed or pasted with an embedding, override or isolate control is refused with its message
// when the form validates, and left as it was typed; the same text without them is accepted.
void FormFieldTest::typedBidiControlsAreRefused_data() {
    // Typed and pasted rows are mixed because the two reach the editor by different paths. U+200C
    // and U+200F stand in the accepted row: they join letters or mark a direction but open no run
    // that reorders what follows.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<bool>("valid");
    QTest::newRow("typed override") << QStringLiteral("\u202Eevil.exe") << false << false;
    QTest::newRow("pasted code with its pop") << QStringLiteral("\u202EAB12\u202C") << true << false;
    QTest::newRow("typed isolate") << QStringLiteral("علی\u2066x") << false << false;
    QTest::newRow("pasted embedding") << QStringLiteral("\u202Bرضایی") << true << false;
    QTest::newRow("marks that only join or order") << QStringLiteral("می\u200Cخواهم\u200F") << false << true;
    QTest::newRow("plain code") << QStringLiteral("AB12") << true << true;
}

void FormFieldTest::typedBidiControlsAreRefused() {
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(bool, valid);
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* field = new FormField(QStringLiteral("نام خانوادگی"), edit, &form);
    // This validator accepts everything, so the error expected below can only come from the
    // field's own check. It also shows that setting a validator doesn't switch that check off.
    field->setValidator([] { return std::optional<QString>(); });
    form.show();
    edit->setFocus();
    if (pasted) {
        QApplication::clipboard()->setText(typed);
        QTest::keySequence(edit, QKeySequence::Paste);
    } else {
        typeText(edit, typed);
    }
    // The text is compared before and after validate(): neither the input path nor the validation
    // may drop the controls silently, or the user would be told to remove something no longer
    // there.
    QCOMPARE(edit->text(), typed);
    QCOMPARE(field->validate(), valid);
    QCOMPARE(field->errorText(),
             valid ? std::optional<QString>()
                   : std::optional(QStringLiteral(
                         "نویسه\u200cهای پنهان تغییر جهت در متن پذیرفته نیست؛ آن\u200cها را پاک کنید.")));
    QCOMPARE(edit->text(), typed);
}

void FormFieldTest::moneyFieldRoundTrips_data() {
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("rials");
    const QStringList digitSets = {QStringLiteral("1205"), QStringLiteral("۱۲۰۵"),
                                   QStringLiteral("١٢٠٥")}; // ASCII, Persian, Arabic-Indic
    const QStringList names = {QStringLiteral("ascii"), QStringLiteral("persian"), QStringLiteral("arabic")};
    // Three digit sets times two currencies give six rows. The amount is kept in rials, so "1205"
    // is 1205 in the rial rows and 12050 in the toman rows, at ten rials to the toman.
    for (int i = 0; i < 3; ++i) {
        QTest::addRow("rial, %s", qPrintable(names[i]))
            << int(Currency::rial) << digitSets[i] << qint64(1205);
        QTest::addRow("toman, %s", qPrintable(names[i]))
            << int(Currency::toman) << digitSets[i] << qint64(12050);
    }
}

void FormFieldTest::moneyFieldRoundTrips() {
    QFETCH(int, currency);
    QFETCH(QString, typed);
    QFETCH(qint64, rials);
    MoneyField field(QStringLiteral("مبلغ"), Currency(currency), false);
    field.show();
    // Collects every amount reported while typing. Only the last one must equal the full amount,
    // as the earlier ones belong to the digits typed so far.
    QList<std::optional<qint64>> changes;
    connect(&field, &MoneyField::valueChanged, this, [&changes](std::optional<qint64> v) { changes << v; });
    field.lineEdit()->setFocus();
    typeText(field.lineEdit(), typed);
    QCOMPARE(field.amount(), std::optional<qint64>(rials));
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last(), std::optional<qint64>(rials));
    QCOMPARE(field.lineEdit()->text(), formatMoney(Currency(currency), rials));
    // written back and read again: the same rials (the toman tenth included)
    for (qint64 amount : {qint64(12345), qint64(99999999999), qint64(10)}) {
        // In toman, 12345 rials is 1234.5, so the field must write and read a decimal place to
        // return the same amount. Losing it would give 12340.
        field.setAmount(amount);
        QCOMPARE(field.amount(), std::optional<qint64>(amount));
    }
    field.setAmount(std::nullopt);
    QCOMPARE(field.amount(), std::nullopt);
    // Without AlignAbsolute Qt swaps left and right alignment in a right-to-left widget, so the
    // flag keeps the amount on the side that was asked for.
    QVERIFY(field.lineEdit()->alignment() & Qt::AlignAbsolute);
}

void FormFieldTest::moneyFieldRequiredAndValidatedOnChange() {
    MoneyField field(QStringLiteral("مبلغ"), Currency::rial, false);
    // Setting the message also makes the field required, as the star on the label shows;
    // setRequired isn't called.
    field.setRequiredMessage(QStringLiteral("مبلغ را وارد کنید."));
    QCOMPARE(field.labelText(), QStringLiteral("مبلغ *"));
    field.show();
    field.lineEdit()->setFocus();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("0")); // zero not allowed: the field stays empty
    QCOMPARE(field.amount(), std::nullopt);
    QVERIFY(!field.errorText()); // no check until the form saves ...
    QVERIFY(!field.validate());
    QCOMPARE(field.errorText(), std::optional<QString>(QStringLiteral("مبلغ را وارد کنید.")));
    field.setValidatesOnChange(true); // ... or, where asked, at every change
    QTest::keyClicks(field.lineEdit(), QStringLiteral("5"));
    QVERIFY(!field.errorText());
    // With everything selected, one Backspace empties the field. The message must come back from
    // that change alone, as validate() isn't called again.
    field.lineEdit()->selectAll();
    QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
    QCOMPARE(field.errorText(), std::optional<QString>(QStringLiteral("مبلغ را وارد کنید.")));
}

void FormFieldTest::digitsFieldKeepsAWholeNumberFromOne_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<qint64>>("value");
    // The text is read as a number: "007" gives 7. A lone zero gives no value, since counting
    // starts at one, and "3a4" gives 34 because the letter is dropped and the digits close up.
    QTest::newRow("leading zeros") << QStringLiteral("007") << std::optional<qint64>(7);
    QTest::newRow("persian digits") << QStringLiteral("۱۲") << std::optional<qint64>(12);
    QTest::newRow("zero") << QStringLiteral("0") << std::optional<qint64>();
    QTest::newRow("letters dropped") << QStringLiteral("3a4") << std::optional<qint64>(34);
}

void FormFieldTest::digitsFieldKeepsAWholeNumberFromOne() {
    QFETCH(QString, typed);
    QFETCH(std::optional<qint64>, value);
    DigitsField field(QStringLiteral("تعداد اقساط"));
    field.show();
    // Starts at -1, which no row expects, so the comparison below fails if valueChanged never
    // arrives. The row without a value checks only value() and leaves the signal open.
    std::optional<qint64> last = -1;
    connect(&field, &DigitsField::valueChanged, this, [&last](std::optional<qint64> v) { last = v; });
    field.lineEdit()->setFocus();
    typeText(field.lineEdit(), typed);
    QCOMPARE(field.value(), value);
    if (value)
        QCOMPARE(last, value);
    field.setValue(25);
    QCOMPARE(field.value(), std::optional<qint64>(25));
}

// Whatever order a form connected its handlers in, every textEdited and the last textChanged of a typed
// edit carry what the field shows: the formatted and limited text, never the keys before the steps ran.
void FormFieldTest::editSignalsCarryTheShownText_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The expected text is made by formatMoney, so this row follows that function's grouping and
    // unit and doesn't spell them out.
    QTest::newRow("money, grouped with its unit")
        << "money" << QStringLiteral("120000000") << formatMoney(Currency::rial, 120'000'000);
    QTest::newRow("count: Persian digits, cut to 3")
        << "count" << QStringLiteral("۱۲۰۵") << QStringLiteral("120");
    // 45 Persian sevens go in and 40 Latin ones must remain, so both the conversion and the limit
    // have to act.
    QTest::newRow("tracking code: digits made Latin, cut to 40")
        << "tracking" << QString(45, QChar(0x06F7)) << QString(40, QLatin1Char('7'));
}

void FormFieldTest::editSignalsCarryTheShownText() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget form;
    auto* edit = new QLineEdit(&form);
    QStringList wrong;
    // Called twice, before and after the formatter and limit are attached, because Qt calls direct
    // handlers in the order they were connected. "when" is captured by value since the parameter
    // ends with the call; the other captures outlive the typing.
    const auto watch = [&](const char* when) {
        connect(edit, &QLineEdit::textEdited, this, [&, when](const QString& text) {
            if (text != edit->text())
                wrong << QStringLiteral("%1: edited %2, shown %3").arg(when, text, edit->text());
        });
    };
    QString lastChanged;
    // Keeps only the latest text: textChanged may also fire for a step in between, so just its
    // final value is compared with what is shown.
    connect(edit, &QLineEdit::textChanged, this, [&lastChanged](const QString& text) { lastChanged = text; });
    watch("before the steps");
    if (kind == "money") {
        attachInputFormatter(
            edit, std::make_shared<MoneyInputFormatter>(createMoneyInputFormatter(Currency::rial, false)));
    } else if (kind == "count") {
        setTypedLengthLimit(edit, 3);
        attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>());
    } else {
        setTypedLengthLimit(edit, 40);
        attachInputFormatter(edit, std::make_shared<LatinDigitsInputFormatter>());
    }
    watch("after the steps");
    form.show();
    edit->setFocus();
    typeText(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(lastChanged, shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    // A text the program sets is left as it is.
    edit->setText(QStringLiteral("۱۲۳۴۵٬۶"));
    QCOMPARE(edit->text(), QStringLiteral("۱۲۳۴۵٬۶"));
}

PELVORA_TEST(FormFieldTest)
// The fields of one form row: their boxes stand at one height with one size (one of them in another font),
// and an error under one of them moves no box of the row (the row grows under the boxes).
void FormFieldTest::errorMovesNoBoxOfItsRow() {
    QWidget form;
    form.setLayoutDirection(Qt::RightToLeft);
    auto* grid = new ResponsiveGrid(12, 1176, &form);
    // These three editors are what is measured, not the fields around them, because a field grows
    // by its error text while its box must stay put.
    auto* nameEdit = new QLineEdit;
    auto* name = new FormField(QStringLiteral("نام صندوق"), nameEdit);
    name->setRequired(true);
    auto* date = new JalaliDateField({QStringLiteral("تاریخ تاسیس"), false, false, true});
    auto* amount = new MoneyField(QStringLiteral("مبلغ"), Currency::rial);
    QFont plain = nameEdit->font(); // a box in another font, as the fund's name is
    plain.setFamily(QStringLiteral("DejaVu Serif"));
    plain.setPixelSize(17);
    nameEdit->setFont(plain);
    grid->addWidget(name);
    grid->addWidget(date);
    grid->addWidget(amount);
    form.resize(1280, 400);
    form.show();
    const QList<QWidget*> editors{nameEdit, date->lineEdit(), amount->lineEdit()};
    // Layout changes are posted and not applied at once, so the grid is activated and pending
    // events are run before measuring. Positions are mapped to the form, which gives boxes with
    // different parents one common origin.
    const auto boxes = [&] {
        grid->activate();
        QApplication::processEvents();
        QList<QRect> placed;
        for (QWidget* editor : editors)
            placed << QRect(editor->mapTo(&form, QPoint(0, 0)), editor->size());
        return placed;
    };
    const QList<QRect> before = boxes();
    // Only top and height must agree within the row; left edge and width differ by place. The
    // comparisons with "before" further down cover the whole rectangle of each box.
    for (const QRect& box : before) {
        QCOMPARE(box.top(), before.first().top());
        QCOMPARE(box.height(), before.first().height());
    }
    // clang-format off
    name->setError(QStringLiteral("نام صندوق را وارد کنید؛ این متن آن‌قدر بلند است که در دو سطر زیر کادر می‌نشیند."));
    // clang-format on
    QCOMPARE(boxes(), before);
    // The second error comes while the first is still shown. Clearing both afterwards must also
    // bring no movement, so the boxes hold still in both directions.
    date->formField()->setError(QStringLiteral("تاریخ معتبر نیست."));
    QCOMPARE(boxes(), before);
    name->setError(std::nullopt);
    date->formField()->setError(std::nullopt);
    QCOMPARE(boxes(), before);
}

#include "tst_form_field.moc"

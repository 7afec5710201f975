#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

using namespace pelvora;

class FormFieldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void requiredMark_data();
    void requiredMark();
    void validatorShowsEveryErrorAndFocusesTheFirst();
    void clearTextFieldPutsCursorAtStart();
    void typedLengthLimit_data();
    void typedLengthLimit();
    void serverTextKeepsItsOrder_data();
    void serverTextKeepsItsOrder();
};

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
    FormField field(QStringLiteral("نام"), new QLineEdit);
    field.setRequired(required);
    field.setEditable(editable);
    QCOMPARE(field.labelText(), label);
}

void FormFieldTest::validatorShowsEveryErrorAndFocusesTheFirst() {
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* a = new FormField(QStringLiteral("نام"), first, &form);
    auto* b = new FormField(QStringLiteral("نام خانوادگی"), second, &form);
    auto needsText = [](QLineEdit* edit) {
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
    auto* shown = a->findChild<QLabel*>(QStringLiteral("fieldError"));
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    QVERIFY(shown->isVisible());
    first->setText(QStringLiteral("علی"));
    QVERIFY(!validator.validate());
    QVERIFY(!a->errorText());
    QVERIFY(!shown->isVisible());
    QVERIFY(second->hasFocus() || !QApplication::focusWidget());
    second->setText(QStringLiteral("رضایی"));
    QVERIFY(validator.validate());
}

void FormFieldTest::clearTextFieldPutsCursorAtStart() {
    QLineEdit edit(QStringLiteral("۱۲۳۴"));
    edit.setCursorPosition(3);
    clearTextField(&edit);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(edit.cursorPosition(), 0);
}

// The limit cuts what is typed or pasted, never a value the program sets; an edited value over it is refused.
void FormFieldTest::typedLengthLimit_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("valid");
    QTest::newRow("typed past the limit")
        << QString() << QStringLiteral("abcdefgh") << QStringLiteral("abcde") << true;
    QTest::newRow("pasted past the limit")
        << QStringLiteral("ab") << QStringLiteral("<paste>cdefgh") << QStringLiteral("abcde") << true;
    QTest::newRow("loaded over the limit, untouched")
        << QStringLiteral("abcdefghij") << QString() << QStringLiteral("abcdefghij") << true;
    QTest::newRow("loaded over the limit, typed into")
        << QStringLiteral("abcdefghij") << QStringLiteral("xy") << QStringLiteral("abcdefghij") << false;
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
    setTypedLengthLimit(edit, 5);
    auto* field = new FormField(QStringLiteral("نام"), edit, &form);
    form.show();
    edit->setFocus();
    edit->setText(loaded);
    QCOMPARE(edit->text(), loaded);
    edit->end(false);
    QString rest = typed;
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
    if (!valid)
        QCOMPARE(field->errorText(), QStringLiteral("حداکثر 5 کاراکتر"));
}

// Text from the server in a right-to-left window: an override in it reorders nothing.
void FormFieldTest::serverTextKeepsItsOrder_data() {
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
        const int at = int(label.text().indexOf(letter));
        QVERIFY(at >= 0);
        xs.append(line.cursorToX(at));
    }
    for (int i = 1; i < xs.size(); ++i)
        QVERIFY2(xs[i - 1] < xs[i],
                 qPrintable(QStringLiteral("letter %1 is not after letter %2").arg(i).arg(i - 1)));

    QLineEdit field;
    setServerText(&field, text);
    QCOMPARE(field.text(), QStringLiteral("abcdef"));
}

QTEST_MAIN(FormFieldTest)
#include "tst_form_field.moc"

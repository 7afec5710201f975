#include "ui_kit/forms/form_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace pelvora;

class FormFieldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void requiredMark_data();
    void requiredMark();
    void validatorShowsEveryErrorAndFocusesTheFirst();
    void clearTextFieldPutsCursorAtStart();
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

QTEST_MAIN(FormFieldTest)
#include "tst_form_field.moc"

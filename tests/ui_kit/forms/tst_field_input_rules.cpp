// What each kind of field takes from the keyboard and the clipboard: kept as its value, or refused with a
// message under the field and the field unchanged; and a value the program sets, kept whole however long.
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "core/l10n/typed_number_rules.h"
#include "support/harness/user_input.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/typed_length_limit.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// One field of a kind, framed as the forms frame it.
struct RuleField {
    FormField* frame = nullptr;
    QLineEdit* edit = nullptr;
};

RuleField makeRuleField(const QString& kind, QWidget* window) {
    if (kind == QLatin1String("rial") || kind == QLatin1String("toman")) {
        auto* money =
            new MoneyField(QStringLiteral("مبلغ"),
                           kind == QLatin1String("rial") ? Currency::rial : Currency::toman, false, window);
        return {money, money->lineEdit()};
    }
    if (kind == QLatin1String("count")) {
        auto* count = new DigitsField(QStringLiteral("تعداد اقساط"), window);
        return {count, count->lineEdit()};
    }
    auto* edit = new QLineEdit;
    if (kind == QLatin1String("membership")) {
        setTypedLengthLimit(edit, 18);
        attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>(1));
    } else if (kind == QLatin1String("mobile")) {
        setTypedLengthLimit(edit, 11);
        attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>());
    } else if (kind == QLatin1String("login mobile")) {
        attachInputFormatter(edit,
                             std::make_shared<TypedNumberFormatter>(11, TypedNumberFormatter::Kind::mobile));
    } else if (kind == QLatin1String("text")) {
        setTypedLengthLimit(edit, 31);
    } else if (kind == QLatin1String("tracking code")) {
        setTypedLengthLimit(edit, 40);
        attachInputFormatter(edit, std::make_shared<LatinDigitsInputFormatter>());
    } else {
        attachInputFormatter(edit, std::make_shared<TypedCodeFormatter>(31)); // a fund's identifier
    }
    return {new FormField(kind, edit, window), edit};
}

// A window of one field, shown and active, the focus in the field.
struct RuleFieldWindow {
    QWidget window;
    RuleField field;
    explicit RuleFieldWindow(const QString& kind) {
        window.setLayoutDirection(Qt::RightToLeft);
        auto* column = new QVBoxLayout(&window);
        field = makeRuleField(kind, &window);
        column->addWidget(field.frame);
        window.resize(400, 120);
        window.show();
        clickWidget(field.edit);
        spinUntil([this] { return field.edit->hasFocus(); }, 2000);
    }
};

QString rials(qint64 amount) {
    return formatMoney(Currency::rial, amount);
}

// For review: the field's picture under PELVORA_PICTURES_DIR when it is set.
void keepFieldPicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("PELVORA_PICTURES_DIR");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class FieldInputRulesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    void keptOrRefused_data();
    void keptOrRefused();
    void loadedValueKeptWhole();
    void refusalStaysUntilTheFormChecks();
};

// kind, the value the program set (empty: none), typed or pasted, the input, what the field shows after it,
// and the message under the field (empty: none). A refused input leaves what the field showed before it.
void FieldInputRulesTest::keptOrRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    namespace t = typed_number_texts;
    const QString largest = amountAboveMaximumRefusal(rials(MoneyInputFormatter::kMaximum));
    const QString toman = QStringLiteral(" تومان");
    const QString longPaste(5000, QChar(0x0628));
    const QString none;

    // Money in rials: every group separator and a grouping decimal mark taken; what it cannot hold refused.
    QTest::newRow("rial: Persian groups pasted")
        << "rial" << none << "paste" << QStringLiteral("۱۲٬۳۴۵٬۶۷۸") << rials(12345678) << none;
    QTest::newRow("rial: Latin groups pasted")
        << "rial" << none << "paste" << QStringLiteral("12,345,678") << rials(12345678) << none;
    QTest::newRow("rial: Arabic comma groups pasted")
        << "rial" << none << "paste" << QStringLiteral("١٢،٣٤٥") << rials(12345) << none;
    QTest::newRow("rial: decimal marks that only group")
        << "rial" << none << "paste" << QStringLiteral("۱۲٫۳۴۵٫۶۷۸") << rials(12345678) << none;
    QTest::newRow("rial: dots that only group")
        << "rial" << none << "paste" << QStringLiteral("12.345.678") << rials(12345678) << none;
    QTest::newRow("rial: a copied amount with its unit")
        << "rial" << none << "paste" << rials(12345) << rials(12345) << none;
    QTest::newRow("rial: digits past the largest amount, pasted")
        << "rial" << none << "paste" << QStringLiteral("۱۲٬۳۴۵٬۶۷۸٬۹۰۱٬۲۳۴٬۵۶۷٬۸۹۰") << none << largest;
    QTest::newRow("rial: a digit typed past the largest amount")
        << "rial" << none << "type" << QStringLiteral("999999999999") << rials(99999999999) << largest;
    QTest::newRow("rial: a minus pasted")
        << "rial" << none << "paste" << QStringLiteral("-5") << none << t::sign;
    QTest::newRow("rial: a minus typed, then a digit")
        << "rial" << none << "type" << QStringLiteral("-5") << rials(5) << t::sign;
    QTest::newRow("rial: U+2212 before a loaded amount")
        << "rial" << rials(700) << "paste" << QStringLiteral("\u2212") << rials(700) << t::sign;
    QTest::newRow("rial: a fraction pasted")
        << "rial" << none << "paste" << QStringLiteral("2.5") << none << t::rialFraction;
    QTest::newRow("rial: a decimal mark typed")
        << "rial" << none << "type" << QStringLiteral("2/") << rials(2) << t::rialFraction;
    QTest::newRow("rial: one dot before three digits is a fraction")
        << "rial" << none << "paste" << QStringLiteral("12.345") << none << t::rialFraction;
    QTest::newRow("rial: an exponent pasted")
        << "rial" << none << "paste" << QStringLiteral("1e9") << none << t::exponent;
    QTest::newRow("rial: separators that do not group")
        << "rial" << none << "paste" << QStringLiteral("12,34") << none << t::grouping;
    QTest::newRow("rial: an amount in tomans")
        << "rial" << none << "paste" << QStringLiteral("۱۲ تومان") << none << wrongUnitRefusal(kRialWord);
    QTest::newRow("rial: letters") << "rial" << none << "paste" << QStringLiteral("۱۲abc") << none
                                   << t::onlyDigits;

    // Money in tomans: one decimal place.
    QTest::newRow("toman: one place")
        << "toman" << none << "paste" << QStringLiteral("2.5") << QStringLiteral("۲٫۵") + toman << none;
    QTest::newRow("toman: Arabic-Indic digits and mark")
        << "toman" << none << "paste" << QStringLiteral("١٢٣٤٫٥") << QStringLiteral("۱٬۲۳۴٫۵") + toman
        << none;
    QTest::newRow("toman: two places pasted")
        << "toman" << none << "paste" << QStringLiteral("2.55") << none << t::tomanFraction;
    QTest::newRow("toman: a second decimal mark typed")
        << "toman" << none << "type" << QStringLiteral("12.5.") << QStringLiteral("۱۲٫۵") + toman
        << t::secondMark;

    // A count: a whole number from 1.
    QTest::newRow("count: digits") << "count" << none << "type" << QStringLiteral("۱۲") << "12" << none;
    QTest::newRow("count: a fraction")
        << "count" << none << "paste" << QStringLiteral("2.5") << none << t::wholeNumber;
    QTest::newRow("count: a sign") << "count" << none << "paste" << QStringLiteral("+3") << none << t::sign;
    QTest::newRow("count: past 64 bits")
        << "count" << none << "paste" << QString(20, QLatin1Char('9')) << none << t::tooLarge;

    // A membership number: digits from 1, at most 18.
    QTest::newRow("membership: grouped")
        << "membership" << none << "paste" << QStringLiteral("1,234") << "1234" << none;
    QTest::newRow("membership: leading zeros")
        << "membership" << none << "type" << QStringLiteral("۰۰۷") << "7" << none;
    QTest::newRow("membership: 30 digits pasted")
        << "membership" << none << "paste" << QString(30, QLatin1Char('3')) << none << t::tooLarge;
    QTest::newRow("membership: a 19th digit typed")
        << "membership" << none << "type" << QString(19, QLatin1Char('4')) << QString(18, QLatin1Char('4'))
        << tooLongMessage(18);
    QTest::newRow("membership: a minus")
        << "membership" << QStringLiteral("12") << "paste" << QStringLiteral("-3") << "12" << t::sign;
    QTest::newRow("membership: a fraction")
        << "membership" << none << "paste" << QStringLiteral("12.5") << none << t::wholeNumber;

    // Digit strings: separators dropped, a sign or a letter refused, the length held.
    QTest::newRow("mobile: dashes") << "mobile" << none << "paste" << QStringLiteral("0912-123-4567")
                                    << "09121234567" << none;
    QTest::newRow("mobile: an international plus")
        << "mobile" << none << "paste" << QStringLiteral("+989121234567") << none << t::sign;
    QTest::newRow("mobile: a twelfth digit")
        << "mobile" << none << "paste" << QStringLiteral("091212345678") << none << tooLongMessage(11);
    QTest::newRow("login mobile: the international form")
        << "login mobile" << none << "paste" << QStringLiteral("+98 912 123 4567") << "09121234567" << none;
    QTest::newRow("login mobile: another country's")
        << "login mobile" << none << "paste" << QStringLiteral("+1 202 555 0123") << none << t::foreignMobile;
    QTest::newRow("login mobile: too many digits")
        << "login mobile" << none << "paste" << QStringLiteral("0912 123 45678") << none
        << tooManyDigitsRefusal(11);
    QTest::newRow("login mobile: a letter")
        << "login mobile" << none << "type" << QStringLiteral("09x") << "09" << t::onlyDigits;

    // Text: at most 31 characters, typed or pasted.
    QTest::newRow("text: a name") << "text" << none << "paste" << QStringLiteral("علی رضایی")
                                  << QStringLiteral("علی رضایی") << none;
    QTest::newRow("text: 5,000 characters pasted")
        << "text" << none << "paste" << longPaste << none << tooLongMessage(31);
    QTest::newRow("text: 5,000 characters pasted after a name")
        << "text" << QStringLiteral("علی") << "paste" << longPaste << QStringLiteral("علی")
        << tooLongMessage(31);
    QTest::newRow("text: a 32nd character typed") << "text" << none << "type" << QString(32, QLatin1Char('a'))
                                                  << QString(31, QLatin1Char('a')) << tooLongMessage(31);

    // Codes.
    QTest::newRow("tracking code: digits made Latin")
        << "tracking code" << none << "paste" << QStringLiteral("AB-۱۲۳") << "AB-123" << none;
    QTest::newRow("tracking code: 41 characters")
        << "tracking code" << none << "paste" << QString(41, QLatin1Char('7')) << none << tooLongMessage(40);
    QTest::newRow("identifier: blanks dropped")
        << "identifier" << none << "paste" << QStringLiteral("family 1402") << "family1402" << none;
    QTest::newRow("identifier: 32 characters")
        << "identifier" << none << "paste" << QString(32, QLatin1Char('f')) << none << tooLongMessage(31);
}

void FieldInputRulesTest::keptOrRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, loaded);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    RuleFieldWindow w(kind);
    QLineEdit* edit = w.field.edit;
    QVERIFY(edit->hasFocus());
    if (!loaded.isEmpty()) {
        edit->setText(loaded); // the program's value
        pressKey(Qt::Key_Home);
    }
    int edits = 0;
    connect(edit, &QLineEdit::textEdited, this, [&edits] { ++edits; });
    if (how == QLatin1String("paste"))
        pasteText(input);
    else
        typeText(input);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(w.field.frame->errorText().value_or(QString()), message);
    if (!message.isEmpty()) {
        QVERIFY(w.field.frame->findChild<QLabel*>(QStringLiteral("fieldError"))->isVisible());
        if (how == QLatin1String("paste")) {
            // Refused whole: no edit reached the form, and the undo history holds nothing of it.
            QCOMPARE(edits, 0);
            QCOMPARE(edit->isModified(), false);
        }
    }
}

// A value the program sets is shown and kept whole, however long; the user's edit of it must fit the limit.
void FieldInputRulesTest::loadedValueKeptWhole() {
    const QString name(40000, QChar(0x0645));
    // A field with no limit of its own: QLineEdit's cap of 32,767 no longer cuts it.
    {
        QWidget window;
        auto* plain = new QLineEdit;
        new FormField(QStringLiteral("نام"), plain, &window);
        plain->setText(name);
        QCOMPARE(plain->text().size(), name.size());
    }
    RuleFieldWindow w(QStringLiteral("text"));
    QLineEdit* edit = w.field.edit;
    FormField* frame = w.field.frame;
    edit->setText(name);
    QCOMPARE(edit->text(), name);
    QCOMPARE(frame->noteText(), std::optional<QString>(overLimitNote(31)));
    QVERIFY(frame->findChild<QLabel*>(QStringLiteral("fieldError"))->isVisible());
    keepFieldPicture(&w.window, QStringLiteral("form-field-long-value-narrow"));
    QVERIFY(frame->validate()); // saved as it stands
    QCOMPARE(frame->errorText(), std::nullopt);

    // A character typed into it is refused, the value still the loaded one.
    pressKey(Qt::Key_End);
    typeText(QStringLiteral("x"));
    QCOMPARE(edit->text(), name);
    QCOMPARE(frame->errorText(), std::optional<QString>(tooLongMessage(31)));
    QVERIFY(frame->validate());

    // Edited (one character less), it is the user's value now: over the limit, it says so at once and
    // cannot be saved; shortened into the limit, it can.
    pressKey(Qt::Key_Backspace);
    QCOMPARE(edit->text().size(), name.size() - 1);
    QCOMPARE(frame->errorText(), std::optional<QString>(tooLongMessage(31)));
    QVERIFY(!frame->validate());
    retypeText(QStringLiteral("abc"));
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(frame->errorText(), std::nullopt);
    QCOMPARE(frame->noteText(), std::nullopt);
    QVERIFY(frame->validate());

    // Read only, there is nothing to say.
    edit->setReadOnly(true);
    edit->setText(name);
    QCOMPARE(edit->text(), name);
    QCOMPARE(frame->noteText(), std::nullopt);
}

// A refusal is not wiped by the next key (a minus refused, then a digit taken: the message stays), even in a
// field that validates at every change; the form's check replaces it.
void FieldInputRulesTest::refusalStaysUntilTheFormChecks() {
    RuleFieldWindow w(QStringLiteral("rial"));
    auto* money = qobject_cast<MoneyField*>(w.field.frame);
    money->setRequiredMessage(QStringLiteral("مبلغ را وارد کنید."));
    money->setValidatesOnChange(true);
    typeText(QStringLiteral("-"));
    QCOMPARE(money->errorText(), std::optional<QString>(typed_number_texts::sign));
    typeText(QStringLiteral("5"));
    QCOMPARE(money->amount(), std::optional<qint64>(5));
    QCOMPARE(money->errorText(), std::optional<QString>(typed_number_texts::sign));
    keepFieldPicture(&w.window, QStringLiteral("form-field-refusal-narrow"));
    QVERIFY(money->validate());
    QCOMPARE(money->errorText(), std::nullopt);
    // An error of the value itself still shows at once.
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    QCOMPARE(money->errorText(), std::optional<QString>(QStringLiteral("مبلغ را وارد کنید.")));
}

PELVORA_TEST(FieldInputRulesTest)
#include "tst_field_input_rules.moc"

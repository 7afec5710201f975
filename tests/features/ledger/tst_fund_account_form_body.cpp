// The pure half of the fund account form (the loaded texts, the saved record and its JSON) and the number
// fields' formatters as the form attaches them: digits of the three sets become Latin where they are typed,
// and the caret stays after what was typed.
#include "core/l10n/mask_formatter.h"
#include "core/l10n/money_input.h"
#include "features/ledger/accounts/fund_account_form_body.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/typed_length_limit.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;

namespace {

constexpr qint64 kFund = 6;

FundAccount storedBodyAccount() {
    FundAccount a;
    a.id = 31;
    a.fundID = kFund;
    a.title = QStringLiteral("حساب جاری ملت");
    a.bankID = 3;
    a.bankAccountNumber = QStringLiteral("0101234567001");
    a.bankCardNumber = QStringLiteral("6037991234567890");
    a.bankSheba = QStringLiteral("120170000000123456789012");
    return a;
}

// A line edit set up as the form's number field, and a helper that types text at a caret position.
struct NumberField {
    QLineEdit edit;
    explicit NumberField(const QString& kind) {
        if (kind == QLatin1String("card")) {
            setTypedLengthLimit(&edit, 19);
            attachInputFormatter(&edit, std::make_shared<MaskFormatter>(masks::bankCard));
        } else if (kind == QLatin1String("account")) {
            setTypedLengthLimit(&edit, 22);
            attachInputFormatter(&edit, std::make_shared<TypedNumberFormatter>(22));
        } else {
            setTypedLengthLimit(&edit, 26);
            attachInputFormatter(&edit, std::make_shared<MaskFormatter>(masks::iban));
        }
    }
    void typeAt(int caret, const QString& text) {
        edit.setCursorPosition(caret);
        edit.insert(text); // emits textEdited like typing or pasting
    }
};

} // namespace

class TestFundAccountFormBody : public QObject {
    Q_OBJECT

private slots:
    // The IBAN is shown after "IR" and saved as its 24 digits; the card in groups of four, saved as digits.
    void editFillAndSaveRoundTrip() {
        const FundAccountFormValues shown = fundAccountFormFill(storedBodyAccount(), false);
        QCOMPARE(shown.cardNumber, QStringLiteral("6037 9912 3456 7890"));
        QCOMPARE(shown.sheba, QStringLiteral("IR120170000000123456789012"));
        QCOMPARE(shown.accountNumber, QStringLiteral("0101234567001"));
        QCOMPARE(shown.bankId, std::optional<qint64>(3));

        FundAccountFormValues typed = shown;
        typed.title = QStringLiteral("  حساب جاری ملت  ");
        const FundAccount saved = fundAccountFromForm(typed, kFund, 31);
        QCOMPARE(saved.id, 31);
        QVERIFY(!saved.statistics); // an edit keeps the tab's figures
        QVERIFY(saved.selected);
        const Json json = toJson(saved);
        QCOMPARE(QString::fromStdString(json.dump()),
                 QStringLiteral(
                     R"({"id":31,"title":"حساب جاری ملت","bankID":3,"bankAccountNumber":"0101234567001",)"
                     R"("bankCardNumber":"6037991234567890","bankSheba":"120170000000123456789012"})"));
    }

    // A new account with only a title: no bank and no numbers sent, its statistics all 0, selected.
    void titleOnlyAccount() {
        FundAccountFormValues typed;
        typed.title = QStringLiteral("صندوق نقدی");
        const FundAccount saved = fundAccountFromForm(typed, kFund, std::nullopt);
        QCOMPARE(saved.id, 0);
        QCOMPARE(saved.fundID, kFund);
        QVERIFY(saved.statistics && *saved.statistics == FundAccountStatistics{});
        QVERIFY(saved.selected);
        QCOMPARE(QString::fromStdString(toJson(saved).dump()), QStringLiteral(R"({"title":"صندوق نقدی"})"));
        // The mask's "IR" alone is no IBAN.
        typed.sheba = QStringLiteral("IR");
        typed.cardNumber = QStringLiteral(" ");
        QVERIFY(!fundAccountFromForm(typed, kFund, std::nullopt).bankSheba);
        QVERIFY(!fundAccountFromForm(typed, kFund, std::nullopt).bankCardNumber);
    }

    // The read-only view of an empty account shows "—" in each number; the editable one empty fields; a
    // read-only "—" read back is no value.
    void emptyAccountFill_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("mark");
        QTest::newRow("read-only") << true << QStringLiteral("—");
        QTest::newRow("editable") << false << QString();
    }
    void emptyAccountFill() {
        QFETCH(bool, readOnly);
        QFETCH(QString, mark);
        FundAccount empty;
        empty.id = 2;
        empty.title = QStringLiteral("صندوق");
        empty.bankAccountNumber = QString();
        const FundAccountFormValues shown = fundAccountFormFill(empty, readOnly);
        QCOMPARE(shown.cardNumber, mark);
        QCOMPARE(shown.accountNumber, mark);
        QCOMPARE(shown.sheba, mark);
        QVERIFY(!shown.bankId);
        const FundAccount back = fundAccountFromForm(shown, kFund, 2);
        QVERIFY(!back.bankAccountNumber && !back.bankCardNumber && !back.bankSheba);
    }

    void titleRequired_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        QTest::newRow("a non-joiner alone") << QStringLiteral("\u200C") << false;
        QTest::newRow("a title") << QStringLiteral("ملت") << true;
    }
    void titleRequired() {
        QFETCH(QString, title);
        QFETCH(bool, accepted);
        const std::optional<QString> message = validateTitleRequired(title);
        QCOMPARE(!message.has_value(), accepted);
        if (message)
            QCOMPARE(*message, QStringLiteral("عنوان را وارد کنید."));
    }

    // Typing into each number field: Persian and Arabic-Indic digits become Latin ones, separators are
    // dropped, the caret stays right after what was typed; a letter, or a text past the field's length, is
    // refused.
    void typedNumbers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("card, Persian digits")
            << "card" << QString() << 0 << QStringLiteral("۶۰۳۷۹۹") << QStringLiteral("6037 99") << 7;
        QTest::newRow("card, Arabic-Indic in the middle")
            << "card" << QStringLiteral("6037 99") << 2 << QStringLiteral("٥") << QStringLiteral("6053 799")
            << 3;
        QTest::newRow("card, a digit before a group's blank")
            << "card" << QStringLiteral("6037 99") << 4 << QStringLiteral("۱") << QStringLiteral("6037 199")
            << 6;
        QTest::newRow("card, pasted with dashes")
            << "card" << QString() << 0 << QStringLiteral("6037-9912-3456-7890")
            << QStringLiteral("6037 9912 3456 7890") << 19;
        QTest::newRow("account, Persian digits")
            << "account" << QString() << 0 << QStringLiteral("۰۱۰۱۲۳") << QStringLiteral("010123") << 6;
        QTest::newRow("account, in the middle") << "account" << QStringLiteral("0123") << 1
                                                << QStringLiteral("۹") << QStringLiteral("09123") << 2;
        QTest::newRow("account, a letter refused")
            << "account" << QStringLiteral("12") << 2 << QStringLiteral("a٣") << QStringLiteral("12") << 2;
        QTest::newRow("account, past 22 refused") << "account" << QStringLiteral("1") << 1
                                                  << QString(22, QChar(0x06F7)) << QStringLiteral("1") << 1;
        QTest::newRow("IBAN, digits only typed")
            << "iban" << QString() << 0 << QStringLiteral("۱۲۰۱") << QStringLiteral("IR1201") << 6;
        QTest::newRow("IBAN, pasted with IR")
            << "iban" << QString() << 0 << QStringLiteral("IR۱۲۰۱۷۰۰۰۰۰۰۰۱۲۳۴۵۶۷۸۹۰۱۲")
            << QStringLiteral("IR120170000000123456789012") << 26;
        QTest::newRow("IBAN, in the middle") << "iban" << QStringLiteral("IR1234") << 4 << QStringLiteral("٩")
                                             << QStringLiteral("IR12934") << 5;
    }
    void typedNumbers() {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        NumberField field(kind);
        field.edit.setText(before);
        field.typeAt(caret, typed);
        QCOMPARE(field.edit.text(), after);
        QCOMPARE(field.edit.cursorPosition(), caretAfter);
    }
};

PELVORA_TEST(TestFundAccountFormBody)
#include "tst_fund_account_form_body.moc"

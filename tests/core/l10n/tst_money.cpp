#include <QTest>

#include "core/l10n/money.h"
#include "core/l10n/money_input.h"

#include <limits>

using namespace pelvora;

Q_DECLARE_METATYPE(pelvora::Currency)

namespace {

const QString rial = QStringLiteral(" ریال");
const QString toman = QStringLiteral(" تومان");
const QString minus = QStringLiteral("\u200E\u2212");

} // namespace

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void formatMoney_data() {
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rials grouped") << Currency::rial << qint64(12345) << QStringLiteral("۱۲٬۳۴۵") + rial;
        QTest::newRow("tomans with decimal")
            << Currency::toman << qint64(12345) << QStringLiteral("۱٬۲۳۴٫۵") + toman;
        QTest::newRow("tomans without zero decimal")
            << Currency::toman << qint64(120) << QStringLiteral("۱۲") + toman;
        QTest::newRow("negative rials")
            << Currency::rial << qint64(-5000) << minus + QStringLiteral("۵٬۰۰۰") + rial;
        QTest::newRow("negative tomans")
            << Currency::toman << qint64(-12345) << minus + QStringLiteral("۱٬۲۳۴٫۵") + toman;
        QTest::newRow("negative half toman")
            << Currency::toman << qint64(-5) << minus + QStringLiteral("۰٫۵") + toman;
        QTest::newRow("zero rials") << Currency::rial << qint64(0) << QStringLiteral("۰") + rial;
        QTest::newRow("zero tomans") << Currency::toman << qint64(0) << QStringLiteral("۰") + toman;
        QTest::newRow("three digits, no separator")
            << Currency::rial << qint64(999) << QStringLiteral("۹۹۹") + rial;
        QTest::newRow("four digits") << Currency::rial << qint64(1000) << QStringLiteral("۱٬۰۰۰") + rial;
        QTest::newRow("maximum in tomans")
            << Currency::toman << qint64(99999999999) << QStringLiteral("۹٬۹۹۹٬۹۹۹٬۹۹۹٫۹") + toman;
        QTest::newRow("smallest qint64") << Currency::rial << std::numeric_limits<qint64>::min()
                                         << minus + QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸") + rial;
    }
    void formatMoney() {
        QFETCH(Currency, currency);
        QFETCH(qint64, amount);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::formatMoney(currency, amount), expected);
    }

    void parseMoneyText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("rial text") << QStringLiteral("۱۲٬۳۴۵") + rial << qint64(12345);
        QTest::newRow("toman text") << QStringLiteral("۱٬۲۳۴٫۵") + toman << qint64(12345);
        QTest::newRow("no unit") << QStringLiteral("۱۲۳۴۵") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") + rial << qint64(123);
        QTest::newRow("ASCII digits with commas") << QStringLiteral("1,000") + rial << qint64(1000);
        QTest::newRow("fa_IR negative rials") << minus + QStringLiteral("۵٬۰۰۰") + rial << qint64(-5000);
        QTest::newRow("fa_IR negative tomans") << minus + QStringLiteral("۰٫۵") + toman << qint64(-5);
        QTest::newRow("ASCII minus") << QStringLiteral("-12") + rial << qint64(-12);
        QTest::newRow("slash as decimal mark") << QStringLiteral("12/5") + toman << qint64(125);
        QTest::newRow("dot as decimal mark") << QStringLiteral("۱۲.۵") + toman << qint64(125);
        QTest::newRow("extra decimals truncated") << QStringLiteral("1.29") + toman << qint64(12);
        QTest::newRow("toman whole number") << QStringLiteral("۱۲") + toman << qint64(120);
        QTest::newRow("minus after a digit ignored") << QStringLiteral("5-0") + rial << qint64(50);
    }
    void parseMoneyText() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(pelvora::parseMoneyText(text), expected);
    }
    void parseMoneyTextFailsOnUnitWithoutNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("rial word alone") << QStringLiteral("ریال");
        QTest::newRow("toman word alone") << QStringLiteral("تومان");
        QTest::newRow("decimal mark alone") << QStringLiteral(".") + toman;
        QTest::newRow("two decimal marks") << QStringLiteral("1.2.3") + toman;
        QTest::newRow("too many digits") << QStringLiteral("99999999999999999999") + rial;
    }
    void parseMoneyTextFailsOnUnitWithoutNumber() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(FormatError, pelvora::parseMoneyText(text));
    }
    void formatThenParseRoundTrips() {
        for (const qint64 amount : {qint64(0), qint64(1), qint64(-1), qint64(9), qint64(10),
                                    qint64(123456789), qint64(-987654321), qint64(99999999999)}) {
            QCOMPARE(pelvora::parseMoneyText(pelvora::formatMoney(Currency::rial, amount)), amount);
            QCOMPARE(pelvora::parseMoneyText(pelvora::formatMoney(Currency::toman, amount)), amount);
        }
    }
    void fieldAmountOrNull() {
        QVERIFY(!pelvora::fieldAmountOrNull(QString()).has_value());
        QCOMPARE(*pelvora::fieldAmountOrNull(QStringLiteral("۵") + rial), qint64(5));
        QCOMPARE(*pelvora::fieldAmountOrNull(QStringLiteral(" ")), qint64(0));
    }

    // One edit of a money field: previous text and caret, the edited text and caret, the value shown after it
    // (caret -1: the empty value, no selection).
    void moneyInput_data() {
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<int>("previousCaret");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("nextCaret");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        const QString max = QStringLiteral("۹۹٬۹۹۹٬۹۹۹٬۹۹۹") + rial;
        QTest::newRow("first digit") << Currency::rial << true << "" << 0 << "5" << 1
                                     << QStringLiteral("۵") + rial << 1;
        QTest::newRow("beyond the maximum refused")
            << Currency::rial << true << max << 14 << QStringLiteral("۹۹٬۹۹۹٬۹۹۹٬۹۹۹9") + rial << 15 << max
            << 14;
        QTest::newRow("regrouped, caret before the unit")
            << Currency::rial << true << QStringLiteral("۱٬۲۳۴") + rial << 5
            << QStringLiteral("۱٬۲۳۴5") + rial << 6 << QStringLiteral("۱۲٬۳۴۵") + rial << 6;
        QTest::newRow("caret keeps its distance from the end")
            << Currency::rial << true << QStringLiteral("۱۲٬۳۴۵") + rial << 1
            << QStringLiteral("۱9۲٬۳۴۵") + rial << 2 << QStringLiteral("۱۹۲٬۳۴۵") + rial << 2;
        QTest::newRow("last digit deleted")
            << Currency::rial << true << QStringLiteral("۵") + rial << 1 << rial << 0 << "" << -1;
        QTest::newRow("zero refused") << Currency::rial << false << "" << 0 << "0" << 1 << "" << -1;
        QTest::newRow("zero allowed")
            << Currency::rial << true << "" << 0 << "0" << 1 << QStringLiteral("۰") + rial << 1;
        QTest::newRow("Arabic-Indic paste") << Currency::rial << true << "" << 0 << QStringLiteral("١٢٣") << 3
                                            << QStringLiteral("۱۲۳") + rial << 3;
        QTest::newRow("caret stays at the start")
            << Currency::rial << true << QStringLiteral("۱۲") + rial << 1 << QStringLiteral("۲") + rial << 0
            << QStringLiteral("۲") + rial << 0;
        QTest::newRow("caret at least 1")
            << Currency::rial << true << QStringLiteral("۱۲٬۳۴۵") + rial << 1 << QStringLiteral("۵") + rial
            << 1 << QStringLiteral("۵") + rial << 1;
        QTest::newRow("too many digits refused")
            << Currency::rial << true << "" << 0 << "123456789012345678901234" << 24 << "" << 0;
        QTest::newRow("toman decimal mark typed")
            << Currency::toman << true << QStringLiteral("۱۲") + toman << 2 << QStringLiteral("۱۲.") + toman
            << 3 << QStringLiteral("۱۲٫۰") + toman << 4;
        QTest::newRow("toman slash as mark")
            << Currency::toman << true << QStringLiteral("۱۲") + toman << 2 << QStringLiteral("۱۲/") + toman
            << 3 << QStringLiteral("۱۲٫۰") + toman << 4;
        QTest::newRow("toman decimal typed")
            << Currency::toman << true << QStringLiteral("۱۲٫۰") + toman << 4
            << QStringLiteral("۱۲٫۰5") + toman << 5 << QStringLiteral("۱۲٫۵") + toman << 4;
        QTest::newRow("toman decimal replaced")
            << Currency::toman << true << QStringLiteral("۱۲٫۵") + toman << 4
            << QStringLiteral("۱۲٫۵7") + toman << 5 << QStringLiteral("۱۲٫۷") + toman << 4;
        QTest::newRow("toman decimal deleted")
            << Currency::toman << true << QStringLiteral("۱۲٫۵") + toman << 4 << QStringLiteral("۱۲٫") + toman
            << 3 << QStringLiteral("۱۲") + toman << 2;
        QTest::newRow("toman grouped")
            << Currency::toman << true << QStringLiteral("۱۲۳") + toman << 3 << QStringLiteral("۱۲۳4") + toman
            << 4 << QStringLiteral("۱٬۲۳۴") + toman << 5;
        QTest::newRow("toman beyond the maximum")
            << Currency::toman << true << "" << 0 << "10000000000" << 11 << "" << 0;
        QTest::newRow("toman zero refused") << Currency::toman << false << "" << 0 << "0" << 1 << "" << -1;
        QTest::newRow("toman mark alone refused")
            << Currency::toman << true << "" << 0 << "." << 1 << "" << 0;
    }
    void moneyInput() {
        QFETCH(Currency, currency);
        QFETCH(bool, allowZero);
        QFETCH(QString, previous);
        QFETCH(int, previousCaret);
        QFETCH(QString, next);
        QFETCH(int, nextCaret);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        const MoneyInputFormatter formatter = createMoneyInputFormatter(currency, allowZero);
        const TextEditValue result = formatter.formatEdit(TextEditValue::withCaret(previous, previousCaret),
                                                          TextEditValue::withCaret(next, nextCaret));
        QCOMPARE(result.text, expected);
        QCOMPARE(result.selection.base, expectedCaret);
        QCOMPARE(result.selection.extent, expectedCaret);
        QVERIFY(!result.composing.isValid());
        if (!expected.isEmpty())
            QCOMPARE(pelvora::parseMoneyText(result.text) >= 0, true);
    }
    void moneyInputValueReadsBack() {
        const MoneyInputFormatter formatter(Currency::toman, false);
        const TextEditValue shown = formatter.formatEdit(
            TextEditValue::empty(), TextEditValue::withCaret(QStringLiteral("١٢٣٤/٥"), 6));
        QCOMPARE(shown.text, QStringLiteral("۱٬۲۳۴٫۵") + toman);
        QCOMPARE(pelvora::parseMoneyText(shown.text), qint64(12345));
        QCOMPARE(formatter.maximum(), qint64(99999999999));
    }

    void latinDigitsInput() {
        const LatinDigitsInputFormatter formatter;
        TextEditValue next{QStringLiteral("ab۱۲٣"), TextSelection{4, 1}, TextRange{0, 2}};
        TextEditValue result = formatter.formatEdit(TextEditValue::empty(), next);
        QCOMPARE(result.text, QStringLiteral("ab123"));
        QCOMPARE(result.selection, (TextSelection{4, 1})); // the reversed selection stays reversed
        QVERIFY(!result.composing.isValid());              // the text changed
        next = TextEditValue{QStringLiteral("abc"), TextSelection{-1, -1}, TextRange{0, 3}};
        result = formatter.formatEdit(TextEditValue::empty(), next);
        QCOMPARE(result.text, QStringLiteral("abc"));
        QVERIFY(!result.selection.isValid());
        QCOMPARE(result.composing, (TextRange{0, 3}));
    }

    void digitsInput_data() {
        QTest::addColumn<qint64>("minimum"); // -1: none
        QTest::addColumn<qint64>("maximum"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedBase");
        QTest::addColumn<int>("expectedExtent");
        QTest::newRow("digits only, caret follows")
            << qint64(-1) << qint64(-1) << QStringLiteral("a۱-٢b3") << 5 << 5 << "123" << 2 << 2;
        QTest::newRow("reversed selection")
            << qint64(-1) << qint64(-1) << QStringLiteral("1x2y3") << 4 << 1 << "123" << 2 << 1;
        QTest::newRow("leading zeros dropped") << qint64(1) << qint64(-1) << "007" << 3 << 3 << "7" << 1 << 1;
        QTest::newRow("zero alone emptied") << qint64(1) << qint64(-1) << "0" << 1 << 1 << "" << 0 << 0;
        QTest::newRow("long number kept") << qint64(1) << qint64(-1) << "123456789012345678" << 18 << 18
                                          << "123456789012345678" << 18 << 18;
        QTest::newRow("above the maximum") << qint64(0) << qint64(120) << "150" << 3 << 3 << "120" << 3 << 3;
        QTest::newRow("within bounds, leading zero")
            << qint64(0) << qint64(120) << "012" << 3 << 3 << "12" << 2 << 2;
        QTest::newRow("nothing readable") << qint64(0) << qint64(120) << "abc" << 3 << 3 << "" << 0 << 0;
        QTest::newRow("below the minimum") << qint64(5) << qint64(-1) << "3" << 1 << 1 << "5" << 1 << 1;
        QTest::newRow("unchanged") << qint64(0) << qint64(120) << "99" << 1 << 1 << "99" << 1 << 1;
    }
    void digitsInput() {
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, expected);
        QFETCH(int, expectedBase);
        QFETCH(int, expectedExtent);
        const DigitsInputFormatter formatter(minimum < 0 ? std::nullopt : std::optional<qint64>(minimum),
                                             maximum < 0 ? std::nullopt : std::optional<qint64>(maximum));
        const TextEditValue result = formatter.formatEdit(
            TextEditValue::empty(), TextEditValue{text, TextSelection{base, extent}, {}});
        QCOMPARE(result.text, expected);
        QCOMPARE(result.selection.base, expectedBase);
        QCOMPARE(result.selection.extent, expectedExtent);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"

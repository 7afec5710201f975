/*
 * Checks how rial amounts are written, read back and corrected while being typed. An amount is a
 * whole number of rials, and a toman is ten of them, so toman texts carry at most one decimal, the
 * last digit of the amount. QTest runs a slot once for each row of the slot with the same name
 * plus _data, and the rows hold the expected texts, carets or values. The tests go from amount to
 * text, from text to amount, and then through the input formatters, which take the previous and
 * the edited field value and return the one to show. Results of the money formatters are also
 * parsed again, so the typed, shown and parsed forms have to agree.
 */
#include <QTest>

#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "support/harness/metatypes.h"

#include <limits>

using namespace pelvora;

namespace {

// The units include the space in front of them, so a number is joined to its unit without adding
// one, and taking off the unit by its size leaves only the number.
const QString rial = QStringLiteral(" ریال");
const QString toman = QStringLiteral(" تومان");
// Two code units: a left-to-right mark, then the Unicode minus sign (not the ASCII hyphen). Code
// that takes the sign off a text has to remove both.
const QString minus = QStringLiteral("\u200E\u2212");

// One edit of a money field (caret -1: the empty value, no selection).
struct MoneyInputCase {
    // The rows name these fields in designated initializers, which C++ requires to follow the
    // order of declaration. Moving a field here means moving it in each row too.
    Currency currency;
    bool allowZero;
    QString previous;
    // Carets count UTF-16 code units from the start of the text, with grouping and decimal marks
    // included: in "۱٬۲۳۴" followed by the unit, 5 is the place between the number and the unit.
    int previousCaret;
    QString next;
    int nextCaret;
    QString expected;
    // Tells two empty results apart. With a previous value of empty text and caret 0, an expected
    // caret of 0 means the edit was refused and the previous value came back, while -1 means the
    // field was emptied.
    int expectedCaret;
};

// One edit of a digits field: the edited text and selection, the text and selection shown after it.
struct DigitsInputCase {
    qint64 minimum; // -1: none
    qint64 maximum; // -1: none
    QString text;
    // Base is where the selection began and extent is where it ends, so base can be the larger one
    // when the selection was made backwards. Equal values are a plain caret.
    int base;
    int extent;
    QString expected;
    int expectedBase;
    int expectedExtent;
};

} // namespace

// Lets QTest store the structs in a data column and fetch them again. The macro has to stand at
// global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(MoneyInputCase)
Q_DECLARE_METATYPE(DigitsInputCase)

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void formatMoney_data() {
        QTest::addColumn<Currency>("currency");
        // A row value must have exactly the type of its column, which is why the amounts are
        // wrapped in qint64(...); a plain int literal would not match.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rials grouped") << Currency::rial << qint64(12345) << QStringLiteral("۱۲٬۳۴۵") + rial;
        // 12345 rials are 1234 tomans and 5 rials left over, and the 5 becomes the single decimal.
        QTest::newRow("tomans with decimal")
            << Currency::toman << qint64(12345) << QStringLiteral("۱٬۲۳۴٫۵") + toman;
        // 120 rials divide evenly into 12 tomans, so neither a decimal mark nor a zero is written.
        QTest::newRow("tomans without zero decimal")
            << Currency::toman << qint64(120) << QStringLiteral("۱۲") + toman;
        QTest::newRow("negative rials")
            << Currency::rial << qint64(-5000) << minus + QStringLiteral("۵٬۰۰۰") + rial;
        QTest::newRow("negative tomans")
            << Currency::toman << qint64(-12345) << minus + QStringLiteral("۱٬۲۳۴٫۵") + toman;
        // The whole part of -5 / 10 is 0, which has no sign. The minus must therefore come from
        // the amount itself, or this would read as plus one half.
        QTest::newRow("negative half toman")
            << Currency::toman << qint64(-5) << minus + QStringLiteral("۰٫۵") + toman;
        QTest::newRow("zero rials") << Currency::rial << qint64(0) << QStringLiteral("۰") + rial;
        QTest::newRow("zero tomans") << Currency::toman << qint64(0) << QStringLiteral("۰") + toman;
        // 999 and 1000 lie on either side of the first grouping mark.
        QTest::newRow("three digits, no separator")
            << Currency::rial << qint64(999) << QStringLiteral("۹۹۹") + rial;
        QTest::newRow("four digits") << Currency::rial << qint64(1000) << QStringLiteral("۱٬۰۰۰") + rial;
        // The largest amount the money fields accept, 99999999999 rials, written in tomans.
        QTest::newRow("maximum in tomans")
            << Currency::toman << qint64(99999999999) << QStringLiteral("۹٬۹۹۹٬۹۹۹٬۹۹۹٫۹") + toman;
        // The magnitude of this amount is 9223372036854775808, one more than the largest qint64.
        // Negating it as a qint64 would overflow, so the digits have to be produced some other
        // way.
        QTest::newRow("smallest qint64") << Currency::rial << std::numeric_limits<qint64>::min()
                                         << minus + QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸") + rial;
        QTest::newRow("smallest qint64 in tomans")
            << Currency::toman << std::numeric_limits<qint64>::min()
            << minus + QStringLiteral("۹۲۲٬۳۳۷٬۲۰۳٬۶۸۵٬۴۷۷٬۵۸۰٫۸") + toman;
        QTest::newRow("largest qint64 in tomans") << Currency::toman << std::numeric_limits<qint64>::max()
                                                  << QStringLiteral("۹۲۲٬۳۳۷٬۲۰۳٬۶۸۵٬۴۷۷٬۵۸۰٫۷") + toman;
    }
    // formatMoneyMagnitude writes the same without the sign, for every amount.
    void formatMoney() {
        QFETCH(Currency, currency);
        QFETCH(qint64, amount);
        QFETCH(QString, expected);
        // The qualification is needed: inside the class the plain name finds the test slot, which
        // takes no arguments and hides the function. The same holds for parseMoneyText and
        // fieldAmountOrNull below.
        QCOMPARE(pelvora::formatMoney(currency, amount), expected);
        // The magnitude is the expected text without its sign; mid(2) drops the direction mark
        // together with the minus.
        QCOMPARE(formatMoneyMagnitude(currency, amount),
                 expected.startsWith(minus) ? expected.mid(2) : expected);
    }

    void sheetAmount_data() {
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<double>("number");
        // True when the amount in its unit has a non-zero decimal: 12345 rials as tomans are
        // 1234.5, so true, while 1234560 are 123456, so false. Rials have no decimal, whatever
        // their last digit is.
        QTest::addColumn<bool>("tenth");
        QTest::addColumn<QString>("shown"); // with "#,##0.0" when tenth, else "#,##0"
        QTest::newRow("rials") << Currency::rial << qint64(1234567) << 1234567.0 << false << "1,234,567";
        // A last digit of 5 matters for tomans only; 15 rials stay the whole number 15.
        QTest::newRow("rials ending in 5") << Currency::rial << qint64(15) << 15.0 << false << "15";
        QTest::newRow("tomans") << Currency::toman << qint64(1234560) << 123456.0 << false << "123,456";
        QTest::newRow("tomans with a tenth")
            << Currency::toman << qint64(12345) << 1234.5 << true << "1,234.5";
        QTest::newRow("negative tomans")
            << Currency::toman << qint64(-12345) << -1234.5 << true << "-1,234.5";
        QTest::newRow("half a toman") << Currency::toman << qint64(-5) << -0.5 << true << "-0.5";
        QTest::newRow("zero") << Currency::toman << qint64(0) << 0.0 << false << "0";
        // The sign must not count as a digit when grouping: -999 gets no comma although the text
        // is four characters long.
        QTest::newRow("three digits") << Currency::rial << qint64(-999) << -999.0 << false << "-999";
        // -2^63 is a power of two, so the double holds it exactly and the cast loses nothing.
        QTest::newRow("smallest qint64")
            << Currency::rial << std::numeric_limits<qint64>::min()
            << double(std::numeric_limits<qint64>::min()) << false << "-9,223,372,036,854,775,808";
        // The shown text has more digits than a double can hold: near 9.2e17 neighbouring doubles
        // are 128 apart. The text must therefore be made from the integer amount, and a version
        // that formats the number column would fail here.
        QTest::newRow("smallest qint64 in tomans")
            << Currency::toman << std::numeric_limits<qint64>::min()
            << double(std::numeric_limits<qint64>::min()) / 10 << true << "-922,337,203,685,477,580.8";
    }
    // The number a spreadsheet holds of an amount, its tenth, and its shown text; the shown text is
    // formatMoney's number in ASCII digits, and a whole number shown "#,##0.0" ends in ".0".
    void sheetAmount() {
        QFETCH(Currency, currency);
        QFETCH(qint64, amount);
        QFETCH(double, number);
        QFETCH(bool, tenth);
        QFETCH(QString, shown);
        // QCOMPARE compares doubles with a small relative tolerance, so this check alone would not
        // notice a wrong last digit in a very large amount. The text comparison below does.
        QCOMPARE(amountInUnit(currency, amount), number);
        QCOMPARE(amountHasTenth(currency, amount), tenth);
        // The format follows the amount here: passing tenth asks for one decimal exactly when
        // there is one to show.
        QCOMPARE(formatSheetAmount(currency, amount, tenth), shown);
        QString persian = pelvora::formatMoney(currency, amount);
        // Removes the unit with its leading space, leaving sign, digits and marks. The size has to
        // come from the same currency, because the two unit words differ in length.
        persian.chop(currency == Currency::toman ? toman.size() : rial.size());
        QString latin = shown;
        // Turns the ASCII text into the Persian one, character by character: the comma becomes the
        // Arabic thousands separator, the dot the Arabic decimal separator, and a digit is added
        // to U+06F0, so 7 becomes U+06F7. The hyphen passes unchanged.
        for (QChar& c : latin)
            c = c == u','     ? QChar(0x066C)
                : c == u'.'   ? QChar(0x066B)
                : c.isDigit() ? QChar(0x06F0 + c.digitValue())
                              : c;
        // The sign is replaced after the loop because one hyphen becomes two code units, which an
        // assignment to a single QChar cannot do. By now the variable holds Persian digits, in
        // spite of its name.
        QCOMPARE(latin.replace(QStringLiteral("-"), minus), persian);
        // Asking for a decimal on a whole number must add ".0" and change nothing else, so
        // "123,456" becomes "123,456.0". Amounts with a real tenth were already checked in that
        // format above.
        if (!tenth)
            QCOMPARE(formatSheetAmount(currency, amount, true), shown + QStringLiteral(".0"));
    }

    void parseMoneyText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        // The unit in the text decides the scale: a rial number is taken as it is, a toman number
        // is multiplied by ten. The parser gets no currency argument.
        QTest::newRow("rial text") << QStringLiteral("۱۲٬۳۴۵") + rial << qint64(12345);
        QTest::newRow("toman text") << QStringLiteral("۱٬۲۳۴٫۵") + toman << qint64(12345);
        // Without a unit the digits have no scale, so the result is 0 rather than an error or a
        // guess. Text read from a field has to keep its unit to keep its amount.
        QTest::newRow("no unit") << QStringLiteral("۱۲۳۴۵") << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") + rial << qint64(123);
        QTest::newRow("ASCII digits with commas") << QStringLiteral("1,000") + rial << qint64(1000);
        QTest::newRow("fa_IR negative rials") << minus + QStringLiteral("۵٬۰۰۰") + rial << qint64(-5000);
        // The whole part is zero, so the sign has to be kept apart from it: minus 0.5 toman must
        // give -5, not 5.
        QTest::newRow("fa_IR negative tomans") << minus + QStringLiteral("۰٫۵") + toman << qint64(-5);
        QTest::newRow("ASCII minus") << QStringLiteral("-12") + rial << qint64(-12);
        // The slash is a decimal mark here and not a division: 12/5 is 12.5 tomans, which is 125
        // rials.
        QTest::newRow("slash as decimal mark") << QStringLiteral("12/5") + toman << qint64(125);
        QTest::newRow("dot as decimal mark") << QStringLiteral("۱۲.۵") + toman << qint64(125);
        // Only the first decimal counts, as it is the rial digit. 1.29 gives 12 rials; rounding
        // would give 13.
        QTest::newRow("extra decimals truncated") << QStringLiteral("1.29") + toman << qint64(12);
        // A missing decimal counts as zero, so 12 tomans are still scaled to 120.
        QTest::newRow("toman whole number") << QStringLiteral("۱۲") + toman << qint64(120);
        // A minus makes the number negative only when it comes before the digits. Later it is
        // skipped and the digits join, so 5-0 reads as 50.
        QTest::newRow("minus after a digit ignored") << QStringLiteral("5-0") + rial << qint64(50);
    }
    void parseMoneyText() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(pelvora::parseMoneyText(text), expected);
    }
    // A unit with no readable number in front of it is an error, unlike text without a unit, which
    // gives 0. Callers that pass on text holding a unit have to expect the exception.
    void parseMoneyTextFailsOnUnitWithoutNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("rial word alone") << QStringLiteral("ریال");
        QTest::newRow("toman word alone") << QStringLiteral("تومان");
        // A mark without a digit on either side is not read as zero.
        QTest::newRow("decimal mark alone") << QStringLiteral(".") + toman;
        QTest::newRow("two decimal marks") << QStringLiteral("1.2.3") + toman;
        // Twenty nines exceed the largest qint64, about 9.2e18, and must throw instead of wrapping
        // to some other amount.
        QTest::newRow("too many digits") << QStringLiteral("99999999999999999999") + rial;
    }
    void parseMoneyTextFailsOnUnitWithoutNumber() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(FormatError, pelvora::parseMoneyText(text));
    }
    // Written text must give back the same amount in both units. The small values test the
    // decimal: 1 rial is 0.1 toman, 9 is 0.9 and 10 is exactly 1, while -1 needs its sign kept on
    // a whole part of zero.
    void formatThenParseRoundTrips() {
        for (const qint64 amount : {qint64(0), qint64(1), qint64(-1), qint64(9), qint64(10),
                                    qint64(123456789), qint64(-987654321), qint64(99999999999)}) {
            QCOMPARE(pelvora::parseMoneyText(pelvora::formatMoney(Currency::rial, amount)), amount);
            QCOMPARE(pelvora::parseMoneyText(pelvora::formatMoney(Currency::toman, amount)), amount);
        }
    }
    // Separates a field with nothing in it from one whose amount is 0: empty text gives no value,
    // but a single space is text without a unit and so gives 0.
    void fieldAmountOrNull() {
        QVERIFY(!pelvora::fieldAmountOrNull(QString()).has_value());
        QCOMPARE(*pelvora::fieldAmountOrNull(QStringLiteral("۵") + rial), qint64(5));
        QCOMPARE(*pelvora::fieldAmountOrNull(QStringLiteral(" ")), qint64(0));
    }

    // One edit of a money field: previous text and caret, the edited text and caret, the value shown after it
    // (caret -1: the empty value, no selection).
    void moneyInput_data() {
        QTest::addColumn<MoneyInputCase>("c");
        // The maximum as the field shows it: eleven digits and three grouping marks, 14 characters
        // before the unit.
        const QString max = QStringLiteral("۹۹٬۹۹۹٬۹۹۹٬۹۹۹") + rial;
        // The typed text has no unit yet. The formatter adds it, and the caret must stay after the
        // digit, not move to the end of the longer text.
        QTest::newRow("first digit") << MoneyInputCase{.currency = Currency::rial,
                                                       .allowZero = true,
                                                       .previous = "",
                                                       .previousCaret = 0,
                                                       .next = "5",
                                                       .nextCaret = 1,
                                                       .expected = QStringLiteral("۵") + rial,
                                                       .expectedCaret = 1};
        // A twelfth digit would make 999999999999. The edit is undone as a whole, text and caret,
        // rather than cut down to the maximum.
        QTest::newRow("beyond the maximum refused")
            << MoneyInputCase{.currency = Currency::rial,
                              .allowZero = true,
                              .previous = max,
                              .previousCaret = 14,
                              .next = QStringLiteral("۹۹٬۹۹۹٬۹۹۹٬۹۹۹9") + rial,
                              .nextCaret = 15,
                              .expected = max,
                              .expectedCaret = 14};
        // The typed digit may be ASCII among Persian ones. Adding it moves the grouping mark,
        // "۱٬۲۳۴5" to "۱۲٬۳۴۵", but both have six characters before the unit and the caret stays
        // at 6.
        QTest::newRow("regrouped, caret before the unit")
            << MoneyInputCase{.currency = Currency::rial,
                              .allowZero = true,
                              .previous = QStringLiteral("۱٬۲۳۴") + rial,
                              .previousCaret = 5,
                              .next = QStringLiteral("۱٬۲۳۴5") + rial,
                              .nextCaret = 6,
                              .expected = QStringLiteral("۱۲٬۳۴۵") + rial,
                              .expectedCaret = 6};
        // The caret is in the middle of the number, with five characters of the number after it
        // both before and after formatting. Counting from the end keeps it beside the typed digit
        // when marks are added on its left.
        QTest::newRow("caret keeps its distance from the end")
            << MoneyInputCase{.currency = Currency::rial,
                              .allowZero = true,
                              .previous = QStringLiteral("۱۲٬۳۴۵") + rial,
                              .previousCaret = 1,
                              .next = QStringLiteral("۱9۲٬۳۴۵") + rial,
                              .nextCaret = 2,
                              .expected = QStringLiteral("۱۹۲٬۳۴۵") + rial,
                              .expectedCaret = 2};
        // Only the unit is left, which parseMoneyText rejects with an exception. The formatter has
        // to treat this as clearing the field; restoring the previous value would make the last
        // digit impossible to delete.
        QTest::newRow("last digit deleted") << MoneyInputCase{.currency = Currency::rial,
                                                              .allowZero = true,
                                                              .previous = QStringLiteral("۵") + rial,
                                                              .previousCaret = 1,
                                                              .next = rial,
                                                              .nextCaret = 0,
                                                              .expected = "",
                                                              .expectedCaret = -1};
        // A zero that is not allowed empties the field (caret -1) and does not bring back the
        // previous value, which would have caret 0.
        QTest::newRow("zero refused") << MoneyInputCase{.currency = Currency::rial,
                                                        .allowZero = false,
                                                        .previous = "",
                                                        .previousCaret = 0,
                                                        .next = "0",
                                                        .nextCaret = 1,
                                                        .expected = "",
                                                        .expectedCaret = -1};
        QTest::newRow("zero allowed") << MoneyInputCase{.currency = Currency::rial,
                                                        .allowZero = true,
                                                        .previous = "",
                                                        .previousCaret = 0,
                                                        .next = "0",
                                                        .nextCaret = 1,
                                                        .expected = QStringLiteral("۰") + rial,
                                                        .expectedCaret = 1};
        QTest::newRow("Arabic-Indic paste") << MoneyInputCase{.currency = Currency::rial,
                                                              .allowZero = true,
                                                              .previous = "",
                                                              .previousCaret = 0,
                                                              .next = QStringLiteral("١٢٣"),
                                                              .nextCaret = 3,
                                                              .expected = QStringLiteral("۱۲۳") + rial,
                                                              .expectedCaret = 3};
        // Deleting the first digit leaves the caret at 0, and formatting must not push it behind
        // the next digit.
        QTest::newRow("caret stays at the start") << MoneyInputCase{.currency = Currency::rial,
                                                                    .allowZero = true,
                                                                    .previous = QStringLiteral("۱۲") + rial,
                                                                    .previousCaret = 1,
                                                                    .next = QStringLiteral("۲") + rial,
                                                                    .nextCaret = 0,
                                                                    .expected = QStringLiteral("۲") + rial,
                                                                    .expectedCaret = 0};
        // Several characters disappear in one edit. The remaining text already has its final form,
        // so the caret stays right after the single digit even though the previous text was much
        // longer.
        QTest::newRow("caret at least 1") << MoneyInputCase{.currency = Currency::rial,
                                                            .allowZero = true,
                                                            .previous = QStringLiteral("۱۲٬۳۴۵") + rial,
                                                            .previousCaret = 1,
                                                            .next = QStringLiteral("۵") + rial,
                                                            .nextCaret = 1,
                                                            .expected = QStringLiteral("۵") + rial,
                                                            .expectedCaret = 1};
        // Twenty-four digits do not fit in 64 bits. The caret of 0 shows that the previous, empty
        // value was restored.
        QTest::newRow("too many digits refused") << MoneyInputCase{.currency = Currency::rial,
                                                                   .allowZero = true,
                                                                   .previous = "",
                                                                   .previousCaret = 0,
                                                                   .next = "123456789012345678901234",
                                                                   .nextCaret = 24,
                                                                   .expected = "",
                                                                   .expectedCaret = 0};
        // The amount is still 120 rials, for which formatMoney writes no decimal. The formatter
        // has to add the mark and a zero itself, or a typed mark would vanish at once and no
        // decimal could be entered. The caret goes after that zero, at 4.
        QTest::newRow("toman decimal mark typed")
            << MoneyInputCase{.currency = Currency::toman,
                              .allowZero = true,
                              .previous = QStringLiteral("۱۲") + toman,
                              .previousCaret = 2,
                              .next = QStringLiteral("۱۲.") + toman,
                              .nextCaret = 3,
                              .expected = QStringLiteral("۱۲٫۰") + toman,
                              .expectedCaret = 4};
        QTest::newRow("toman slash as mark") << MoneyInputCase{.currency = Currency::toman,
                                                               .allowZero = true,
                                                               .previous = QStringLiteral("۱۲") + toman,
                                                               .previousCaret = 2,
                                                               .next = QStringLiteral("۱۲/") + toman,
                                                               .nextCaret = 3,
                                                               .expected = QStringLiteral("۱۲٫۰") + toman,
                                                               .expectedCaret = 4};
        // Typing 5 behind the filled-in zero gives "۱۲٫۰5". The newest digit takes the place of
        // the zero; plain parsing would keep the first decimal and lose what was typed.
        QTest::newRow("toman decimal typed") << MoneyInputCase{.currency = Currency::toman,
                                                               .allowZero = true,
                                                               .previous = QStringLiteral("۱۲٫۰") + toman,
                                                               .previousCaret = 4,
                                                               .next = QStringLiteral("۱۲٫۰5") + toman,
                                                               .nextCaret = 5,
                                                               .expected = QStringLiteral("۱۲٫۵") + toman,
                                                               .expectedCaret = 4};
        // The same rule with a decimal other than zero: there is room for one digit, and of "۵7"
        // the later 7 wins.
        QTest::newRow("toman decimal replaced") << MoneyInputCase{.currency = Currency::toman,
                                                                  .allowZero = true,
                                                                  .previous = QStringLiteral("۱۲٫۵") + toman,
                                                                  .previousCaret = 4,
                                                                  .next = QStringLiteral("۱۲٫۵7") + toman,
                                                                  .nextCaret = 5,
                                                                  .expected = QStringLiteral("۱۲٫۷") + toman,
                                                                  .expectedCaret = 4};
        // Here a mark at the end is removed, while a mark typed after "۱۲" gained a zero. The
        // previous value differs, since this one already had a decimal. If the zero were added
        // here too, the decimal part could not be deleted.
        QTest::newRow("toman decimal deleted") << MoneyInputCase{.currency = Currency::toman,
                                                                 .allowZero = true,
                                                                 .previous = QStringLiteral("۱۲٫۵") + toman,
                                                                 .previousCaret = 4,
                                                                 .next = QStringLiteral("۱۲٫") + toman,
                                                                 .nextCaret = 3,
                                                                 .expected = QStringLiteral("۱۲") + toman,
                                                                 .expectedCaret = 2};
        // The new grouping mark lies before the caret, so the position grows from 4 to 5 while the
        // caret stays behind the last digit.
        QTest::newRow("toman grouped") << MoneyInputCase{.currency = Currency::toman,
                                                         .allowZero = true,
                                                         .previous = QStringLiteral("۱۲۳") + toman,
                                                         .previousCaret = 3,
                                                         .next = QStringLiteral("۱۲۳4") + toman,
                                                         .nextCaret = 4,
                                                         .expected = QStringLiteral("۱٬۲۳۴") + toman,
                                                         .expectedCaret = 5};
        // The limit is in rials: 10000000000 tomans are 100000000000 rials, one more than the
        // maximum, although the typed number itself is smaller than 99999999999.
        QTest::newRow("toman beyond the maximum") << MoneyInputCase{.currency = Currency::toman,
                                                                    .allowZero = true,
                                                                    .previous = "",
                                                                    .previousCaret = 0,
                                                                    .next = "10000000000",
                                                                    .nextCaret = 11,
                                                                    .expected = "",
                                                                    .expectedCaret = 0};
        QTest::newRow("toman zero refused") << MoneyInputCase{.currency = Currency::toman,
                                                              .allowZero = false,
                                                              .previous = "",
                                                              .previousCaret = 0,
                                                              .next = "0",
                                                              .nextCaret = 1,
                                                              .expected = "",
                                                              .expectedCaret = -1};
        // A mark without digits is refused and the previous value returns (caret 0), unlike a
        // forbidden zero, which empties the field (caret -1).
        QTest::newRow("toman mark alone refused") << MoneyInputCase{.currency = Currency::toman,
                                                                    .allowZero = true,
                                                                    .previous = "",
                                                                    .previousCaret = 0,
                                                                    .next = ".",
                                                                    .nextCaret = 1,
                                                                    .expected = "",
                                                                    .expectedCaret = 0};
    }
    void moneyInput() {
        QFETCH(MoneyInputCase, c);
        const MoneyInputFormatter formatter = createMoneyInputFormatter(c.currency, c.allowZero);
        const TextEditValue result =
            formatter.formatEdit(TextEditValue::withCaret(c.previous, c.previousCaret),
                                 TextEditValue::withCaret(c.next, c.nextCaret));
        QCOMPARE(result.text, c.expected);
        // Base and extent are compared separately with the same number, so the result must be a
        // plain caret and not a selection.
        QCOMPARE(result.selection.base, c.expectedCaret);
        QCOMPARE(result.selection.extent, c.expectedCaret);
        QVERIFY(!result.composing.isValid());
        // A value left in the field must be readable: parsing it must neither throw nor give a
        // negative amount.
        if (!c.expected.isEmpty())
            QCOMPARE(pelvora::parseMoneyText(result.text) >= 0, true);
    }
    // Typed (or pasted) numbers at and around the bounds: the maximum, the 64-bit range, and numbers that
    // wrap to a small one when multiplied before the range is checked (2^64 + 4 and 2^64).
    void inputBounds_data() {
        // In "0-120" the part before the dash is the minimum and the part after it the maximum;
        // "0-" has no maximum.
        QTest::addColumn<QString>("field"); // rial, toman, or digits with the bounds "min-max"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "previous": refused, the previous value stays
        // The test function compares with this same word, so the two have to change together. It
        // differs from the empty text used in the digits rows, where the field is cleared instead
        // of restored.
        const QString refused = "previous";
        QTest::newRow("rial maximum") << "rial"
                                      << "99999999999" << QStringLiteral("۹۹٬۹۹۹٬۹۹۹٬۹۹۹") + rial;
        QTest::newRow("rial maximum + 1") << "rial"
                                          << "100000000000" << refused;
        QTest::newRow("rial 2^63 - 1") << "rial"
                                       << "9223372036854775807" << refused;
        QTest::newRow("rial 2^63") << "rial"
                                   << "9223372036854775808" << refused;
        // Building the number digit by digit, 1844674407370955162 still fits, and the last step,
        // times ten plus 0, gives 2^64 + 4, which is 4 in 64 bits. A check of the result alone
        // would accept 4 rials, so the range must be checked before multiplying.
        QTest::newRow("rial 2^64 + 4") << "rial"
                                       << "18446744073709551620" << refused;
        // Here the multiplication gives 2^64 - 6, which fits in unsigned 64 bits, and adding the
        // last digit, 6, wraps it to 0. The addition needs the range check as well.
        QTest::newRow("rial 2^64") << "rial"
                                   << "18446744073709551616" << refused;
        QTest::newRow("rial 2^64 + 4, Persian digits")
            << "rial" << QStringLiteral("۱۸۴۴۶۷۴۴۰۷۳۷۰۹۵۵۱۶۲۰") << refused;
        // The decimal is the last rial digit, so this is 99999999999 rials, exactly the maximum,
        // and is accepted.
        QTest::newRow("toman maximum") << "toman"
                                       << "9999999999.9" << QStringLiteral("۹٬۹۹۹٬۹۹۹٬۹۹۹٫۹") + toman;
        QTest::newRow("toman maximum + 0.1") << "toman"
                                             << "10000000000" << refused;
        QTest::newRow("toman 2^64 + 4") << "toman"
                                        << "18446744073709551620" << refused;
        QTest::newRow("digits 2^63 - 1 kept") << "0-"
                                              << "9223372036854775807"
                                              << "9223372036854775807";
        // One above the largest qint64 can no longer be read, and the digits field becomes empty
        // rather than keeping the text or showing a limit.
        QTest::newRow("digits 2^63 unreadable") << "0-"
                                                << "9223372036854775808"
                                                << "";
        QTest::newRow("digits 2^64 + 4 unreadable") << "0-"
                                                    << "18446744073709551620"
                                                    << "";
        QTest::newRow("digits at the maximum") << "0-120"
                                               << "120"
                                               << "120";
        // A readable number above the maximum is lowered to it, where a money field would refuse
        // the edit.
        QTest::newRow("digits above the maximum") << "0-120"
                                                  << "121"
                                                  << "120";
        // Reading comes before limiting: a number too large for 64 bits gives an empty field, not
        // 120, and it must not be taken for the 4 it would wrap to.
        QTest::newRow("digits 2^64 + 4 with a maximum") << "0-120"
                                                        << "18446744073709551620"
                                                        << "";
    }
    void inputBounds() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The caret is at the end of the text, as it is after typing or pasting.
        const TextEditValue next = TextEditValue::withCaret(typed, int(typed.size()));
        if (field == "rial" || field == "toman") {
            const Currency currency = field == "rial" ? Currency::rial : Currency::toman;
            // The previous value is not empty, so a refused edit, which shows "۱۲" and the unit
            // again, cannot be mistaken for a cleared field.
            const TextEditValue previous =
                TextEditValue::withCaret(QStringLiteral("۱۲") + (field == "rial" ? rial : toman), 2);
            const TextEditValue result = createMoneyInputFormatter(currency).formatEdit(previous, next);
            QCOMPARE(result.text, shown == "previous" ? previous.text : shown);
            // Whatever was typed, the amount in the field stays within the maximum, refused rows
            // included: their previous value reads as 12 rials or 120.
            QVERIFY(pelvora::parseMoneyText(result.text) <= MoneyInputFormatter::kMaximum);
            return;
        }
        // Splitting keeps empty parts, so "0-" still gives two entries and bounds[1] exists. The
        // dash is the separator, so a negative minimum cannot be written in this form.
        const QStringList bounds = field.split('-');
        const std::optional<qint64> maximum =
            bounds[1].isEmpty() ? std::nullopt : std::optional<qint64>(bounds[1].toLongLong());
        const DigitsInputFormatter formatter(bounds[0].toLongLong(), maximum);
        QCOMPARE(formatter.formatEdit(TextEditValue::empty(), next).text, shown);
    }

    // One path from typing to amount: Arabic-Indic digits with a slash become grouped Persian
    // text, which parses to 12345 rials. The maximum is reported in rials even by a toman
    // formatter.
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
        // Mixes letters, two Persian digits and an Arabic-Indic one. Each digit is replaced by one
        // ASCII character, so the length is unchanged and the selection offsets remain valid as
        // they are.
        TextEditValue next{QStringLiteral("ab۱۲٣"), TextSelection{4, 1}, TextRange{0, 2}};
        TextEditValue result = formatter.formatEdit(TextEditValue::empty(), next);
        QCOMPARE(result.text, QStringLiteral("ab123"));
        QCOMPARE(result.selection, (TextSelection{4, 1})); // the reversed selection stays reversed
        QVERIFY(!result.composing.isValid());              // the text changed
        // Nothing needs replacing here, so the value must pass through whole: the composing range
        // stays, and the invalid selection (-1) is not turned into a caret.
        next = TextEditValue{QStringLiteral("abc"), TextSelection{-1, -1}, TextRange{0, 3}};
        result = formatter.formatEdit(TextEditValue::empty(), next);
        QCOMPARE(result.text, QStringLiteral("abc"));
        QVERIFY(!result.selection.isValid());
        QCOMPARE(result.composing, (TextRange{0, 3}));
    }

    void digitsInput_data() {
        QTest::addColumn<DigitsInputCase>("c");
        // The caret moves to the number of digits before it: of the five characters "a۱-٢b" two
        // are digits, so 5 becomes 2. The dash is dropped like a letter, so no negative number can
        // arise.
        QTest::newRow("digits only, caret follows") << DigitsInputCase{.minimum = -1,
                                                                       .maximum = -1,
                                                                       .text = QStringLiteral("a۱-٢b3"),
                                                                       .base = 5,
                                                                       .extent = 5,
                                                                       .expected = "123",
                                                                       .expectedBase = 2,
                                                                       .expectedExtent = 2};
        // Both ends are mapped on their own: "1x2y" holds two digits and "1" holds one, so 4 and 1
        // become 2 and 1 and the selection stays reversed.
        QTest::newRow("reversed selection") << DigitsInputCase{.minimum = -1,
                                                               .maximum = -1,
                                                               .text = QStringLiteral("1x2y3"),
                                                               .base = 4,
                                                               .extent = 1,
                                                               .expected = "123",
                                                               .expectedBase = 2,
                                                               .expectedExtent = 1};
        // With a bound set the digits are treated as a number, so "007" becomes "7" and the caret
        // moves back from 3 to 1, the end of the shorter text.
        QTest::newRow("leading zeros dropped") << DigitsInputCase{.minimum = 1,
                                                                  .maximum = -1,
                                                                  .text = "007",
                                                                  .base = 3,
                                                                  .extent = 3,
                                                                  .expected = "7",
                                                                  .expectedBase = 1,
                                                                  .expectedExtent = 1};
        // A lone zero under a minimum of 1 clears the field; it is not raised to 1, as the 3 under
        // a minimum of 5 is further down.
        QTest::newRow("zero alone emptied") << DigitsInputCase{.minimum = 1,
                                                               .maximum = -1,
                                                               .text = "0",
                                                               .base = 1,
                                                               .extent = 1,
                                                               .expected = "",
                                                               .expectedBase = 0,
                                                               .expectedExtent = 0};
        // Eighteen digits fit in a qint64 and must come back exactly, which a conversion through
        // double would not ensure.
        QTest::newRow("long number kept") << DigitsInputCase{.minimum = 1,
                                                             .maximum = -1,
                                                             .text = "123456789012345678",
                                                             .base = 18,
                                                             .extent = 18,
                                                             .expected = "123456789012345678",
                                                             .expectedBase = 18,
                                                             .expectedExtent = 18};
        QTest::newRow("above the maximum") << DigitsInputCase{.minimum = 0,
                                                              .maximum = 120,
                                                              .text = "150",
                                                              .base = 3,
                                                              .extent = 3,
                                                              .expected = "120",
                                                              .expectedBase = 3,
                                                              .expectedExtent = 3};
        QTest::newRow("within bounds, leading zero") << DigitsInputCase{.minimum = 0,
                                                                        .maximum = 120,
                                                                        .text = "012",
                                                                        .base = 3,
                                                                        .extent = 3,
                                                                        .expected = "12",
                                                                        .expectedBase = 2,
                                                                        .expectedExtent = 2};
        // Without digits there is no number to limit, so the result is empty and not the minimum,
        // 0.
        QTest::newRow("nothing readable") << DigitsInputCase{.minimum = 0,
                                                             .maximum = 120,
                                                             .text = "abc",
                                                             .base = 3,
                                                             .extent = 3,
                                                             .expected = "",
                                                             .expectedBase = 0,
                                                             .expectedExtent = 0};
        // The number is raised as soon as it is below the minimum, while typing: 3 turns into 5.
        QTest::newRow("below the minimum") << DigitsInputCase{.minimum = 5,
                                                              .maximum = -1,
                                                              .text = "3",
                                                              .base = 1,
                                                              .extent = 1,
                                                              .expected = "5",
                                                              .expectedBase = 1,
                                                              .expectedExtent = 1};
        // A number already in its final form keeps its caret in the middle, at 1, instead of
        // having it moved to the end.
        QTest::newRow("unchanged") << DigitsInputCase{.minimum = 0,
                                                      .maximum = 120,
                                                      .text = "99",
                                                      .base = 1,
                                                      .extent = 1,
                                                      .expected = "99",
                                                      .expectedBase = 1,
                                                      .expectedExtent = 1};
    }
    void digitsInput() {
        QFETCH(DigitsInputCase, c);
        // The -1 of the rows becomes an absent bound here. Passing it on as a number would make -1
        // a real maximum.
        const DigitsInputFormatter formatter(c.minimum < 0 ? std::nullopt : std::optional<qint64>(c.minimum),
                                             c.maximum < 0 ? std::nullopt : std::optional<qint64>(c.maximum));
        const TextEditValue result = formatter.formatEdit(
            TextEditValue::empty(), TextEditValue{c.text, TextSelection{c.base, c.extent}, {}});
        QCOMPARE(result.text, c.expected);
        QCOMPARE(result.selection.base, c.expectedBase);
        QCOMPARE(result.selection.extent, c.expectedExtent);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below,
// after the class definition it refers to.
PELVORA_GUILESS_TEST(TestMoney)
#include "tst_money.moc"

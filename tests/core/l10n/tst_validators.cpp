/*
 * Checks the form validators, the readers that turn field text into values, Persian sorting,
 * search patterns and the joining of names. A validator returns a message, or nothing when the
 * text is accepted; a reader returns the value or throws FormatError. Table columns hold plain
 * strings, so two helpers translate: textOrAbsent makes the argument and orOk flattens the result.
 * Messages are compared in full, so a change of wording in a validator has to be repeated here.
 */
#include <QTest>

#include "core/l10n/validators.h"
#include "model/funds/fund_validators.h"

using namespace pelvora;

namespace {

const QString mobileMissing = QStringLiteral("تلفن همراه را وارد کنید.");
const QString mobileInvalid = QStringLiteral("تلفن همراه نامعتبر است.");

// Turns "no message" into the word ok, so that one QString column can describe both acceptance and
// a given message.
QString orOk(const std::optional<QString>& message) {
    return message.value_or(QStringLiteral("ok"));
}

// "<null>" in a table stands for an absent text.
std::optional<QString> textOrAbsent(const QString& text) {
    // An empty text stays a present value, so rows can tell "" from an absent text; toLikePattern
    // treats the two differently.
    return text == QLatin1String("<null>") ? std::nullopt : std::optional<QString>(text);
}

// Gives joinWithAnd a list of objects to join by title; the id must not show up in the result.
struct AccountRef {
    qint64 id;
    QString title;
};

} // namespace

// As the slots are named after the functions they check, calls to those functions need the
// namespace in front, or they would find the slot.
class TestValidators : public QObject {
    Q_OBJECT
private slots:
    void validateMobile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QString>("expected");
        QTest::newRow("09 and nine characters") << "09123456789" << false << "ok";
        QTest::newRow("9 and nine characters") << "9123456789" << false << "ok";
        // Only the length and the leading characters count here. An accepted text may still make
        // fieldMobileNumber throw, as letters do.
        QTest::newRow("non-digits not checked") << "09abcdefghi" << false << "ok";
        // The two accepted forms have different lengths: eleven characters from 09, ten from 9.
        // This row and the next three each miss one of those conditions.
        QTest::newRow("ten characters from 0") << "0912345678" << false << mobileInvalid;
        QTest::newRow("eleven from 08") << "08123456789" << false << mobileInvalid;
        QTest::newRow("eleven from 9") << "91234567890" << false << mobileInvalid;
        QTest::newRow("ten from 1") << "1123456789" << false << mobileInvalid;
        QTest::newRow("empty required") << "" << false << mobileMissing;
        QTest::newRow("absent required") << "<null>" << false << mobileMissing;
        QTest::newRow("empty optional") << "" << true << "ok";
        // The optional flag excuses an empty field, not a wrong one.
        QTest::newRow("invalid even when optional") << "123" << true << mobileInvalid;
    }
    void validateMobile() {
        QFETCH(QString, text);
        QFETCH(bool, optional);
        QFETCH(QString, expected);
        QCOMPARE(orOk(pelvora::validateMobile(textOrAbsent(text), optional)), expected);
    }

    void validateLoginCode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "1234"
                                << "ok";
        QTest::newRow("letter inside") << "12a4" << QStringLiteral("فقط اعداد");
        // Persian digits are refused here, although fieldInt reads them, so a code has to be in
        // ASCII digits before this check.
        QTest::newRow("Persian digits") << QStringLiteral("۱۲۳۴") << QStringLiteral("فقط اعداد");
        QTest::newRow("blank inside") << "12 4" << QStringLiteral("فقط اعداد");
        QTest::newRow("empty") << "" << QStringLiteral("کد ورود را وارد کنید.");
        QTest::newRow("absent") << "<null>" << QStringLiteral("کد ورود را وارد کنید.");
    }
    void validateLoginCode() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(orOk(pelvora::validateLoginCode(textOrAbsent(text))), expected);
    }

    void validateFundIdentifier_data() {
        QTest::addColumn<QString>("text");
        // Compact picks the shorter messages and also accepts an empty text, as the last two rows
        // show.
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("expected");
        QTest::newRow("too short") << "abc123" << false << QStringLiteral("شناسه حداقل 8 کاراکتر است.");
        QTest::newRow("too short, compact") << "abc123" << true << QStringLiteral("حداقل 8 کاراکتر");
        QTest::newRow("eight letters and digits") << "abcd1234" << false << "ok";
        QTest::newRow("upper case") << "ABCD1234xyz" << true << "ok";
        // Nine characters long, so the length rule passes and the blank alone causes the message.
        QTest::newRow("blank") << "abcd 1234" << false
                               << QStringLiteral("شناسه فقط شامل حروف و اعداد انگلیسی است.");
        QTest::newRow("underscore, compact")
            << "abcd_1234" << true << QStringLiteral("فقط حروف و اعداد انگلیسی");
        // Exactly eight characters, so it is the Persian digits that fail; a Unicode-aware digit
        // test would wrongly let them through.
        QTest::newRow("Persian digits") << QStringLiteral("abcd۱۲۳۴") << false
                                        << QStringLiteral("شناسه فقط شامل حروف و اعداد انگلیسی است.");
        QTest::newRow("empty") << "" << false << QStringLiteral("شناسه صندوق را وارد کنید.");
        QTest::newRow("empty, compact") << "" << true << "ok";
    }
    void validateFundIdentifier() {
        QFETCH(QString, text);
        QFETCH(bool, compact);
        QFETCH(QString, expected);
        QCOMPARE(orOk(pelvora::validateFundIdentifier(textOrAbsent(text), compact)), expected);
    }

    void validateFundName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << QStringLiteral("صندوق خانواده") << "ok";
        // Blanks count as nothing entered and get the same message as an empty or absent name.
        QTest::newRow("blanks only") << "   " << QStringLiteral("نام صندوق را وارد کنید.");
        QTest::newRow("empty") << "" << QStringLiteral("نام صندوق را وارد کنید.");
        QTest::newRow("absent") << "<null>" << QStringLiteral("نام صندوق را وارد کنید.");
    }
    void validateFundName() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(orOk(pelvora::validateFundName(textOrAbsent(text))), expected);
    }

    void validateEmail_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QString>("expected");
        const QString invalid = QStringLiteral("ایمیل نامعتبر است.");
        QTest::newRow("two-letter last label") << "ali@mail.ir" << false << "ok";
        QTest::newRow("dotted local part") << "ali.rezaei@mail.example.com" << false << "ok";
        // Quotes allow a blank in the local part; without them the same address is refused further
        // down.
        QTest::newRow("quoted local part") << "\"ali rezaei\"@mail.com" << false << "ok";
        // An address in brackets is exempt from the rule that the last label consists of at least
        // two letters.
        QTest::newRow("IPv4 in brackets") << "ali@[192.168.1.10]" << false << "ok";
        QTest::newRow("one-letter last label") << "ali@mail.i" << false << invalid;
        QTest::newRow("no dot in domain") << "ali@localhost" << false << invalid;
        QTest::newRow("no at sign") << "ali.mail.com" << false << invalid;
        QTest::newRow("blank in local part") << "ali rezaei@mail.com" << false << invalid;
        // A no-break space is not an ASCII blank, so a pattern that excludes only ASCII white
        // space would accept it.
        QTest::newRow("no-break space in local part")
            << QStringLiteral("ali\u00A0r@mail.com") << false << invalid;
        QTest::newRow("double dot") << "ali..r@mail.com" << false << invalid;
        // In a regular expression $ also matches before a final newline, so the pattern has to be
        // anchored to the very end of the text.
        QTest::newRow("trailing newline") << "ali@mail.com\n" << false << invalid;
        QTest::newRow("digits in the last label") << "ali@mail.c0m" << false << invalid;
        QTest::newRow("empty, required") << "" << false << QStringLiteral("ایمیل را وارد کنید.");
        QTest::newRow("empty, optional") << "" << true << "ok";
        QTest::newRow("absent, optional") << "<null>" << true << "ok";
        QTest::newRow("invalid, optional") << "ali@" << true << invalid;
    }
    void validateEmail() {
        QFETCH(QString, text);
        QFETCH(bool, optional);
        QFETCH(QString, expected);
        QCOMPARE(orOk(pelvora::validateEmail(textOrAbsent(text), optional)), expected);
    }

    void textReaders() {
        QCOMPARE(fieldTrimmedText("  نام  "), QStringLiteral("نام"));
        // Outer blanks go and inner ones stay. The star needs a value to be present, so it is used
        // only where text remains.
        QCOMPARE(*fieldTextOrNull(" a b "), QStringLiteral("a b"));
        // A text of blanks becomes "no value" rather than an empty string.
        QVERIFY(!fieldTextOrNull("   ").has_value());
        QVERIFY(!fieldTextOrNull(QString()).has_value());
    }

    void integerReaders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "error" when it must fail
        QTest::newRow("decimal") << "120"
                                 << "120";
        // Leading zeros are read as decimal, not as an octal prefix.
        QTest::newRow("leading zero") << "007"
                                      << "7";
        QTest::newRow("Persian digits") << QStringLiteral("۱۲۰") << "120";
        QTest::newRow("negative") << "-5"
                                  << "-5";
        QTest::newRow("letters") << "12a"
                                 << "error";
        QTest::newRow("blank inside") << "1 2"
                                      << "error";
        QTest::newRow("sign alone") << "-"
                                    << "error";
        QTest::newRow("empty") << ""
                               << "error";
        // This is 2^63, one above the largest qint64; it must fail instead of wrapping to a
        // negative number. The next row is the largest value that passes.
        QTest::newRow("too large") << "9223372036854775808"
                                   << "error";
        QTest::newRow("largest") << "9223372036854775807"
                                 << "9223372036854775807";
    }
    void integerReaders() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        if (expected == "error") {
            QVERIFY_THROWS_EXCEPTION(FormatError, fieldInt(text));
            // Empty text is where the two readers part: fieldInt throws, while fieldIntOrNull
            // returns no value, which the next slot checks.
            if (!text.isEmpty())
                QVERIFY_THROWS_EXCEPTION(FormatError, fieldIntOrNull(text));
        } else {
            // Both results are turned back into text because the expected column also has to hold
            // the word error.
            QCOMPARE(QString::number(fieldInt(text)), expected);
            QCOMPARE(QString::number(*fieldIntOrNull(text)), expected);
        }
    }
    void fieldIntOrNullOfEmptyText() { QVERIFY(!fieldIntOrNull(QString()).has_value()); }

    void fieldMobileNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        // The leading 0 is dropped and 98 put in front, so both spellings give one stored number:
        // 9121234567 becomes 989121234567. localPhoneText turns it back into 09121234567.
        QTest::newRow("with leading 0") << "09121234567" << qint64(989121234567);
        QTest::newRow("without leading 0") << "9121234567" << qint64(989121234567);
    }
    void fieldMobileNumber() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(pelvora::fieldMobileNumber(text), expected);
    }
    void fieldMobileNumberFails() {
        QVERIFY_THROWS_EXCEPTION(FormatError, pelvora::fieldMobileNumber(QString()));
        QVERIFY_THROWS_EXCEPTION(FormatError, pelvora::fieldMobileNumber("09abc"));
        // fieldInt accepts a minus sign, as "-5" shows, so a negative number has to be refused
        // separately here.
        QVERIFY_THROWS_EXCEPTION(FormatError, pelvora::fieldMobileNumber("-9121234567"));
    }

    void comparePersianText_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected"); // sign
        QTest::newRow("پ after ب") << QStringLiteral("ب") << QStringLiteral("پ") << -1;
        // Order by code point would fail this row: پ is U+067E and ت is U+062A. The same holds for
        // چ, ژ and گ, which also lie behind the basic Arabic letters, so a Persian letter order is
        // needed.
        QTest::newRow("پ before ت") << QStringLiteral("پ") << QStringLiteral("ت") << -1;
        QTest::newRow("چ after ج") << QStringLiteral("ج") << QStringLiteral("چ") << -1;
        QTest::newRow("چ before ح") << QStringLiteral("چ") << QStringLiteral("ح") << -1;
        QTest::newRow("ژ after ز") << QStringLiteral("ز") << QStringLiteral("ژ") << -1;
        QTest::newRow("ژ before س") << QStringLiteral("ژ") << QStringLiteral("س") << -1;
        QTest::newRow("گ after ک") << QStringLiteral("ک") << QStringLiteral("گ") << -1;
        QTest::newRow("گ before ل") << QStringLiteral("گ") << QStringLiteral("ل") << -1;
        // Arabic ك and Persian ک are different code points but must compare as one letter, or the
        // same word would be sorted in two places.
        QTest::newRow("two kafs equal") << QStringLiteral("كتاب") << QStringLiteral("کتاب") << 0;
        // Persian puts و before ه, the reverse of their code points U+0648 and U+0647.
        QTest::newRow("و before ه") << QStringLiteral("و") << QStringLiteral("ه") << -1;
        QTest::newRow("ی after every letter") << QStringLiteral("ی") << QStringLiteral("ه") << 1;
        QTest::newRow("prefix first") << QStringLiteral("علی") << QStringLiteral("علیرضا") << -1;
        QTest::newRow("equal") << QStringLiteral("رضا") << QStringLiteral("رضا") << 0;
        QTest::newRow("first difference decides") << QStringLiteral("پرویز") << QStringLiteral("بهرام") << 1;
        QTest::newRow("empty first") << QString() << QStringLiteral("ا") << -1;
        QTest::newRow("two yehs equal") << QStringLiteral("علي") << QStringLiteral("علی") << 0;
        QTest::newRow("Arabic yeh after ه") << QStringLiteral("ي") << QStringLiteral("ه") << 1;
        QTest::newRow("non-joiner ignored")
            << QStringLiteral("محمد\u200Cزاده") << QStringLiteral("محمدزاده") << 0;
        // With the non-joiner skipped, ز meets ی and comes first. Compared by code point, U+200C
        // would stand above ی and turn the result around.
        QTest::newRow("non-joiner takes no place")
            << QStringLiteral("محمد\u200Cزاده") << QStringLiteral("محمدی") << -1;
        // The extra non-joiner makes the first text longer, so a final comparison of raw lengths
        // would give 1 instead of 0.
        QTest::newRow("only a non-joiner more") << QStringLiteral("علی\u200C") << QStringLiteral("علی") << 0;
    }
    void comparePersianText() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        // Only the sign of the result is promised, so any negative or positive number is reduced
        // to -1 or 1.
        const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
        QCOMPARE(sign(pelvora::comparePersianText(a, b)), expected);
        // Swapping the arguments must flip the sign; sorting relies on this consistency.
        QCOMPARE(sign(pelvora::comparePersianText(b, a)), -expected);
    }

    void toLikePattern_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Percent and underscore are wildcards in LIKE, so each gets a backslash, and the outer
        // percent signs let the text match anywhere. Backslashes are doubled once more by the C++
        // literal: the real result is %50\%\_off%.
        QTest::newRow("percent and underscore") << "50%_off"
                                                << "%50\\%\\_off%";
        QTest::newRow("backslash escaped first") << "a\\b"
                                                 << "%a\\\\b%";
        // Shows why backslashes are escaped first. The text \% must become \\\% between the outer
        // signs. With the percent escaped first, its new backslash would be doubled as well,
        // giving \\\\% and leaving the percent active as a wildcard.
        QTest::newRow("backslash before percent") << "\\%"
                                                  << "%\\\\\\%%";
        QTest::newRow("plain") << QStringLiteral("رضا") << QStringLiteral("%رضا%");
        // An empty text gives a pattern that matches any string, whereas an absent one stays
        // absent and gives no pattern.
        QTest::newRow("empty") << ""
                               << "%%";
        QTest::newRow("absent") << "<null>"
                                << "<null>";
    }
    void toLikePattern() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::toLikePattern(textOrAbsent(text)).value_or(QStringLiteral("<null>")), expected);
    }

    void joinWithAnd() {
        QCOMPARE(pelvora::joinWithAnd(QList<AccountRef>{}), QString());
        QCOMPARE(pelvora::joinWithAnd(QList<AccountRef>{{1, QStringLiteral("ملت")}}), QStringLiteral("ملت"));
        // The word for "and" stands between all neighbours, with no commas, and a single item gets
        // none.
        QCOMPARE(pelvora::joinWithAnd(QList<AccountRef>{{1, QStringLiteral("ملت")},
                                                        {2, QStringLiteral("صادرات")},
                                                        {3, QStringLiteral("صندوق")}}),
                 QStringLiteral("ملت و صادرات و صندوق"));
        // A list of plain strings is joined by the strings themselves, without a title field.
        QCOMPARE(pelvora::joinWithAnd(QStringList{"a", "b"}), QStringLiteral("a و b"));
    }
};

// The moc file included next defines the meta-object of the class above; Qt Test finds the slots
// and their _data partners through it.
PELVORA_GUILESS_TEST(TestValidators)
#include "tst_validators.moc"

/*
 * Runs tables of Persian, Arabic-Indic and invisible characters through the digit, grouping, phone
 * and text-direction helpers. Qt Test calls a slot ending in _data first, then runs the slot of
 * the same name once per row, and QFETCH reads that row by column name. A column name or type
 * changed in one slot must therefore change in its partner. The slots share no state, so rows and
 * slots can be added or reordered freely.
 */
#include <QTest>

#include "core/l10n/persian_text.h"

using namespace pelvora;

// Many slots carry the name of the function they check. Inside the class an unqualified call would
// find the slot itself, so those calls need the namespace in front.
class TestPersianText : public QObject {
    Q_OBJECT
private slots:
    void latinDigitOf_data() {
        QTest::addColumn<uint>("ch");
        QTest::addColumn<QString>("expected");
        // The cast matters: a streamed value must have exactly the column's type, and a bare '0'
        // is a char, not a uint.
        QTest::newRow("ASCII 0") << uint('0') << "0";
        QTest::newRow("ASCII 9") << uint('9') << "9";
        QTest::newRow("Persian zero") << 0x06F0u << "0";
        QTest::newRow("Persian nine") << 0x06F9u << "9";
        QTest::newRow("Arabic-Indic zero") << 0x0660u << "0";
        QTest::newRow("Arabic-Indic seven") << 0x0667u << "7";
        // An empty result means "not a digit", here for an Arabic letter.
        QTest::newRow("letter") << uint(0x0628) << "";
        QTest::newRow("Latin letter") << uint('a') << "";
        // This row and the next stand one step outside the two ranges, 0x06F0 to 0x06F9 and 0x0660
        // to 0x0669, to catch a bound that is off by one.
        QTest::newRow("before Persian digits") << 0x06EFu << "";
        QTest::newRow("after Arabic-Indic digits") << 0x066Au << "";
        // Unicode gives this character the digit value 1, yet it must yield nothing, so a general
        // Unicode digit lookup would fail here.
        QTest::newRow("mathematical digit (outside the BMP)") << 0x1D7D9u << "";
    }
    void latinDigitOf() {
        QFETCH(uint, ch);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::latinDigitOf(char32_t(ch)), expected);
        // A QChar holds one UTF-16 unit. 0x1D7D9 would be cut to 0xD7D9, another character, so the
        // QChar overload is compared only up to 0xFFFF.
        if (ch <= 0xFFFF)
            QCOMPARE(pelvora::latinDigitOf(QChar(char16_t(ch))), expected);
    }

    void toLatinDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed kinds with hyphen") << QStringLiteral("۱۲-٣٤-56") << "123456";
        QTest::newRow("no digits") << QStringLiteral("ریال") << "";
        // \U takes exactly eight hex digits, so the final 2 is a character of its own. Both halves
        // of the pair must go, leaving 1 and 2.
        QTest::newRow("surrogate pair dropped whole") << QStringLiteral("1\U0001D7D92") << "12";
        // The minus sign is dropped with the separators and the word, so the sign of an amount is
        // lost here; normalizeTypedNumber keeps it.
        QTest::newRow("money text") << QStringLiteral("\u200E\u2212۱۲٬۳۴۵ ریال") << "12345";
    }
    void toLatinDigits() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::toLatinDigits(text), expected);
    }

    void normalizeTypedNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The direction mark and the group separators vanish, while U+2212 becomes an ASCII hyphen
        // that number parsers accept.
        QTest::newRow("fa_IR negative") << QStringLiteral("\u200E\u2212۱۲٬۳۴۵") << "-12345";
        QTest::newRow("RLM and ALM dropped") << QStringLiteral("\u200F\u061C٥٠٠") << "500";
        QTest::newRow("comma groups") << "1,234,567"
                                      << "1234567";
        // U+066B must survive unchanged: dropping it like a group separator would turn 12.5 into
        // 125.
        QTest::newRow("decimal mark kept") << QStringLiteral("۱۲٫۵") << QStringLiteral("12٫5");
        // Letters stay so that a later parser can still refuse the text instead of reading 12.
        QTest::newRow("letters kept") << "12a"
                                      << "12a";
    }
    void normalizeTypedNumber() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::normalizeTypedNumber(text), expected);
    }

    void mapDigitsToLatinKeepsOtherCharacters() {
        // Unlike toLatinDigits, this mapping swaps digits in place and leaves letters, blanks and
        // hyphens where they were.
        QCOMPARE(mapDigitsToLatin(QStringLiteral("کد ۱۲-٣ab")), QStringLiteral("کد 12-3ab"));
    }

    void groupInFours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("card number") << "6037991234567890"
                                     << "6037 9912 3456 7890";
        // Groups are counted from the start, so the remainder comes last, unlike thousands groups,
        // which would give 12,345.
        QTest::newRow("five digits") << "12345"
                                     << "1234 5";
        QTest::newRow("four digits, no trailing blank") << "1234"
                                                        << "1234";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("short") << "12"
                               << "12";
        // The count restarts after the line break. Carried over, it would give "34 567" on the
        // second line.
        QTest::newRow("a line break starts a run") << "12\n34567"
                                                   << "12\n3456 7";
        // The pair counts as one character, so the first group is the pair plus 234. Counting
        // UTF-16 units would put the blank before the 4. The literals are split because \x99
        // followed directly by 234 would be read as one longer hex escape.
        QTest::newRow("a surrogate pair is one") << QString::fromUtf8("\xF0\x9D\x9F\x99"
                                                                      "234"
                                                                      "\xF0\x9D\x9F\x99")
                                                 << QString::fromUtf8("\xF0\x9D\x9F\x99"
                                                                      "234 "
                                                                      "\xF0\x9D\x9F\x99");
    }
    void groupInFours() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::groupInFours(text), expected);
    }

    void localPhoneText_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored mobile") << qint64(989121234567) << "09121234567";
        // Only the first 98 becomes 0; replacing all three would give 091201230.
        QTest::newRow("later 98 stays") << qint64(989129812398) << "09129812398";
        QTest::newRow("no 98") << qint64(9121234567) << "9121234567";
        // The first 98 is replaced wherever it stands: 1, 98, 9 becomes 1, 0, 9.
        QTest::newRow("98 not at the start") << qint64(1989) << "109";
    }
    void localPhoneText() {
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::localPhoneText(number), expected);
    }

    void toPersianDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every digit") << "0123456789" << QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
        QTest::newRow("date") << "1403/07/09" << QStringLiteral("۱۴۰۳/۰۷/۰۹");
        // Only ASCII digits are converted; the Arabic-Indic three is not turned into its Persian
        // form.
        QTest::newRow("Persian and Arabic-Indic digits kept")
            << QStringLiteral("۵٣x") << QStringLiteral("۵٣x");
        // The digits 1 and 2 each follow a surrogate pair. They must change while the pairs, one
        // of them a mathematical zero, stay whole.
        QTest::newRow("surrogate pair around digits")
            << QString::fromUcs4(U"\U0001F4B01\U0001D7D82") << QString::fromUcs4(U"\U0001F4B0۱\U0001D7D8۲");
        QTest::newRow("empty") << QString() << QString();
    }
    void toPersianDigits() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::toPersianDigits(text), expected);
    }

    void isVisiblyEmpty_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << QStringLiteral(" \t\u00A0") << true;
        // None of these marks counts as white space, so trimming alone would leave the text
        // looking filled.
        QTest::newRow("RLM, ZWNJ, LRM") << QStringLiteral("\u200F\u200C\u200E") << true;
        QTest::newRow("ALM, BOM, overrides, isolates")
            << QStringLiteral("\u061C\uFEFF\u202E\u202A\u2066\u2069 ") << true;
        QTest::newRow("a letter among marks") << QStringLiteral("\u200F\u0627\u200C") << false;
        QTest::newRow("a digit") << QStringLiteral("\u06F0") << false;
        // This letter is stored as two surrogates, neither of which is a letter by itself, so a
        // check of single units could miss it.
        QTest::newRow("a letter beyond the BMP") << QString::fromUcs4(U"\U0001D400") << false;
    }
    void isVisiblyEmpty() {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        QCOMPARE(pelvora::isVisiblyEmpty(text), empty);
    }

    void bidiControls_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("without");
        QTest::newRow("override") << QStringLiteral("abc\u202Edef") << QStringLiteral("abcdef");
        QTest::newRow("embeddings and pop")
            << QStringLiteral("\u202Ax\u202By\u202Cz\u202D") << QStringLiteral("xyz");
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069") << QStringLiteral("abc");
        // Marks and the non-joiner affect spelling and order without opening a nested run, so they
        // are kept and hasBidiControls must answer false.
        QTest::newRow("marks and ZWNJ stay")
            << QStringLiteral("\u200Fمی\u200Cشود\u200E") << QStringLiteral("\u200Fمی\u200Cشود\u200E");
    }
    void bidiControls() {
        QFETCH(QString, text);
        QFETCH(QString, without);
        QCOMPARE(pelvora::withoutBidiControls(text), without);
        // The text is stripped before it is wrapped in U+2068 and U+2069; a U+2069 left inside
        // would close the isolate early.
        QCOMPARE(pelvora::isolatedText(text), QChar(0x2068) + without + QChar(0x2069));
        QCOMPARE(pelvora::hasBidiControls(text), text != without);
    }

    void withoutZwnj() {
        QCOMPARE(pelvora::withoutZwnj(QStringLiteral("می\u200Cشود")), QStringLiteral("میشود"));
    }

    // Names as searches match them: a blank, a non-joiner and nothing between the same letters are one, and
    // so are the Arabic and Persian yeh and kaf; the letters and their case are kept.
    void holdsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("held");
        const QString spaced = QStringLiteral("نیک نام");
        const QString joined = QStringLiteral("نیک\u200cنام");
        const QString plain = QStringLiteral("نیکنام");
        // Three stored spellings times three typed ones give nine rows, and all must match.
        for (const QString& text : {spaced, joined, plain})
            for (const QString& typed : {spaced, joined, plain})
                QTest::addRow("%s in %s", qPrintable(typed), qPrintable(text)) << text << typed << true;
        QTest::newRow("Arabic yeh and kaf typed") << joined << QStringLiteral("نيك نام") << true;
        QTest::newRow("Arabic yeh and kaf stored") << QStringLiteral("علي نيك\u200cنام") << plain << true;
        // With the blank and the non-joiner left out on both sides, the typed letters run across
        // the word boundary of the stored name.
        QTest::newRow("a part across the blank")
            << QStringLiteral("رضا نیک\u200cنام") << QStringLiteral("ضا ن") << true;
        QTest::newRow("a tab and marks") << joined << QStringLiteral("\u200fنیک\tنام") << true;
        // Blanks fold to an empty text, which any text holds, so such a search filters nothing
        // out.
        QTest::newRow("blanks only") << joined << QStringLiteral("  ") << true;
        QTest::newRow("another letter") << joined << QStringLiteral("نیک نان") << false;
        // Folding the blank gives "niknam", which still differs from "Niknam" in its first letter.
        QTest::newRow("case kept") << QStringLiteral("Niknam") << QStringLiteral("nik nam") << false;
        QTest::newRow("case matching") << QStringLiteral("Nik Nam") << QStringLiteral("NikNam") << true;
    }
    void holdsTyped() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(bool, held);
        QCOMPARE(pelvora::holdsTyped(text, typed), held);
    }
};

// The class uses Q_OBJECT in a source file, so the moc file has to be included below it; otherwise
// its meta-object is undefined when linking.
PELVORA_GUILESS_TEST(TestPersianText)
#include "tst_persian_text.moc"

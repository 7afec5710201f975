#include <QTest>

#include "core/l10n/persian_text.h"

using namespace pelvora;

class TestPersianText : public QObject {
    Q_OBJECT
private slots:
    void latinDigitOf_data() {
        QTest::addColumn<uint>("ch");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII 0") << uint('0') << "0";
        QTest::newRow("ASCII 9") << uint('9') << "9";
        QTest::newRow("Persian zero") << 0x06F0u << "0";
        QTest::newRow("Persian nine") << 0x06F9u << "9";
        QTest::newRow("Arabic-Indic zero") << 0x0660u << "0";
        QTest::newRow("Arabic-Indic seven") << 0x0667u << "7";
        QTest::newRow("letter") << uint(0x0628) << "";
        QTest::newRow("Latin letter") << uint('a') << "";
        QTest::newRow("before Persian digits") << 0x06EFu << "";
        QTest::newRow("after Arabic-Indic digits") << 0x066Au << "";
        QTest::newRow("mathematical digit (outside the BMP)") << 0x1D7D9u << "";
    }
    void latinDigitOf() {
        QFETCH(uint, ch);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::latinDigitOf(char32_t(ch)), expected);
        if (ch <= 0xFFFF)
            QCOMPARE(pelvora::latinDigitOf(QChar(char16_t(ch))), expected);
    }

    void toLatinDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed kinds with hyphen") << QStringLiteral("۱۲-٣٤-56") << "123456";
        QTest::newRow("no digits") << QStringLiteral("ریال") << "";
        QTest::newRow("surrogate pair dropped whole") << QStringLiteral("1\U0001D7D92") << "12";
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
        QTest::newRow("fa_IR negative") << QStringLiteral("\u200E\u2212۱۲٬۳۴۵") << "-12345";
        QTest::newRow("RLM and ALM dropped") << QStringLiteral("\u200F\u061C٥٠٠") << "500";
        QTest::newRow("comma groups") << "1,234,567"
                                      << "1234567";
        QTest::newRow("decimal mark kept") << QStringLiteral("۱۲٫۵") << QStringLiteral("12٫5");
        QTest::newRow("letters kept") << "12a"
                                      << "12a";
    }
    void normalizeTypedNumber() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::normalizeTypedNumber(text), expected);
    }

    void mapDigitsToLatinKeepsOtherCharacters() {
        QCOMPARE(mapDigitsToLatin(QStringLiteral("کد ۱۲-٣ab")), QStringLiteral("کد 12-3ab"));
    }

    void groupInFours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("card number") << "6037991234567890"
                                     << "6037 9912 3456 7890";
        QTest::newRow("five digits") << "12345"
                                     << "1234 5";
        QTest::newRow("four digits, no trailing blank") << "1234"
                                                        << "1234";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("short") << "12"
                               << "12";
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
        QTest::newRow("later 98 stays") << qint64(989129812398) << "09129812398";
        QTest::newRow("no 98") << qint64(9121234567) << "9121234567";
        QTest::newRow("98 not at the start") << qint64(1989) << "109";
    }
    void localPhoneText() {
        QFETCH(qint64, number);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::localPhoneText(number), expected);
    }

    void withoutZwnj() {
        QCOMPARE(pelvora::withoutZwnj(QStringLiteral("می\u200Cشود")), QStringLiteral("میشود"));
    }
};

QTEST_GUILESS_MAIN(TestPersianText)
#include "tst_persian_text.moc"

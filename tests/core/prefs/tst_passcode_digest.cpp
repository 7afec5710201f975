/*
 * Checks stored passcode digests from both ends: fixed texts must accept or refuse given codes,
 * and freshly made digests must verify the code they came from.
 */
#include "core/prefs/passcode_digest.h"

#include <QtTest>

using namespace pelvora;

// Known answers (RFC 7914's PBKDF2-HMAC-SHA256 vectors, and a Persian code) show the whole road from the
// stored text to libcrypto.
class TestPasscodeDigest : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        // Four fields split by $: the scheme, the number of rounds, the salt and the derived key,
        // the last two in hexadecimal. The 64 digits of the key are 32 bytes, the width of
        // SHA-256.
        const QString one = QStringLiteral(
            "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
        const QString many = QStringLiteral(
            "pbkdf2-sha256$80000$4e61436c$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
        const QString persian =
            QStringLiteral("pbkdf2-sha256$100000$00112233445566778899aabbccddeeff$"
                           "3fa5b413a624c32a33d2bf8ab9df6f37dad88ddf70416404c4720695f8f8c721");
        QTest::newRow("one round") << QStringLiteral("passwd") << one << true;
        QTest::newRow("80000 rounds") << QStringLiteral("Password") << many << true;
        QTest::newRow("persian digits") << QStringLiteral("۱۲۳۴") << persian << true;
        QTest::newRow("another code") << QStringLiteral("passwe") << one << false;
        // The two spellings of 1234 are different characters, and the digest must not treat them
        // as equal.
        QTest::newRow("latin digits for persian") << QStringLiteral("1234") << persian << false;
    }
    void knownAnswers() {
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        // Rows that expect a refusal pass this as well, so their false result means a wrong code,
        // not a malformed text.
        QVERIFY(passcode::isDigestFormat(stored));
        QCOMPARE(passcode::matchesDigest(code, stored), matches);
    }

    // A new digest matches its own code only, and two digests of one code differ by their random salts.
    void madeDigests() {
        const QString first = passcode::makeDigest(QStringLiteral("2468"), passcode::minIterations);
        const QString second = passcode::makeDigest(QStringLiteral("2468"), passcode::minIterations);
        QVERIFY(passcode::isDigestFormat(first));
        QVERIFY(first != second);
        QVERIFY(passcode::matchesDigest(QStringLiteral("2468"), first));
        QVERIFY(passcode::matchesDigest(QStringLiteral("2468"), second));
        QVERIFY(!passcode::matchesDigest(QStringLiteral("2469"), first));
    }
};

PELVORA_GUILESS_TEST(TestPasscodeDigest)
#include "tst_passcode_digest.moc"

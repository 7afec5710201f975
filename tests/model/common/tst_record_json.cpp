/*
 * Checks two helpers behind the record parsers: the reader of reply dates and the pool that lets
 * equal texts share storage. Dates are read from a one-key object and compared with parseApiDate,
 * part by part. Sharing is checked by comparing the addresses of the characters, first for two
 * person names and then for an account title after the pool has been flooded with other texts.
 */
#include "core/l10n/date_text.h"
#include "model/common/person_name.h"
#include "model/common/record_json.h"
#include "model/funds/fund_account_ref.h"

#include <QtTest>

using namespace pelvora;

class TestRecordJson : public QObject {
    Q_OBJECT
private slots:
    // The reader of reply dates agrees with the general date parser on every text, the server's own forms
    // (read on a quicker path) included.
    void apiDatesAgreeWithTheDateParser_data() {
        // Two rows lie a second apart across midnight at UTC+3:30: 20:29:59Z is 23:59:59 on 20
        // March 2023, and 20:30:00Z starts the 21st, which is also the Jalali new year. The row
        // with Persian digits is why the texts are decoded as UTF-8.
        QTest::addColumn<QString>("text");
        for (const char* text : {"2023-03-21",
                                 "2024-02-29",
                                 "0001-01-01",
                                 "2023-03-21T10:00:00Z",
                                 "2023-03-20T20:29:59Z",
                                 "2023-03-20T20:30:00Z",
                                 "2024-12-31T23:59:59.999Z",
                                 "2023-03-21T10:00:00+03:30",
                                 "2023-3-21",
                                 "999-03-21",
                                 "2023-02-30",
                                 "2023-13-01",
                                 "2023-03-21T24:00:00Z",
                                 "2023-03-21T10:60:00Z",
                                 "2023-03-21T10:00:00",
                                 "2023-03-21 10:00:00Z",
                                 "2023/03/21",
                                 "۲۰۲۳-۰۳-۲۱",
                                 "2023-03-21X",
                                 "0000-01-01",
                                 "9999-12-31T23:59:59Z",
                                 "abcd-ef-gh",
                                 ""})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void apiDatesAgreeWithTheDateParser() {
        QFETCH(QString, text);
        // Left empty if the general parser throws; the reply reader must then throw a ParseError.
        std::optional<JalaliDate> expected;
        try {
            expected = parseApiDate(text);
        } catch (const std::exception&) {
        }
        const Json object = Json{{"d", text.toStdString()}};
        if (!expected) {
            QVERIFY_THROWS_EXCEPTION(ParseError, requiredApiDate(object, "d"));
            return;
        }
        const JalaliDate read = requiredApiDate(object, "d");
        // Comparing day number, hour, minute and second shows which part differs when a row fails.
        // Fractions of a second are not compared.
        QCOMPARE(read.julianDay(), expected->julianDay());
        QCOMPARE(read.time().has_value(), expected->time().has_value());
        if (read.time()) {
            QCOMPARE(read.time()->hour, expected->time()->hour);
            QCOMPARE(read.time()->minute, expected->time()->minute);
            QCOMPARE(read.time()->second, expected->time()->second);
        }
    }

    // Names and account titles that many rows repeat are held once: equal texts read from different replies
    // share their characters; different texts stay apart, and so do texts past the pool's bound.
    void repeatedTextsAreHeldOnce() {
        // Each call parses its own JSON, so two results can have the same character address only
        // if they went through a common pool.
        const auto name = [](const char* json) { return parsePersonName(parseJson(QByteArray(json))); };
        const PersonName a = name(R"({"firstName":"علی","lastName":"رضایی"})");
        const PersonName b = name(R"({"firstName":"علی","lastName":"کریمی"})");
        QCOMPARE(a.firstName, QStringLiteral("علی"));
        QCOMPARE(a.firstName.constData(), b.firstName.constData());
        QVERIFY(a.lastName.constData() != b.lastName.constData());
        const FundAccountRef first = parseFundAccountRef(parseJson(R"({"id":1,"title":"ملت"})"));
        // Adds 20000 different texts to push the pool past its bound.
        for (int i = 0; i < 20000; ++i)
            sharedText(QString::number(i));
        const FundAccountRef again = parseFundAccountRef(parseJson(R"({"id":1,"title":"ملت"})"));
        // Just the characters are compared here, not the address: after the flood the earlier
        // title need not be the one in the pool, yet it must still be readable.
        QCOMPARE(again.title, first.title);
        const QString fresh = QStringLiteral("ملت");
        // The literal has storage of its own, so equal addresses mean that sharedText returned the
        // copy pooled by the last read, not its argument. Pooling therefore still works after the
        // flood.
        QCOMPARE(sharedText(fresh).constData(), again.title.constData());
    }
};

PELVORA_GUILESS_TEST(TestRecordJson)
#include "tst_record_json.moc"

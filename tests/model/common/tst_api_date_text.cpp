/*
 * Holds the reader of dates inside JSON replies to the results of the general parser parseApiDate.
 * One test runs a table of valid, borderline and malformed texts through both and demands the same
 * date and time, or a refusal from both. The other checks how the required and optional readers
 * treat null, absent and wrongly typed values.
 */
#include "core/l10n/date_text.h"
#include "model/common/record_json.h"

#include <QtTest>

using namespace pelvora;

// Dates inside replies: the short path for the server's two forms reads exactly what parseApiDate reads, and
// every other text still goes through parseApiDate.
class TestApiDateText : public QObject {
    Q_OBJECT

private slots:
    void sameAsParseApiDate_data();
    void sameAsParseApiDate();
    void missingAndWrongKinds();
};

// The rows sit close to the two quick forms, where a shortcut is easiest to get wrong: leap days,
// month 13 or 0, year 0, hour 24, minute 60, a fraction, an offset or one stray character. Some
// instants cross midnight at UTC+3:30: 21:00 UTC on 19 March is 00:30 on the 20th.
void TestApiDateText::sameAsParseApiDate_data() {
    QTest::addColumn<QString>("text");
    for (const char* text : {"2024-03-20",
                             "2024-02-29",
                             "2023-02-29",
                             "2024-13-01",
                             "2024-00-10",
                             "0000-01-01",
                             "0001-01-01",
                             "9999-12-31",
                             "2024-3-20",
                             "2024/03/20",
                             "2024-03-20T08:30:00Z",
                             "2024-03-20T20:30:00Z",
                             "2024-03-19T21:00:00Z",
                             "2023-09-21T23:59:59Z",
                             "2024-03-20T24:00:00Z",
                             "2024-03-20T08:60:00Z",
                             "2024-03-20T08:30:00",
                             "2024-03-20T08:30:00.250Z",
                             "2024-03-20T08:30:00+03:30",
                             "2024-03-20 08:30:00",
                             "2024-03-20T08:30Z",
                             "2024-03-20x",
                             "abcd-ef-gh",
                             ""})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestApiDateText::sameAsParseApiDate() {
    QFETCH(QString, text);
    const Json value = text.toStdString();
    // Stays empty when parseApiDate refuses the text. The expectation is thus worked out at run
    // time, and the table need not say which rows are valid.
    std::optional<JalaliDate> expected;
    try {
        expected = parseApiDate(text);
    } catch (const std::exception&) {
    }
    if (!expected) {
        QVERIFY_THROWS_EXCEPTION(ParseError, apiDateFromJson(value, "d"));
        return;
    }
    const JalaliDate got = apiDateFromJson(value, "d");
    QCOMPARE(got, *expected);
    // Presence of a time is compared separately, so a bare date cannot pass for one with a time of
    // day.
    QCOMPARE(got.time().has_value(), expected->time().has_value());
    if (got.time())
        QCOMPARE(jalaliDateText(got), jalaliDateText(*expected));
}

// The required reader throws for null, for an absent key and for a number. The optional one
// returns nothing for the first two but still throws for the number, so a wrong type is never
// taken for a missing date.
void TestApiDateText::missingAndWrongKinds() {
    const Json o = parseJson(R"({"a":"2024-03-20","n":null,"i":5})");
    QCOMPARE(requiredApiDate(o, "a"), JalaliDate(1403, 1, 1));
    QVERIFY_THROWS_EXCEPTION(ParseError, requiredApiDate(o, "n"));
    QVERIFY_THROWS_EXCEPTION(ParseError, requiredApiDate(o, "x"));
    QVERIFY_THROWS_EXCEPTION(ParseError, requiredApiDate(o, "i"));
    QVERIFY(!optionalApiDate(o, "n"));
    QVERIFY(!optionalApiDate(o, "x"));
    QVERIFY_THROWS_EXCEPTION(ParseError, optionalApiDate(o, "i"));
    // A container that is not an object is refused as well, with a ParseError and not some other
    // exception.
    QVERIFY_THROWS_EXCEPTION(ParseError, requiredApiDate(Json::array(), "a"));
}

PELVORA_GUILESS_TEST(TestApiDateText)
#include "tst_api_date_text.moc"

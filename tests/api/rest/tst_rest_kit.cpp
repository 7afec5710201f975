/*
 * Tests the shared pieces from which list calls are built: cursors, pages, filters, URL encoding
 * and cache keys. On the way out, a filter and a cursor become JSON, the JSON is encoded into the
 * URL, and the cache key is taken from that URL. On the way back, a reply is read into rows and
 * the cursor for the next page. Most checks compare exact text, because a change in key order or
 * encoding would give the same list another cache key.
 */
#include "api/rest/api_url.h"
#include "core/net/cache_key.h"
#include "model/funds/fund_account_ref.h"
#include "model/lists/list_cursor.h"
#include "model/lists/list_filter_json.h"
#include "model/lists/list_page.h"
#include "support/harness/json_text.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The key set lists the sort keys a cursor may hold. With the flag off, a key without a position
// is left out of the JSON.
struct DateCursorKeys {
    static constexpr std::array<const char*, 2> keys{"date", "amount"};
    static constexpr bool alwaysWriteSingleKey = false;
};
using DateCursor = ListCursor<DateCursorKeys>;

// With the flag on, the single key is written even without a position, as null.
struct SingleKeyAlways {
    static constexpr std::array<const char*, 1> keys{"number"};
    static constexpr bool alwaysWriteSingleKey = true;
};
using NumberCursor = ListCursor<SingleKeyAlways>;

struct Row {
    qint64 id = 0;
    QString title;
};
// Both fields are required, so a row lacking one raises a ParseError instead of yielding a
// half-filled row.
Row parseRow(const Json& o) {
    return {required<qint64>(o, "id"), required<QString>(o, "title")};
}

// This is the full set that a selection is measured against; choosing all of it means no
// restriction.
const QStringList depositTypes{QStringLiteral("واریز"), QStringLiteral("برداشت"), QStringLiteral("وام")};

} // namespace

class TestRestKit : public QObject {
    Q_OBJECT

private slots:
    void firstCursor_data();
    void firstCursor();
    void cursorRoundTrip();
    void singleKeyAlwaysWritten();
    void pageReads_data();
    void pageReads();
    void pageWrongShapes_data();
    void pageWrongShapes();
    void serverWordSets_data();
    void serverWordSets();
    void likePatterns_data();
    void likePatterns();
    void filterPieces();
    void encodeQueryValue_data();
    void encodeQueryValue();
    void rawQueryValue_data();
    void rawQueryValue();
    void pathSegments_data();
    void pathSegments();
    void urlAndCacheKeyAgree();
    void equalityById();
};

void TestRestKit::firstCursor_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("desc");
    QTest::addColumn<QByteArray>("json");
    // The chosen key gets an empty object as its position, meaning the start of the list. The desc
    // key is written only when true, so ascending order shows by its absence.
    QTest::newRow("descending") << "date" << true << QByteArray(R"({"date":{},"desc":true})");
    QTest::newRow("ascending") << "date" << false << QByteArray(R"({"date":{}})");
    QTest::newRow("second key") << "amount" << true << QByteArray(R"({"amount":{},"desc":true})");
}

void TestRestKit::firstCursor() {
    QFETCH(QString, key);
    QFETCH(bool, desc);
    QFETCH(QByteArray, json);
    QCOMPARE(text(toJson(DateCursor::first(key.toStdString(), desc))), json);
}

void TestRestKit::cursorRoundTrip() {
    // The server's position object comes back untouched; desc missing reads false; unknown keys dropped.
    const QByteArray sent = R"({"amount":{"v":[1,"x"],"id":9},"other":1})";
    // The position is opaque to the client: it is kept as JSON and sent back with its inner order
    // and types intact. The key "other" is not in the key set and disappears.
    const DateCursor c = parseListCursor<DateCursorKeys>(parseJson(sent));
    QVERIFY(!c.desc);
    QVERIFY(c.position("date").is_null());
    QCOMPARE(text(toJson(c)), QByteArray(R"({"amount":{"v":[1,"x"],"id":9}})"));
    const DateCursor d = parseListCursor<DateCursorKeys>(parseJson(R"({"date":{"t":"2024"},"desc":true})"));
    QCOMPARE(text(toJson(d)), QByteArray(R"({"date":{"t":"2024"},"desc":true})"));
    // Leniency ends at wrong types: a position must be an object and desc a boolean. A number or
    // the word "yes" raises an error instead of falling back to a default.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseListCursor<DateCursorKeys>(parseJson(R"({"date":5})")));
    QVERIFY_THROWS_EXCEPTION(ParseError, parseListCursor<DateCursorKeys>(parseJson(R"({"desc":"yes"})")));
}

void TestRestKit::singleKeyAlwaysWritten() {
    // A default cursor has no position, yet its key appears; the first page of the same list has
    // {} there instead of null.
    QCOMPARE(text(toJson(NumberCursor{})), QByteArray(R"({"number":null})"));
    QCOMPARE(text(toJson(NumberCursor::first("number", true))), QByteArray(R"({"number":{},"desc":true})"));
}

void TestRestKit::pageReads_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("hasNext");
    // A null nextCursor and a missing one both mean the last page.
    QTest::newRow("null next ends") << QByteArray(R"({"items":[{"id":2,"title":"a"}],"nextCursor":null})")
                                    << 1 << false;
    QTest::newRow("missing next ends") << QByteArray(R"({"items":[]})") << 0 << false;
    QTest::newRow("next page") << QByteArray(R"({"items":[{"id":2,"title":"a"},{"id":1,"title":"b"}],)"
                                             R"("nextCursor":{"date":{"p":1},"desc":true}})")
                               << 2 << true;
}

void TestRestKit::pageReads() {
    QFETCH(QByteArray, data);
    QFETCH(int, count);
    QFETCH(bool, hasNext);
    const auto page =
        parseListPage<Row, DateCursor>(parseJson(data), parseRow, parseListCursor<DateCursorKeys>);
    QCOMPARE(page.items.size(), count);
    QCOMPARE(page.nextCursor.has_value(), hasNext);
    if (count == 2)
        QCOMPARE(page.items[1].title, QString("b")); // reply order kept
    if (hasNext)
        QCOMPARE(text(toJson(*page.nextCursor)), QByteArray(R"({"date":{"p":1},"desc":true})"));
}

void TestRestKit::pageWrongShapes_data() {
    QTest::addColumn<QByteArray>("data");
    // A page is read as a whole or not at all: one bad row or a malformed cursor fails it, so no
    // shortened list gets through. A missing item list is an error too, not an empty page.
    QTest::newRow("no items") << QByteArray(R"({"nextCursor":null})");
    QTest::newRow("items not a list") << QByteArray(R"({"items":{}})");
    QTest::newRow("row missing a key") << QByteArray(R"({"items":[{"id":1}]})");
    QTest::newRow("cursor not an object") << QByteArray(R"({"items":[],"nextCursor":"abc"})");
}

void TestRestKit::pageWrongShapes() {
    QFETCH(QByteArray, data);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma in the template argument list.
    QVERIFY_THROWS_EXCEPTION(ParseError, (parseListPage<Row, DateCursor>(parseJson(data), parseRow,
                                                                         parseListCursor<DateCursorKeys>)));
}

void TestRestKit::serverWordSets_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QByteArray>("json"); // empty: left out
    QTest::newRow("empty") << QStringList{} << QByteArray();
    // Three chosen out of three is recognised in whatever order they come. Like an empty choice it
    // adds no filter, so the two give the same URL.
    QTest::newRow("complete") << QStringList{depositTypes[2], depositTypes[0], depositTypes[1]}
                              << QByteArray();
    // A partial choice keeps the order in which it was made, not that of the full set.
    QTest::newRow("some") << QStringList{depositTypes[1], depositTypes[0]}
                          << QStringLiteral(R"({"types":["برداشت","واریز"]})").toUtf8();
    // Duplicates are dropped before writing.
    QTest::newRow("one, twice") << QStringList{depositTypes[2], depositTypes[2]}
                                << QStringLiteral(R"({"types":["وام"]})").toUtf8();
}

void TestRestKit::serverWordSets() {
    QFETCH(QStringList, chosen);
    QFETCH(QByteArray, json);
    Json filter = Json::object();
    putServerWordSet(filter, "types", chosen, depositTypes);
    QCOMPARE(text(filter), json.isEmpty() ? QByteArray("{}") : json);
}

void TestRestKit::likePatterns_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("plain") << "علی" << QStringLiteral(R"("%علی%")").toUtf8();
    // There are two layers of escaping. The typed 50%_a becomes the pattern %50\%\_a%, so that the
    // user's marks match literally, and JSON then doubles each backslash. A typed backslash is
    // doubled by the pattern and again by JSON, which makes four.
    QTest::newRow("percent and underscore") << "50%_a" << QByteArray(R"("%50\\%\\_a%")");
    QTest::newRow("backslash") << "a\\b" << QByteArray(R"("%a\\\\b%")");
}

void TestRestKit::likePatterns() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, json);
    QCOMPARE(text(likePatternJson(typed)), json);
    // No text gives null and not the pattern "%%".
    QVERIFY(likePatternJson(std::nullopt).is_null());
}

void TestRestKit::filterPieces() {
    // An open end of the range stays in place as null, so the position tells lower from upper
    // bound.
    QCOMPARE(text(moneyRangeJson(100, std::nullopt)), QByteArray("[100,null]"));
    QCOMPARE(text(memberFilterJson(4, std::nullopt)), QByteArray(R"({"id":4,"leaderID":null})"));
    QCOMPARE(text(memberFilterJson(4, 4)), QByteArray(R"({"id":4,"leaderID":4})"));
    const QList<FundAccountRef> refs{{9, "x"}, {3, "y"}};
    // The ids keep the order of the refs, 9 before 3; they are not sorted.
    QCOMPARE(text(idListJson(accountIdsOf(refs))), QByteArray("[9,3]"));
}

void TestRestKit::encodeQueryValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    // The marks left alone are those that JavaScript's encodeURIComponent keeps. Everything else,
    // such as the colon, comma and slash in the rows below, is percent-encoded from its UTF-8
    // bytes.
    QTest::newRow("marks kept") << "aZ09-_.!~*'()"
                                << "aZ09-_.!~*'()";
    QTest::newRow("space") << "a b"
                           << "a%20b";
    QTest::newRow("json") << R"({"date":{},"desc":true})"
                          << "%7B%22date%22%3A%7B%7D%2C%22desc%22%3Atrue%7D";
    QTest::newRow("persian") << "علی"
                             << "%D8%B9%D9%84%DB%8C";
    QTest::newRow("splitters") << "a&b=c+d#e%f/g?"
                               << "a%26b%3Dc%2Bd%23e%25f%2Fg%3F";
}

void TestRestKit::encodeQueryValue() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    // The qualified name is needed: inside the class, the slot of the same name hides the function
    // under test.
    QCOMPARE(pelvora::encodeQueryValue(value), encoded);
}

void TestRestKit::rawQueryValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    // The raw form keeps marks that are legal within a query, such as the colon, comma, slash and
    // question mark. It still encodes what would end the value or change its meaning: &, =, + and
    // #.
    QTest::newRow("query marks kept") << "a@b$c'(d)*,;:/?e~"
                                      << "a@b$c'(d)*,;:/?e~";
    QTest::newRow("json") << R"({"name":"x y"})"
                          << "%7B%22name%22:%22x%20y%22%7D";
    QTest::newRow("splitters encoded") << "a&b=c+d#e"
                                       << "a%26b%3Dc%2Bd%23e";
    // The percent sign itself is encoded, so a typed %22 decodes back to those three characters
    // and not to a quotation mark.
    QTest::newRow("typed escape stays literal") << "%22"
                                                << "%2522";
    QTest::newRow("persian") << "ب"
                             << "%D8%A8";
}

void TestRestKit::rawQueryValue() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(encodeRawQueryValue(value), encoded);
}

void TestRestKit::pathSegments_data() {
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "abc-1"
                           << "/fund/identifier/abc-1";
    // Text given as a segment stays one segment. Its slashes become %2F, so "../x/y" can't climb
    // out of the path or add levels to it.
    QTest::newRow("slash and dots") << "../x/y"
                                    << "/fund/identifier/..%2Fx%2Fy";
    QTest::newRow("query and fragment") << "a?b#c"
                                        << "/fund/identifier/a%3Fb%23c";
    QTest::newRow("persian") << "صندوق"
                             << "/fund/identifier/%D8%B5%D9%86%D8%AF%D9%88%D9%82";
}

void TestRestKit::pathSegments() {
    QFETCH(QString, segment);
    QFETCH(QString, path);
    const ApiUrls urls(QUrl("https://api.example.org/v1"));
    const QUrl url = urls.url((ApiPath("fund") / "identifier").text(segment));
    // The path half of the cache key stays in encoded form and leaves out scheme and host.
    QCOMPARE(cacheKeyOf(url).first, "/v1" + path);
    QCOMPARE(url.toEncoded(), ("https://api.example.org/v1" + path).toLatin1());
}

void TestRestKit::urlAndCacheKeyAgree() {
    // This base ends in a slash and the one in the test above does not; neither may leave a double
    // slash or swallow the v1 part.
    const ApiUrls urls(QUrl("http://127.0.0.1:8080/v1/"));
    Json filter = Json::object();
    filter["name"] = likePatternJson(QStringLiteral("علی رضا"));
    const QUrl url =
        urls.listUrl(ApiPath("fund") / 7 / "deposit", filter, toJson(DateCursor::first("date", true)));
    // The space in the name becomes %20, not a plus sign, and the pattern's own percent signs
    // become %25.
    const QByteArray expectedQuery =
        "filters=%7B%22name%22%3A%22%25%D8%B9%D9%84%DB%8C%20%D8%B1%D8%B6%D8%A7%25%22%7D"
        "&cursor=%7B%22date%22%3A%7B%7D%2C%22desc%22%3Atrue%7D";
    QCOMPARE(url.toEncoded(), "http://127.0.0.1:8080/v1/fund/7/deposit?" + expectedQuery);
    // The key is the encoded path and query without host and port, split at the question mark.
    const auto key = cacheKeyOf(url);
    QCOMPARE(key.first, QString("/v1/fund/7/deposit"));
    QCOMPARE(key.second, QString::fromLatin1(expectedQuery));
    // The same filter and cursor give the same key again.
    QCOMPARE(cacheKeyOf(urls.listUrl(ApiPath("fund") / 7 / "deposit", filter,
                                     toJson(DateCursor::first("date", true)))),
             key);
    // Statistics add a path part and take the filter alone; they have no cursor, as there are no
    // pages.
    const QUrl stats = urls.statisticsUrl(ApiPath("fund") / 7 / "deposit", Json::object());
    QCOMPARE(stats.toEncoded(),
             QByteArray("http://127.0.0.1:8080/v1/fund/7/deposit/statistics?filters=%7B%7D"));
    // A URL without a query gives an empty second half, so plain calls can be cached in the same
    // way.
    QCOMPARE(cacheKeyOf(urls.url(ApiPath("fund"))).second, QString());
}

void TestRestKit::equalityById() {
    // Id 0 stands for "not saved yet", so a and b differ in spite of equal names. For saved
    // records the id decides alone: c and d are equal although their names are not.
    FundAccountRef a{0, "a"}, b{0, "a"}, c{5, "x"}, d{5, "y"};
    QVERIFY(a == a);
    QVERIFY(!(a == b)); // id 0: only itself
    QVERIFY(c == d);
    QVERIFY(!(a == c));
    FundAccount e, f;
    QVERIFY(e == e);
    QVERIFY(!(e == f));
    FundAccountDetails g;
    g.id = 3;
    FundAccount h;
    h.id = 3;
    QVERIFY(h == g); // an account equals its details with the same id
}

PELVORA_GUILESS_TEST(TestRestKit)
#include "tst_rest_kit.moc"

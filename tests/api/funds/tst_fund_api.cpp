/*
 * Runs the fund calls and their use cases against a scripted server, an in-memory connection state
 * and a preference store, and compares what comes back, what was sent and what stays stored. A
 * test builds its own ApiFixture, so no state passes from one test to the next. It first seeds
 * preferences, cached bodies or scripted replies, then runs the coroutine with runTask, or with
 * exactThrow when a failure is expected. The default fund in the preferences is the shared state
 * to watch: fresh replies and successful deletes change it, stale copies and failed calls must
 * not.
 */
#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/rest/fallback_patterns.h"
#include "api/rest/unreadable_image_error.h"
#include "model/funds/fund_preference_keys.h"
#include "model/funds/fund_preferences.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

#include <type_traits>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The first arg() fills both places marked %1, so the fund and its membership carry the same id:
// id 9 gives "id":9 and "fundID":9. The name goes in without JSON escaping, so a quote or
// backslash in it would break the body.
QByteArray myFund(qint64 id, const QString& name) {
    return QStringLiteral(R"({"id":%1,"name":"%2","status":"فعال","member":{"id":1,"fundID":%1,)"
                          R"("membershipNumber":1,"membershipDate":"2024-03-20","permissions":{}}})")
        .arg(id)
        .arg(name)
        .toUtf8();
}

// The funds keep the order given, so a test decides how unsorted the reply is. An empty list gives
// an empty "funds" array, which is still valid JSON.
QByteArray fundsReply(const QList<QByteArray>& funds) {
    return R"({"data":{"funds":[)" + funds.join(',') + "]}}";
}

using Funds = QList<std::shared_ptr<MyFund>>;

// Keeps the order of the list, so comparing the ids checks the sorting as well as the content.
QList<qint64> idsOf(const Funds& funds) {
    QList<qint64> ids;
    for (const auto& f : funds)
        ids.append(f->id);
    return ids;
}

} // namespace

// QTest calls the private slots in the order they are declared and runs a test once per row of the
// slot with the same name plus _data. Renaming one of such a pair without the other cuts the test
// off from its rows.
class TestFundApi : public QObject {
    Q_OBJECT

private slots:
    void myFundsSortedAndDefaultInStep_data();
    void myFundsSortedAndDefaultInStep();
    void staleListIsPlainApiException();
    void offlineWithoutCacheIsConnectionException();
    void unreadableCachedBodyIsParseError();
    void fetchFundRenamesDefaultOnlyWhenFresh();
    void writes_data();
    void writes();
    void createWritesNewId();
    void deleteKeepsDefaultOnFailure();
    void findByIdentifierEncodesSegment();
    void logoUpload();
    void logoUploadFailureNamesTheLogo();
    void unreadableImage();
    void cachedFirstStream();
    void cachedFirstStreamCancelled();
    void deferredDepositCount_data();
    void deferredDepositCount();
};

void TestFundApi::myFundsSortedAndDefaultInStep_data() {
    QTest::addColumn<QString>("replyName7");  // empty: fund 7 missing from the reply
    QTest::addColumn<QString>("storedAfter"); // empty: removed
    // The test stores the old name first, so this row passes only if the reply's name replaces it;
    // the next row expects the same text before and after.
    QTest::newRow("renamed") << "تازه"
                             << "تازه";
    QTest::newRow("same name") << "قدیم"
                               << "قدیم";
    QTest::newRow("left the fund") << ""
                                   << "";
}

// The reply lists 9, 2, 5 and perhaps 7, and the result must be 2, 5, 7, 9. The names a, b, c
// follow the reply order, so sorting by name would give 9, 2, 5 and fail.
void TestFundApi::myFundsSortedAndDefaultInStep() {
    QFETCH(QString, replyName7);
    QFETCH(QString, storedAfter);
    ApiFixture f;
    // Stored before the fetch, because the fetch can rename or remove only a default that is
    // already there. Fund 7 is the one whose presence in the reply varies.
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{7, QStringLiteral("قدیم")}));
    QList<QByteArray> funds{myFund(9, "a"), myFund(2, "b"), myFund(5, "c")};
    if (!replyName7.isEmpty())
        funds.append(myFund(7, replyName7));
    f.server.reply("GET", "/v1/fund", ScriptedReply::json(200, fundsReply(funds)));
    FundApi api(f.client, f.prefs);
    const Funds got = runTask(api.fetchMyFunds());
    QCOMPARE(idsOf(got), replyName7.isEmpty() ? (QList<qint64>{2, 5, 9}) : (QList<qint64>{2, 5, 7, 9}));
    // Read back from the preferences, not from the result, since the update is a side effect of
    // fetchMyFunds().
    const auto stored = fundprefs::readDefaultFund(*f.prefs);
    if (storedAfter.isEmpty())
        QVERIFY(!stored);
    else
        QCOMPARE(stored, (DefaultFund{7, storedAfter}));
}

// Offline with a cached list, the call still fails, but the exception carries the old list. The
// cached body leaves out fund 7, which in a fresh reply would remove the default, so the last
// check shows that stale data has no such effect.
void TestFundApi::staleListIsPlainApiException() {
    ApiFixture f;
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{7, "x"}));
    f.cacheBody("/fund", "", fundsReply({myFund(9, "a"), myFund(2, "b")})); // fund 7 missing
    f.connectivity->setConnected(false);
    FundApi api(f.client, f.prefs);
    const ApiException e = exactThrow<ApiException>(api.fetchMyFunds());
    // Status 0 marks a failure without an HTTP answer: the connection was off, so no server status
    // exists.
    QCOMPARE(e.statusCode, 0);
    QVERIFY(!e.message.isEmpty());
    // any_cast on a pointer gives null when the stored type differs, so the check has to come
    // before the dereference. The type must match exactly: a list of shared pointers to MyFund, as
    // fetchMyFunds() returns it.
    const Funds* stale = std::any_cast<Funds>(&e.cached);
    QVERIFY(stale);
    // The cached body has 9 before 2, so the stale list is sorted just like a fresh one.
    QCOMPARE(idsOf(*stale), (QList<qint64>{2, 9}));
    QCOMPARE(fundprefs::readDefaultFund(*f.prefs), (DefaultFund{7, "x"})); // a stale list changes nothing
}

// The counterpart of the stale list: with nothing cached for the URL, the failure is a
// ConnectionException and its cached value is empty.
void TestFundApi::offlineWithoutCacheIsConnectionException() {
    ApiFixture f;
    f.connectivity->setConnected(false);
    FundApi api(f.client, f.prefs);
    const ConnectionException e = exactThrow<ConnectionException>(api.fetchMyFunds());
    QVERIFY(!e.cached.has_value());
}

// A cached body that cannot be read must surface as ParseError, not as the offline failure that
// led to the cache. One body is valid JSON of the wrong shape, the other is broken at the byte
// level, and both end the same way.
void TestFundApi::unreadableCachedBodyIsParseError() {
    ApiFixture f;
    f.cacheBody("/fund/3", "", "{\"data\":{\"fund\":{\"name\":\"a\"}}}"); // no status: not a fund
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so the text fails before its JSON
    // matters.
    f.cacheBody("/fund", "", "\xff\xfe{}");                               // not UTF-8
    f.connectivity->setConnected(false);
    FundApi api(f.client, f.prefs);
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(api.fetchFund(3)));
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(api.fetchMyFunds()));
}

void TestFundApi::fetchFundRenamesDefaultOnlyWhenFresh() {
    ApiFixture f;
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{3, "old"}));
    f.server.reply("GET", "/v1/fund/3",
                   ScriptedReply::json(200, R"({"data":{"fund":{"id":3,"name":"new","status":"فعال"}}})"));
    FundApi api(f.client, f.prefs);
    // This online fetch does two jobs: it renames the stored default from "old" to "new", and it
    // fills the cache that the offline half below reads.
    QCOMPARE(runTask(api.fetchFund(3))->name, QString("new"));
    QCOMPARE(fundprefs::readDefaultFund(*f.prefs), (DefaultFund{3, "new"}));

    // The reply is cached now; offline, the stale copy leaves a newer stored name alone.
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{3, "newest"}));
    f.connectivity->setConnected(false);
    const ApiException e = exactThrow<ApiException>(api.fetchFund(3));
    // The exception carries the copy named "new", while the preferences keep "newest". Had the
    // stale copy been written back, the stored name would have gone backwards.
    QCOMPARE((*std::any_cast<std::shared_ptr<Fund>>(&e.cached))->name, QString("new"));
    QCOMPARE(fundprefs::readDefaultFund(*f.prefs), (DefaultFund{3, "newest"}));
}

// The op column picks the branch in writes(); the other three are what the server must have
// recorded. Bodies are compared byte for byte, so the key order and the explicit nulls are part of
// the expectation.
void TestFundApi::writes_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("update never sends status")
        << "update" << QByteArray("PUT") << QByteArray("/v1/fund/4")
        << QByteArray(R"({"fund":{"id":4,"name":"n","logoURL":"u","identifier":null,"email":null,)"
                      R"("registrationNumber":null,"establishmentDate":null,"landline":null,"fax":null,)"
                      R"("address":null,"postalCode":null,"description":null}})");
    // The body holds the name handed to the delete call and nothing else about the fund; the id
    // travels in the path.
    QTest::newRow("delete sends the typed name")
        << "delete" << QByteArray("DELETE") << QByteArray("/v1/fund/4")
        << QStringLiteral(R"({"fund":{"name":"تایپ شده"}})").toUtf8();
    QTest::newRow("variables true") << "varsOn" << QByteArray("PUT") << QByteArray("/v1/fund/4/variables")
                                    << QByteArray(R"({"fundVariables":{"memberProfileAccess":true}})");
    // False is written out rather than dropped, so the body tells switching off apart from not
    // mentioning the variable.
    QTest::newRow("variables false") << "varsOff" << QByteArray("PUT") << QByteArray("/v1/fund/4/variables")
                                     << QByteArray(R"({"fundVariables":{"memberProfileAccess":false}})");
    QTest::newRow("logo delete") << "logoDelete" << QByteArray("DELETE") << QByteArray("/v1/fund/4/logo")
                                 << QByteArray();
    // In this case writes() sets logoBytes but no logoURL, so the "l" in the body is put there by
    // the saving code. The next row has no bytes and sends null.
    QTest::newRow("create with picked logo")
        << "createLogo" << QByteArray("POST") << QByteArray("/v1/fund")
        << QByteArray(R"({"fund":{"id":0,"name":"n","logoURL":"l","identifier":null,"email":null,)"
                      R"("registrationNumber":null,"establishmentDate":null,"landline":null,"fax":null,)"
                      R"("address":null,"postalCode":null,"description":null}})");
    QTest::newRow("create without logo")
        << "create" << QByteArray("POST") << QByteArray("/v1/fund")
        << QByteArray(R"({"fund":{"id":0,"name":"n","logoURL":null,"identifier":null,"email":null,)"
                      R"("registrationNumber":null,"establishmentDate":null,"landline":null,"fax":null,)"
                      R"("address":null,"postalCode":null,"description":null}})");
}

// Runs one write per row and checks the single request it produced. Update and create both go
// through SaveFundUseCase: with id 4 it sends a PUT to /v1/fund/4, with the id left at 0 it sends
// a POST to /v1/fund.
void TestFundApi::writes() {
    QFETCH(QString, op);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    ApiFixture f;
    // One reply serves every row. The creates need its id, because a create reply without one is a
    // ParseError; the other operations succeed with it too.
    f.server.reply(method, path, ScriptedReply::json(200, R"({"data":{"fund":{"id":12}}})"));
    auto repo = std::make_shared<FundApi>(f.client, f.prefs);
    auto fund = std::make_shared<Fund>(FundData{.name = "n"});
    // Set on purpose to a value the bodies must not contain: no expected body has a "status" key.
    fund->status = fundstatus::deleted;
    if (op == "update") {
        fund->id = 4;
        fund->logoURL = "u";
        runTask(SaveFundUseCase(repo)(fund));
    } else if (op == "delete") {
        runTask(DeleteFundUseCase(repo)(4, QStringLiteral("تایپ شده")));
    } else if (op == "varsOn" || op == "varsOff") {
        runTask(SetFundVariablesUseCase(repo)(FundId(4), op == "varsOn"));
    } else if (op == "logoDelete") {
        runTask(DeleteFundLogoUseCase(repo)(FundId(4)));
    } else {
        if (op == "createLogo")
            fund->logoBytes = QByteArray("jpeg");
        runTask(SaveFundUseCase(repo)(fund));
    }
    // Exactly one request, so picking a logo for a new fund does not trigger a separate upload
    // here.
    QCOMPARE(f.server.requestCount(), 1);
    const RecordedRequest r = f.last();
    QCOMPARE(r.method, method);
    QCOMPARE(r.path, path);
    QCOMPARE(r.body, body);
}

void TestFundApi::createWritesNewId() {
    ApiFixture f;
    f.server.reply("POST", "/v1/fund", ScriptedReply::json(200, R"({"data":{"fund":{"id":12}}})"));
    FundApi api(f.client, f.prefs);
    auto fund = std::make_shared<Fund>(FundData{.name = "n"});
    // createFund() writes the new id into the object passed in, so other holders of the same
    // shared pointer see 12 as well.
    runTask(api.createFund(fund));
    QCOMPARE(fund->id, 12);
    // Scripting the route again changes what the next call gets. Status 200 without the fund
    // object still fails, since there would be no id to write.
    f.server.reply("POST", "/v1/fund", ScriptedReply::json(200, R"({"data":{}})"));
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(api.createFund(fund)));
}

// The stored default is the fund being deleted, and it may go only once the server has accepted
// the delete. Clearing it before the reply would lose the default on a refused name.
void TestFundApi::deleteKeepsDefaultOnFailure() {
    ApiFixture f;
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{4, "x"}));
    // The replies are used in order: the first delete gets the 400, the second the 200.
    f.server.script(
        "DELETE", "/v1/fund/4",
        {ScriptedReply::json(400, R"({"message":"نام نادرست"})"), ScriptedReply::json(200, "{}")});
    FundApi api(f.client, f.prefs);
    const ApiException e = exactThrow<ApiException>(api.deleteFund(4, "y"));
    QCOMPARE(e.statusCode, 400);
    QVERIFY(fundprefs::readDefaultFund(*f.prefs));
    runTask(api.deleteFund(4, "x"));
    QVERIFY(!fundprefs::readDefaultFund(*f.prefs));
}

// The slash must become %2F and the question mark %3F. Left as they are, "a/b?c" would add a path
// segment and turn "c" into a query, so the empty query is checked too.
void TestFundApi::findByIdentifierEncodesSegment() {
    ApiFixture f;
    f.server.reply("GET", "/v1/fund/identifier/a%2Fb%3Fc",
                   ScriptedReply::json(200, R"({"data":{"fund":{"id":3,"name":"n","status":"فعال"}}})"));
    FundApi api(f.client, f.prefs);
    QCOMPARE(runTask(api.findFundByIdentifier("a/b?c"))->id, 3);
    QCOMPARE(f.last().query, QByteArray());
}

// An upload takes two requests: a POST to the API, whose reply names a URL, then a PUT of the
// image to that URL. With fund 4 the POST goes to /v1/fund/4/logo, without a fund to
// /v1/fund/logo. Two uploads therefore make four requests.
void TestFundApi::logoUpload() {
    ApiFixture f;
    // Points back at the scripted server, so the PUT to the URL from the reply is recorded along
    // with the API calls.
    const QByteArray uploadUrl = f.server.url("/upload/x.jpg").toEncoded();
    f.server.reply("POST", "/v1/fund/4/logo",
                   ScriptedReply::json(200, R"({"data":{"fund":{"logoURL":")" + uploadUrl + R"("}}})"));
    f.server.reply("POST", "/v1/fund/logo",
                   ScriptedReply::json(200, R"({"data":{"fund":{"logoURL":")" + uploadUrl + R"("}}})"));
    f.server.reply("PUT", "/upload/x.jpg", ScriptedReply::json(200, ""));
    auto repo = std::make_shared<FundApi>(f.client, f.prefs);
    // Replaces the image step with a fixed result, so the test needs no real picture. "picked"
    // goes in and "shrunk" must come out, both as the return value and in the request bodies. The
    // lambda captures nothing, so its coroutine cannot outlive captured state.
    const UploadFundLogoUseCase upload(
        repo, [](QByteArray) -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("shrunk"); });
    QCOMPARE(runTask(upload("picked", 4)), QByteArray("shrunk"));
    QCOMPARE(runTask(upload("picked", std::nullopt)), QByteArray("shrunk"));
    const auto requests = f.server.requests();
    QCOMPARE(requests.size(), 4u);
    QCOMPARE(requests[0].path, QByteArray("/v1/fund/4/logo"));
    QCOMPARE(requests[0].header("Content-Type"), QByteArray("image/jpeg"));
    // The POST carries the shrunk image as well, not just the PUT that follows it.
    QCOMPARE(requests[0].body, QByteArray("shrunk"));
    QCOMPARE(requests[1].method, QByteArray("PUT"));
    QCOMPARE(requests[1].body, QByteArray("shrunk"));
    QVERIFY(!requests[1].header("Authorization")); // the token stays with the API
    QCOMPARE(requests[2].path, QByteArray("/v1/fund/logo"));
}

// The two steps fail differently. A failed PUT gets a message of our own that names the logo,
// because the storage reply has no text to show; a failed POST keeps the message the API sent.
void TestFundApi::logoUploadFailureNamesTheLogo() {
    ApiFixture f;
    const QByteArray uploadUrl = f.server.url("/upload/x.jpg").toEncoded();
    f.server.reply("POST", "/v1/fund/4/logo",
                   ScriptedReply::json(200, R"({"data":{"fund":{"logoURL":")" + uploadUrl + R"("}}})"));
    f.server.reply("PUT", "/upload/x.jpg", ScriptedReply::json(500, ""));
    FundApi api(f.client, f.prefs);
    const ApiException e = exactThrow<ApiException>(api.uploadFundLogo("b", 4));
    // One PUT only: a 500 from the upload is not tried again.
    QCOMPARE(f.count("PUT", "/upload/x.jpg"), 1);
    QCOMPARE(e.statusCode, 500);
    QCOMPARE(e.message, QStringLiteral("بارگذاری لوگوی صندوق با خطا مواجه شد.")); // the object named

    f.server.reply("POST", "/v1/fund/4/logo", ScriptedReply::json(400, R"({"message":"{object} رد شد"})"));
    const ApiException post = exactThrow<ApiException>(api.uploadFundLogo("b", 4));
    QCOMPARE(post.message, QStringLiteral("{object} رد شد")); // a failed POST passes unchanged
}

void TestFundApi::unreadableImage() {
    ApiFixture f;
    // No image step is passed here, unlike in logoUpload(), so the default one has to reject these
    // bytes. It does so before anything is sent, which the request count of 0 confirms.
    const UploadFundLogoUseCase upload(std::make_shared<FundApi>(f.client, f.prefs));
    // Its own failure, which no handler of ApiException (offline, cached data) takes for its own.
    static_assert(!std::is_base_of_v<ApiException, UnreadableImageError>);
    const UnreadableImageError e = exactThrow<UnreadableImageError>(upload("not an image", 4));
    QCOMPARE(e.message, QStringLiteral("فایل مورد نظر قابل خواندن نیست."));
    // what() gives the message as UTF-8, so code that catches std::exception can still show the
    // Persian text.
    QCOMPARE(QString::fromUtf8(e.what()), e.message);
    QCOMPARE(f.server.requestCount(), 0);
}

void TestFundApi::cachedFirstStream() {
    ApiFixture f;
    f.cacheBody("/fund/3", "", R"({"data":{"fund":{"id":3,"name":"cached","status":"s"}}})");
    f.server.reply("GET", "/v1/fund/3",
                   ScriptedReply::json(200, R"({"data":{"fund":{"id":3,"name":"fresh","status":"s"}}})"));
    QStringList seen;
    // The return value steers the stream: true goes on to the fresh value, false ends it, as
    // cachedFirstStreamCancelled() shows.
    const StreamListener<QString> listener = [&seen](QString name) {
        seen.append(name);
        return true;
    };
    // Reads data.fund.name from the body. The same reader serves the cached and the fresh body, so
    // both need that shape.
    const BodyReader<QString> read = [](const Json& body) {
        return required<QString>(requiredObject(replyData(body), "fund"), "name");
    };
    // The namespace is spelled out because this slot has the same name. Inside the class an
    // unqualified call would find the member first and not compile.
    runTask(
        pelvora::cachedFirstStream<QString>(f.client, f.cache, f.server.url("/v1/fund/3"), read, listener));
    QCOMPARE(seen, (QStringList{"cached", "fresh"}));

    // Without a cached reply only the fresh value; a failed GET ends the stream with its failure.
    seen.clear();
    // The null cache skips the first step even though the fixture's cache holds a body, so the
    // listener is called once.
    runTask(
        pelvora::cachedFirstStream<QString>(f.client, nullptr, f.server.url("/v1/fund/3"), read, listener));
    QCOMPARE(seen, QStringList{"fresh"});
    seen.clear();
    f.server.reply("GET", "/v1/fund/3", ScriptedReply::json(500, R"({"message":"x"})"));
    QVERIFY_THROWS_EXCEPTION(ApiException,
                             runTask(pelvora::cachedFirstStream<QString>(
                                 f.client, f.cache, f.server.url("/v1/fund/3"), read, listener)));
    QCOMPARE(seen, QStringList{"fresh"}); // the cache holds the last fresh body by now
}

void TestFundApi::cachedFirstStreamCancelled() {
    ApiFixture f;
    f.cacheBody("/fund/3", "", R"({"data":{"fund":{"id":3,"name":"cached","status":"s"}}})");
    // Refuses the first value it gets. That is the cached one, so the stream ends before the GET
    // and no reply has to be scripted.
    const StreamListener<QString> cancel = [](QString) { return false; };
    const BodyReader<QString> read = [](const Json& body) {
        return required<QString>(requiredObject(replyData(body), "fund"), "name");
    };
    runTask(pelvora::cachedFirstStream<QString>(f.client, f.cache, f.server.url("/v1/fund/3"), read, cancel));
    QCOMPARE(f.server.requestCount(), 0);
}

// The test's current date is in month 8. With 5 as the last month, including the current one
// counts 6, 7 and 8, so 3; excluding it counts 6 and 7, so 2.
void TestFundApi::deferredDepositCount_data() {
    QTest::addColumn<int>("preference");
    QTest::addColumn<int>("lastMonth"); // 0: no statistics
    QTest::addColumn<int>("expected");  // -1: none
    QTest::newRow("off") << int(DeferredDepositPreference::off) << 5 << -1;
    QTest::newRow("include") << int(DeferredDepositPreference::includeCurrentMonth) << 5 << 3;
    QTest::newRow("exclude") << int(DeferredDepositPreference::excludeCurrentMonth) << 5 << 2;
    // Excluding month 8 when it is already covered would give 8 - 8 - 1 = -1; the count stops at
    // 0.
    QTest::newRow("exclude, up to date") << int(DeferredDepositPreference::excludeCurrentMonth) << 8 << 0;
    // Missing statistics give a count of 0, not the missing count that "off" gives.
    QTest::newRow("include, no statistics") << int(DeferredDepositPreference::includeCurrentMonth) << 0 << 0;
}

void TestFundApi::deferredDepositCount() {
    QFETCH(int, preference);
    QFETCH(int, lastMonth);
    QFETCH(int, expected);
    ApiFixture f;
    auto repo = std::make_shared<FundApi>(f.client, f.prefs);
    // Saved for fund 6, the same id the row below carries, so that the count is worked out under
    // this preference.
    runTask(SetDeferredDepositPreferenceUseCase(repo)(FundId(6), DeferredDepositPreference(preference)));
    MemberListItem row;
    row.fundID = 6;
    // Month 0 is no real month, so it serves as the sign to leave the statistics unset.
    if (lastMonth)
        row.statistics = MemberRowStatistics{0, JalaliDate(1403, lastMonth, 1), 0, 0};
    const auto count = GetDeferredDepositCountUseCase(repo)(row, JalaliDate(1403, 8, 10));
    // Real counts here are 0 or more, so -1 cannot be mistaken for one and safely marks the empty
    // optional.
    QCOMPARE(count.value_or(-1), expected);
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp;
// without it the meta-object code would be missing at link time.
PELVORA_GUILESS_TEST(TestFundApi)
#include "tst_fund_api.moc"

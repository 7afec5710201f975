/*
 * Exercises the member API and its use cases against a scripted server, checking the exact paths,
 * headers, queries and bodies sent as well as the values returned. A test that talks to the server
 * builds a MembersFixture, scripts replies, runs a task and then looks at the recorded request,
 * the preferences or the cache. Switching connectivity off after a fetch, or seeding the cache by
 * URL, brings out the stale results that errors carry in their cached field. Saves write ids back
 * into the shared Member, so later calls in a test often depend on earlier ones.
 */
#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/rest/unreadable_image_error.h"
#include "core/net/cache_key.h"
#include "model/funds/fund_preference_keys.h"
#include "model/funds/fund_preferences.h"
#include "support/fakes/test_clock.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Has to match the FundId(12) the tests pass; another fund's path is written out where needed.
const QByteArray membersPath = "/v1/fund/12/member";

// List rows differ by id alone, so a test recognises a row by its id.
QByteArray row(int id) {
    return R"({"id":)" + QByteArray::number(id) +
           R"(,"membershipNumber":1,"membershipDate":"2024-01-01","permissions":{}})";
}

// The extra text is spliced in raw after the id, so it must start with a comma and hold complete
// key and value pairs. The last name is not escaped either: a quote or backslash in it would break
// the JSON.
QByteArray brief(int id, const char* lastName, int number, const QByteArray& extra = "") {
    return R"({"id":)" + QByteArray::number(id) + extra + R"(,"membershipNumber":)" +
           QByteArray::number(number) + R"(,"permissions":{},"profile":{"firstName":"f","lastName":")" +
           lastName + R"("}})";
}

// The same envelope serves summaries and abstracts, since both replies list their entries under
// data.members.
QByteArray briefsReply(const QList<QByteArray>& members) {
    return R"({"data":{"members":[)" + QByteArray(members.join(',')) + "]}}";
}

// Takes a user id, not a member id; summaryExclusions relies on that difference. A deletedBy value
// marks a delivery that was deleted and so no longer excludes anybody.
RecipientRow recipient(qint64 userId, std::optional<qint64> deletedBy = std::nullopt) {
    RecipientRow r;
    r.recipientID = userId;
    r.deletedBy = deletedBy;
    return r;
}

QList<qint64> idsOf(const QList<MemberBrief>& list) {
    QList<qint64> out;
    for (const MemberBrief& b : list)
        out.append(b.id);
    return out;
}

// Shared because a save writes the new id and the linked user back into the object its caller
// holds. The id of 0 makes the first save a POST; tests of updates set an id themselves.
std::shared_ptr<Member> newMember(qint64 number) {
    auto member = std::make_shared<Member>(makeMember({.id = 0,
                                                       .fundID = 12,
                                                       .joinRequestID = std::nullopt,
                                                       .leaderID = std::nullopt,
                                                       .membershipNumber = number,
                                                       .membershipDate = JalaliDate(1403, 1, 1),
                                                       .withdrawalDate = std::nullopt,
                                                       .permissions = std::nullopt}));
    return member;
}

MemberProfile profileNamed(const char* lastName) {
    MemberProfile p;
    p.firstName = QStringLiteral("f");
    p.lastName = QString::fromUtf8(lastName);
    return p;
}

// cacheUrl puts a body into the cache under the key the client derives from the URL. The URL
// should come from the API's own URL method: any difference in the query gives another key, and
// the seeded body is not found.
struct MembersFixture : ApiFixture {
    std::shared_ptr<MemberApi> api = std::make_shared<MemberApi>(client, cache, prefs);
    void cacheUrl(const QUrl& url, const QByteArray& body) { cache->rows.insert(cacheKeyOf(url), body); }
};

} // namespace

class TestMemberApi : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot once per row of the slot with the same name plus _data, and does not run
    // the _data slot as a test itself.
    void pageProfileAccess_data();
    void pageProfileAccess();
    void pageQueryAndNextCursor();
    void stalePage();
    void listStatistics();
    void createStoresNextNumber();
    void createWithoutIdFails();
    void nextNumberNeverGoesBack_data();
    void nextNumberNeverGoesBack();
    void saveSendsAvatarMark();
    void linkedUserRecordedOn428_data();
    void linkedUserRecordedOn428();
    void updateKeepsOrTakesUser();
    void notRegisteredIgnoresZwnj();
    void reportDates();
    void memberStatisticsCarryTheId();
    void avatarTwoSteps();
    void avatarUploadFailureNamesTheImage();
    void summaryStream();
    void summaryExclusions();
    void summaryCancelledBeforeTheGet();
    void abstractsOrder();
    void smallWrites();
    void settings();
    void nextMembershipNumber();
    void leaveFundClearsTheDefault();
    void listPreferences();
};

// Editing needs both halves: the caller asked for the check, and the reply answers "w". A missing
// extra or an "r" counts as no.
void TestMemberApi::pageProfileAccess_data() {
    QTest::addColumn<bool>("check");
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("canEdit");
    // The reply grants access nobody asked about, and the result must still be false.
    QTest::newRow("not asked, reply says w")
        << false << QByteArray(R"(,"extra":{"profileAccess":"w"})") << false;
    QTest::newRow("asked, no extra") << true << QByteArray() << false;
    QTest::newRow("asked, r") << true << QByteArray(R"(,"extra":{"profileAccess":"r"})") << false;
    QTest::newRow("asked, w") << true << QByteArray(R"(,"extra":{"profileAccess":"w"})") << true;
}

// The flag travels out as a request header and comes back as canEditProfiles, so both ends are
// checked for one call.
void TestMemberApi::pageProfileAccess() {
    QFETCH(bool, check);
    QFETCH(QByteArray, extra);
    QFETCH(bool, canEdit);
    MembersFixture f;
    f.server.reply(
        "GET", membersPath,
        ScriptedReply::json(200, R"({"data":{"items":[)" + row(3) + R"(],"nextCursor":null)" + extra + "}}"));
    const FetchMemberPageUseCase fetch(f.api);
    const MemberListPage page = runTask(
        fetch(firstMemberCursor(MemberSortItem::lastName), makeMemberFilter(false), FundId(12), check));
    QCOMPARE(page.items.size(), 1);
    QVERIFY(!page.nextCursor);
    QCOMPARE(page.canEditProfiles, canEdit);
    // When the check is not wanted the header is absent, rather than sent with a negative value.
    QCOMPARE(f.last().header("Check-Profile-Access"), check ? std::optional<QByteArray>("t") : std::nullopt);
}

// Covers the query of a first page, then the round trip of the server's cursor into the next
// request.
void TestMemberApi::pageQueryAndNextCursor() {
    MembersFixture f;
    // Mixes a Persian letter, a number and an array inside the position, and puts "desc" last. A
    // cursor rebuilt from known fields, or with its keys reordered, would no longer equal this
    // text.
    const QByteArray next = R"({"profile":{"lastName":{"v":"ب","id":7,"k":[1,2]}},"desc":true})";
    f.server.reply("GET", membersPath,
                   ScriptedReply::json(200, R"({"data":{"items":[)" + row(1) + "," + row(2) +
                                                R"(],"nextCursor":)" + next + "}}"));
    MemberFilter filter = makeMemberFilter(false);
    filter.profile = MemberProfileFilter{QStringLiteral("a_b"), {}, {}, {}, {}, {}};
    const MemberListPage first = runTask(
        f.api->fetchMemberPage(FundId(12), filter, firstMemberCursor(MemberSortItem::maxDeposit), false));
    // The filter half is built with the same toJson, so it pins the escaping and the order of the
    // parameters, not the filter's own JSON. The cursor half is a literal: maxDeposit starts as
    // {"statistics":{"deposit":{}},"desc":true}, an empty position in descending order.
    QCOMPARE(f.last().query,
             "filters=" + encodeQueryValue(QString::fromUtf8(toJsonBytes(toJson(filter)))).toLatin1() +
                 "&cursor=" +
                 QByteArray("%7B%22statistics%22%3A%7B%22deposit%22%3A%7B%7D%7D%2C%22desc%22%3Atrue%7D"));
    QVERIFY(first.nextCursor);

    // The next page sends the server's cursor back unchanged.
    f.server.reply("GET", membersPath,
                   ScriptedReply::json(200, R"({"data":{"items":[],"nextCursor":null}})"));
    runTask(f.api->fetchMemberPage(FundId(12), filter, *first.nextCursor, false));
    // Decoded first, so that the comparison is with the cursor's bytes and not with one way of
    // escaping them.
    const QByteArray query = QByteArray::fromPercentEncoding(f.last().query);
    QVERIFY2(query.endsWith("&cursor=" + next), query.constData());

    // A numeric position where an object belongs fails the page.
    f.server.reply("GET", membersPath,
                   ScriptedReply::json(200, R"({"data":{"items":[],"nextCursor":{"membershipNumber":4}}})"));
    QVERIFY_THROWS_EXCEPTION(ParseError,
                             runTask(f.api->fetchMemberPage(FundId(12), filter, MemberCursor{}, false)));
}

// An offline fetch with a cached page fails with ApiException and hands over that page, parsed.
void TestMemberApi::stalePage() {
    MembersFixture f;
    const MemberFilter filter = makeMemberFilter(true);
    const MemberCursor cursor = firstWithdrawnMemberCursor(WithdrawnMemberSortItem::withdrawalDate);
    // Built by the API from the same fund, filter and cursor as the fetch below, so both arrive at
    // the same cache key.
    f.cacheUrl(f.api->memberPageUrl(FundId(12), filter, cursor),
               R"({"data":{"items":[)" + row(5) + R"(],"nextCursor":null,"extra":{"profileAccess":"w"}}})");
    f.connectivity->setConnected(false);
    const ApiException e = exactThrow<ApiException>(f.api->fetchMemberPage(FundId(12), filter, cursor, true));
    // Points into e.cached, so it is valid only while e lives.
    const auto* stale = std::any_cast<MemberListPage>(&e.cached);
    QVERIFY(stale);
    QCOMPARE(stale->items.size(), 1);
    QCOMPARE(stale->items.front().id, qint64(5));
    QVERIFY(stale->canEditProfiles); // read with the same flag
}

// A statistic the reply leaves out stays empty instead of becoming 0, as loanBalance shows. The
// query has the filter alone, without a cursor.
void TestMemberApi::listStatistics() {
    MembersFixture f;
    f.server.reply("GET", membersPath + "/statistics",
                   ScriptedReply::json(200, R"({"data":{"statistics":{"count":3,"deposit":10}}})"));
    const GetMemberListStatisticsUseCase statistics(f.api);
    const MemberListStatistics s = runTask(statistics(makeMemberFilter(false), FundId(12)));
    QCOMPARE(s.count, qint64(3));
    QCOMPARE(s.deposit, std::optional<qint64>(10));
    QVERIFY(!s.loanBalance);
    QCOMPARE(QByteArray::fromPercentEncoding(f.last().query), QByteArray(R"(filters={"withdrawn":false})"));
}

// Tries one new member twice: a failed save must leave member and preferences untouched, and a
// successful one writes the id, the user and the following number, here 40 + 1 = 41.
void TestMemberApi::createStoresNextNumber() {
    MembersFixture f;
    f.server.reply("POST", membersPath, ScriptedReply::json(500, R"({"message":"x"})"));
    const SaveMemberUseCase save(f.api);
    auto member = newMember(40);
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(save(member, profileNamed("a"))));
    QVERIFY(!f.prefs->getInt(prefkey::nextMembershipNumber(12))); // a failed POST stores nothing
    QCOMPARE(member->id, qint64(0));

    // The member's id is still 0 after the failure, so the retry is a POST again.
    f.server.reply("POST", membersPath,
                   ScriptedReply::json(201, R"({"data":{"member":{"id":81,"userID":5}}})"));
    runTask(save(member, profileNamed("a")));
    QCOMPARE(member->id, qint64(81));
    QCOMPARE(member->userID, std::optional<qint64>(5));
    // The key is spelled out instead of taken from prefkey, which pins the stored name: a changed
    // key would lose sight of numbers already saved on a device.
    QCOMPARE(f.prefs->getInt(QStringLiteral("nextMembershipNumber12")), std::optional<qint64>(41));
    const Json body = parseJson(f.last().body);
    // Without a mobile number the key is still sent, as null.
    QCOMPARE(toJsonBytes(body["request"]), QByteArray(R"({"createdForUser":{"mobile":null}})"));
    QCOMPARE(toJsonBytes(body["member"]["profile"]["lastName"]), QByteArray(R"("a")"));
    // These two lines check the order of the keys, not their values: the first key has to be the
    // id.
    QCOMPARE(body["member"].items().begin().key(), std::string("id"));
    QCOMPARE((--body["member"].end()).key(), std::string("profile")); // the profile last

    // With a mobile number the invitation carries it as an integer.
    auto invited = newMember(41);
    // A number of twelve digits does not fit in 32 bits, so it has to stay 64 bits wide up to the
    // body.
    runTask(save(invited, profileNamed("b"), 989121234567));
    QCOMPARE(toJsonBytes(parseJson(f.last().body)["request"]),
             QByteArray(R"({"createdForUser":{"mobile":989121234567}})"));
}

// The number proposed next is the larger of the stored one and the saved one plus 1, capped at the
// maximum. With 41 stored, saving 5 gives max(41, 6) = 41, while saving 41 gives 42.
void TestMemberApi::nextNumberNeverGoesBack_data() {
    QTest::addColumn<std::optional<qint64>>("stored");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<qint64>("next");
    using N = std::optional<qint64>;
    QTest::newRow("nothing stored") << N() << qint64(40) << qint64(41);
    QTest::newRow("past the stored number") << N(10) << qint64(40) << qint64(41);
    QTest::newRow("an older number keeps the stored one") << N(41) << qint64(5) << qint64(41);
    QTest::newRow("the number just proposed") << N(41) << qint64(41) << qint64(42);
    // At the cap the number stays put instead of growing by 1. The last row starts at the largest
    // qint64, where adding 1 before comparing with the cap would overflow.
    QTest::newRow("the largest number")
        << N() << fundprefs::maxMembershipNumber << fundprefs::maxMembershipNumber;
    QTest::newRow("above the largest number")
        << N() << std::numeric_limits<qint64>::max() << fundprefs::maxMembershipNumber;
}

void TestMemberApi::nextNumberNeverGoesBack() {
    QFETCH(std::optional<qint64>, stored);
    QFETCH(qint64, saved);
    QFETCH(qint64, next);
    MembersFixture f;
    // Rows without a stored number leave the preference unset, which is a different case from
    // storing 0.
    if (stored)
        runTask(fundprefs::saveNextMembershipNumber(*f.prefs, 12, *stored));
    f.server.reply("POST", membersPath, ScriptedReply::json(201, R"({"data":{"member":{"id":81}}})"));
    runTask(SaveMemberUseCase(f.api)(newMember(saved), profileNamed("a")));
    // Read back through the use case, so the row states what a user would be offered next, not
    // just what was written.
    QCOMPARE(GetNextMembershipNumberUseCase(f.api)(FundId(12)), next);
}

// A 201 reply without an id fails as a whole. The userID of 5 in it must not reach the member,
// since a half-filled member would look linked while it still has no id.
void TestMemberApi::createWithoutIdFails() {
    MembersFixture f;
    f.server.reply("POST", membersPath, ScriptedReply::json(201, R"({"data":{"member":{"userID":5}}})"));
    auto member = newMember(40);
    QVERIFY_THROWS_EXCEPTION(ParseError,
                             runTask(f.api->createMember(member, profileNamed("a"), std::nullopt)));
    QCOMPARE(member->id, qint64(0));
    QVERIFY(!member->userID);
    QVERIFY(!f.prefs->getInt(prefkey::nextMembershipNumber(12)));
}

// Follows one member through three saves: the first creates it with a picked picture, and the
// other two update it.
void TestMemberApi::saveSendsAvatarMark() {
    MembersFixture f;
    f.server.reply("POST", membersPath, ScriptedReply::json(201, R"({"data":{"member":{"id":3}}})"));
    f.server.reply("PUT", membersPath + "/3", ScriptedReply::json(200, R"({})"));
    const SaveMemberUseCase save(f.api);
    MemberProfile picked = profileNamed("a");
    // A new member with a picked picture sends the mark "a" as its avatarURL, even though the
    // profile holds an older address.
    picked.pickedAvatar = QByteArray("jpeg");
    picked.avatarURL = QStringLiteral("https://old/x.jpg");
    auto member = newMember(7);
    // The reply writes id 3 into the member, which turns the saves that follow into PUTs to /3.
    runTask(save(member, picked));
    QCOMPARE(toJsonBytes(parseJson(f.last().body)["member"]["profile"]["avatarURL"]), QByteArray(R"("a")"));
    // An existing member keeps the address its profile holds; no profile sends null.
    runTask(save(member, picked));
    QCOMPARE(f.last().method, QByteArray("PUT"));
    QCOMPARE(toJsonBytes(parseJson(f.last().body)["member"]["profile"]["avatarURL"]),
             QByteArray("\"https://old/x.jpg\""));
    // On an update a missing profile is allowed and goes out as null, in contrast to the new
    // member below.
    runTask(save(member, std::nullopt));
    QCOMPARE(toJsonBytes(parseJson(f.last().body)["member"]["profile"]), QByteArray("null"));
    // A new member without a profile cannot be saved.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, runTask(save(newMember(8), std::nullopt)));
}

void TestMemberApi::linkedUserRecordedOn428_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("create") << false;
    QTest::newRow("update") << true;
}

// A 428 is still an error to the caller, but the user id in its body is recorded on the member,
// for a create and an update alike. The caller thus meets an exception and a changed member
// together.
void TestMemberApi::linkedUserRecordedOn428() {
    QFETCH(bool, update);
    MembersFixture f;
    const QByteArray reply = R"({"message":"linked","data":{"member":{"userID":77}}})";
    f.server.reply(update ? "PUT" : "POST", update ? membersPath + "/9" : membersPath,
                   ScriptedReply::json(428, reply));
    auto member = newMember(40);
    member->id = update ? 9 : 0;
    const SaveMemberUseCase save(f.api);
    const ApiException e = expectThrow<ApiException>(save(member, profileNamed("a"), 989120000001));
    QCOMPARE(e.statusCode, 428);
    QCOMPARE(member->userID, std::optional<qint64>(77));
    // The member was not saved, so its number is not used up.
    QVERIFY(!f.prefs->getInt(prefkey::nextMembershipNumber(12)));
}

// Three updates of one member, in an order that matters: an empty reply leaves the user unset, the
// next reply sets 31, and the 32 of the last one is ignored because a user is already there.
void TestMemberApi::updateKeepsOrTakesUser() {
    MembersFixture f;
    auto member = newMember(4);
    member->id = 9;
    f.server.reply("PUT", membersPath + "/9", ScriptedReply::json(200, R"({})"));
    runTask(f.api->updateMember(member, std::nullopt, std::nullopt));
    QVERIFY(!member->userID);
    f.server.reply("PUT", membersPath + "/9",
                   ScriptedReply::json(200, R"({"data":{"member":{"userID":31}}})"));
    runTask(f.api->updateMember(member, 989120000001, std::nullopt));
    QCOMPARE(member->userID, std::optional<qint64>(31));
    // A member with a user keeps it.
    f.server.reply("PUT", membersPath + "/9",
                   ScriptedReply::json(200, R"({"data":{"member":{"userID":32}}})"));
    runTask(f.api->updateMember(member, std::nullopt, std::nullopt));
    QCOMPARE(member->userID, std::optional<qint64>(31));
}

// The refusal is recognised by status and wording together. The word for registering may come with
// or without a zero-width non-joiner (U+200C); the right words under 400, or other words under
// 412, do not count.
void TestMemberApi::notRegisteredIgnoresZwnj() {
    QVERIFY(
        isMobileNotRegistered(ApiException(412, QStringLiteral("کاربری با این شماره ثبتنام نکرده است."))));
    QVERIFY(isMobileNotRegistered(ApiException(
        412, QStringLiteral("کاربری با این شماره ثبت‌نام نکرده است."))));
    QVERIFY(!isMobileNotRegistered(ApiException(400, QStringLiteral("ثبت‌نام نکرده است"))));
    QVERIFY(!isMobileNotRegistered(ApiException(412, QStringLiteral("شرط برقرار نیست"))));
}

// A report's date says how old its figures are: a fresh reply takes the clock's time, a cached one
// the time its cache row was updated.
void TestMemberApi::reportDates() {
    // Fixes the current time, so the fresh report's date can be compared exactly.
    TestClock clock(QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC));
    MembersFixture f;
    f.server.reply(
        "GET", membersPath + "/4/report",
        ScriptedReply::json(
            200, R"({"data":{"report":{"lastDeposits":[{"amount":5,"paymentDate":"2024-01-01"}]}}})"));
    const GetMemberReportUseCase report(f.api);
    const MemberReport fresh = runTask(report(FundId(12), 4));
    QCOMPARE(fresh.lastDeposits.size(), 1);
    QCOMPARE(fresh.reportDate, jalaliFromLocal(clock.now()));

    // The fetch above left its reply in the cache. Giving that row a different date shows that the
    // stale report does not take the clock's.
    f.cache->updatedAt = JalaliDate(1402, 11, 3, ClockTime{8, 30, 0});
    f.connectivity->setConnected(false);
    const ApiException e = exactThrow<ApiException>(report(FundId(12), 4));
    const auto* stale = std::any_cast<MemberReport>(&e.cached);
    QVERIFY(stale);
    QCOMPARE(stale->reportDate, JalaliDate(1402, 11, 3, ClockTime{8, 30, 0}));
    QCOMPARE(stale->lastDeposits.size(), 1);
}

// The reply has no member id, so the requested one is filled in, on the fresh result and on the
// cached one inside the error. The balance is 9 - 2 = 7.
void TestMemberApi::memberStatisticsCarryTheId() {
    MembersFixture f;
    const QByteArray item =
        R"({"count":0,"amount":0,"balance":0,"contribution":0,"arrears":0,"deferredInstallmentCount":0})";
    f.server.reply(
        "GET", membersPath + "/6/statistics",
        ScriptedReply::json(200, R"({"data":{"statistics":{"deposit":9,"withdrawal":2,"ordinaryLoan":)" +
                                     item + R"(,"emergencyLoan":)" + item + "}}}"));
    const MemberStatistics s = runTask(f.api->fetchMemberStatistics(FundId(12), 6));
    QCOMPARE(s.memberID, qint64(6));
    QCOMPARE(s.depositBalance(), qint64(7));
    f.connectivity->setConnected(false);
    const ApiException e = exactThrow<ApiException>(f.api->fetchMemberStatistics(FundId(12), 6));
    QCOMPARE(std::any_cast<MemberStatistics>(&e.cached)->memberID, qint64(6));
}

// An upload takes two requests: a POST that returns an address, then a PUT of the bytes to that
// address. The caller gets back the shrunk bytes that were sent, not the picture it passed in.
void TestMemberApi::avatarTwoSteps() {
    MembersFixture f;
    // Leads back to the scripted server, so that the PUT is recorded along with the POST.
    const QByteArray uploadUrl = f.server.url("/upload/m.jpg").toEncoded();
    const QByteArray reply = R"({"data":{"profile":{"avatarURL":")" + uploadUrl + R"("}}})";
    f.server.reply("POST", membersPath + "/5/profile/avatar", ScriptedReply::json(200, reply));
    f.server.reply("POST", membersPath + "/profile/avatar", ScriptedReply::json(200, reply));
    f.server.reply("PUT", "/upload/m.jpg", ScriptedReply::json(200, ""));
    // The second argument shrinks the picture before it is sent. Here it returns fixed bytes,
    // which makes them easy to find in the PUT.
    const UploadMemberAvatarUseCase upload(
        f.api, [](QByteArray) -> QCoro::Task<std::optional<QByteArray>> { co_return QByteArray("shrunk"); });
    QCOMPARE(runTask(upload("picked", FundId(12), 5)), QByteArray("shrunk"));
    // Without a member id the address is asked for on the path that has no id in it.
    QCOMPARE(runTask(upload("picked", FundId(12), std::nullopt)), QByteArray("shrunk"));
    const auto requests = f.server.requests();
    // Two uploads of two requests: entries 0 and 1 belong to the first, 2 and 3 to the second.
    QCOMPARE(requests.size(), 4u);
    QCOMPARE(requests[0].path, membersPath + "/5/profile/avatar");
    QCOMPARE(requests[0].header("Content-Type"), QByteArray("image/jpeg"));
    QCOMPARE(requests[1].method, QByteArray("PUT"));
    QCOMPARE(requests[1].body, QByteArray("shrunk"));
    // The upload address comes from a reply and may be on another host, so the user's
    // authorization must not go with the bytes.
    QVERIFY(!requests[1].header("Authorization"));
    QCOMPARE(requests[2].path, membersPath + "/profile/avatar");

    // A reply without the upload address is a parse failure; an unreadable image sends nothing.
    f.server.reply("POST", membersPath + "/5/profile/avatar",
                   ScriptedReply::json(200, R"({"data":{"profile":{}}})"));
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.api->uploadMemberAvatar("b", FundId(12), 5)));
    // Drops the requests recorded so far, so that the final count of 0 speaks for the unreadable
    // picture alone.
    f.server.clearRequests();
    // A shrinker that returns nothing means the picture could not be read, and the upload stops
    // before its first request.
    const UploadMemberAvatarUseCase unreadable(
        f.api, [](QByteArray) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });
    QCOMPARE(exactThrow<UnreadableImageError>(unreadable("x", FundId(12), 5)).message,
             UnreadableImageError::defaultMessage);
    QCOMPARE(f.server.requestCount(), 0);
}

// The two steps fail differently. An error of the PUT, here with an empty body, gets a message
// about the profile picture, while an error of the POST keeps the server's text, even when that
// contains {object}.
void TestMemberApi::avatarUploadFailureNamesTheImage() {
    MembersFixture f;
    const QByteArray uploadUrl = f.server.url("/upload/m.jpg").toEncoded();
    f.server.reply("POST", membersPath + "/5/profile/avatar",
                   ScriptedReply::json(200, R"({"data":{"profile":{"avatarURL":")" + uploadUrl + R"("}}})"));
    f.server.reply("PUT", "/upload/m.jpg", ScriptedReply::json(500, ""));
    const ApiException e = exactThrow<ApiException>(f.api->uploadMemberAvatar("b", FundId(12), 5));
    QCOMPARE(e.statusCode, 500);
    QCOMPARE(e.message, QStringLiteral("بارگذاری تصویر پروفایل با خطا مواجه شد."));
    f.server.reply("POST", membersPath + "/5/profile/avatar",
                   ScriptedReply::json(400, R"({"message":"{object} رد شد"})"));
    QCOMPARE(exactThrow<ApiException>(f.api->uploadMemberAvatar("b", FundId(12), 5)).message,
             QStringLiteral("{object} رد شد"));
}

// Watching a summary delivers the cached list first, if there is one, and then the fresh one.
void TestMemberApi::summaryStream() {
    MembersFixture f;
    MemberSummaryFilter filter;
    filter.withdrawn = false;
    filter.hasUser = true;
    const QUrl url = f.api->memberSummaryUrl(FundId(12), filter);
    // The raw JSON stays readable; only what would break the query is escaped.
    QCOMPARE(url.query(QUrl::FullyEncoded),
             QStringLiteral("filters=%7B%22withdrawn%22:false,%22hasUser%22:true%7D"));
    f.server.reply("GET", membersPath + "/summary",
                   ScriptedReply::json(200, briefsReply({brief(1, "ب", 1)})));
    // Holds one entry per call of the listener, so it shows how many lists arrived and in which
    // order.
    QList<QList<qint64>> seen;
    // Returning true asks for the next list; summaryCancelledBeforeTheGet shows what false does.
    const StreamListener<QList<MemberBrief>> listener = [&seen](QList<MemberBrief> list) {
        seen.append(idsOf(list));
        return true;
    };
    runTask(f.api->watchMemberSummary(FundId(12), filter, listener));
    QCOMPARE(seen, (QList<QList<qint64>>{{1}})); // nothing cached: one list

    seen.clear();
    // Seeds member 2 while the server still answers with member 1, so the two deliveries can be
    // told apart.
    f.cacheUrl(url, briefsReply({brief(2, "الف", 1)}));
    runTask(f.api->watchMemberSummary(FundId(12), filter, listener));
    QCOMPARE(seen, (QList<QList<qint64>>{{2}, {1}})); // cached, then fresh

    // A filter text with "&", "+", "=", "#" or "%" cannot split the query.
    MemberSummaryFilter plain;
    // A filter with nothing set still sends an empty object rather than dropping the parameter.
    QCOMPARE(f.api->memberSummaryUrl(FundId(12), plain).query(QUrl::FullyEncoded),
             QStringLiteral("filters=%7B%7D"));
    QCOMPARE(encodeRawQueryValue(QStringLiteral("a&b+c=d#e%f")), QStringLiteral("a%26b%2Bc%3Dd%23e%25f"));
}

// Exclusions are applied to the received list, since the server sends the same four members every
// time. Members 2 and 3 have users 20 and 30; members 1 and 4 have none.
void TestMemberApi::summaryExclusions() {
    MembersFixture f;
    const QByteArray body = briefsReply({brief(1, "ی", 5), brief(2, "الف", 9, R"(,"userID":20)"),
                                         brief(3, "الف", 2, R"(,"userID":30)"), brief(4, "ب", 1)});
    // One reply for each of the three watches below.
    f.server.script(
        "GET", membersPath + "/summary",
        {ScriptedReply::json(200, body), ScriptedReply::json(200, body), ScriptedReply::json(200, body)});
    QList<qint64> got;
    // Keeps the latest list alone, because a watch may deliver a cached list before the fresh one.
    const StreamListener<QList<MemberBrief>> keep = [&got](QList<MemberBrief> list) {
        got = idsOf(list);
        return true;
    };
    MemberSummaryFilter byMember;
    // Member 3 goes, but member 2, whose user is recipient 20, stays: an excluded member id
    // switches the recipient list off.
    byMember.excludedMemberID = 3;
    byMember.excludedRecipients = QList<RecipientRow>{recipient(20)}; // not applied beside a member id
    runTask(f.api->watchMemberSummary(FundId(12), byMember, keep));
    QCOMPARE(got, (QList<qint64>{2, 4, 1})); // last name in Persian order, then number

    MemberSummaryFilter byRecipients;
    // User 20 removes member 2. User 30's delivery has a deletedBy, so member 3 stays.
    byRecipients.excludedRecipients = QList<RecipientRow>{recipient(20), recipient(30, 1)};
    runTask(f.api->watchMemberSummary(FundId(12), byRecipients, keep));
    QCOMPARE(got,
             (QList<qint64>{3, 4, 1})); // members without a user stay; a deleted delivery excludes nothing

    runTask(f.api->watchMemberSummary(FundId(12), MemberSummaryFilter{}, keep));
    // Members 3 and 2 share a last name, and their numbers 2 and 9 put 3 first.
    QCOMPARE(got, (QList<qint64>{3, 2, 4, 1})); // equal last names by membership number
}

// A listener that returns false on the cached list ends the watch before any request is made.
void TestMemberApi::summaryCancelledBeforeTheGet() {
    MembersFixture f;
    f.cacheUrl(f.api->memberSummaryUrl(FundId(12), {}), briefsReply({brief(2, "الف", 1)}));
    auto alive = std::make_shared<int>(0);
    // A weak pointer lets the listener notice that its owner has gone without keeping that owner
    // alive.
    std::weak_ptr<int> watcher = alive;
    int calls = 0;
    const StreamListener<QList<MemberBrief>> listener = [watcher, &calls](QList<MemberBrief>) {
        ++calls;
        return !watcher.expired();
    };
    alive.reset(); // the listener went away after subscribing
    runTask(f.api->watchMemberSummary(FundId(12), {}, listener));
    // The cached list is still delivered once: the owner's absence is known only from the
    // listener's return value.
    QCOMPARE(calls, 1);
    QCOMPARE(f.server.requestCount(), 0);
}

// Active members come before withdrawn ones, and each group is sorted by last name in Persian
// order. Members 3 and 1 agree in everything but the id, so the smaller id comes first although
// the server sent it later.
void TestMemberApi::abstractsOrder() {
    MembersFixture f;
    // A withdrawalDate in the entry is what makes the member count as withdrawn.
    const auto abstract = [](int id, const char* lastName, bool withdrawn) {
        return R"({"id":)" + QByteArray::number(id) +
               R"(,"membershipNumber":1,"firstName":"f","lastName":")" + lastName + '"' +
               (withdrawn ? R"(,"withdrawalDate":"2024-01-01")" : "") + "}";
    };
    f.server.reply("GET", membersPath + "/abstract",
                   ScriptedReply::json(200, briefsReply({abstract(5, "الف", true), abstract(4, "ی", false),
                                                         abstract(3, "ب", false), abstract(1, "ب", false),
                                                         abstract(2, "آ", true)})));
    QList<qint64> got;
    runTask(f.api->watchMemberAbstracts(FundId(12), [&got](QList<MemberAbstract> list) {
        got.clear();
        for (const MemberAbstract& a : list)
            got.append(a.id);
        return true;
    }));
    QCOMPARE(got, (QList<qint64>{1, 3, 4, 2, 5}));
}

// Checks the short write calls one after another. Each check reads the last recorded request, so
// it has to follow its call directly.
void TestMemberApi::smallWrites() {
    MembersFixture f;
    for (const QByteArray& path : {membersPath + "/4/withdrawal", membersPath + "/6/profile"})
        f.server.reply("PUT", path, ScriptedReply::json(200, "{}"));
    for (const QByteArray& path : {membersPath + "/6/profile/avatar", membersPath + "/6"})
        f.server.reply("DELETE", path, ScriptedReply::json(200, "{}"));
    const SetMemberWithdrawalUseCase withdrawal(f.api);
    runTask(withdrawal(FundId(12), 4, std::nullopt));
    QCOMPARE(f.last().method, QByteArray("PUT"));
    QCOMPARE(f.last().path, membersPath + "/4/withdrawal");
    // Undoing a withdrawal sends an explicit null; an absent key would not tell the server to
    // clear the date.
    QCOMPARE(f.last().body, QByteArray(R"({"member":{"withdrawalDate":null}})"));
    runTask(withdrawal(FundId(12), 4, JalaliDate(1403, 1, 1)));
    QCOMPARE(f.last().body, QByteArray(R"({"member":{"withdrawalDate":"2024-03-20"}})"));

    MemberProfile profile = profileNamed("ب");
    // The path takes its member id from the profile, so a profile without it could not be
    // addressed.
    profile.memberID = 6;
    runTask(UpdateMemberProfileUseCase(f.api)(FundId(12), profile));
    QCOMPARE(f.last().path, membersPath + "/6/profile");
    // Every cleared field goes as null, so that the server's merge clears it.
    QCOMPARE(f.last().body,
             QByteArray(R"({"member":{"profile":{"memberID":6,"firstName":"f","lastName":"ب","gender":null,)"
                        R"("fatherName":null,"nationalNumber":null,"birthDate":null,"landline":null,)"
                        R"("address":null,"postalCode":null,"bankID":null,"bankAccountNumber":null,)"
                        R"("bankCardNumber":null,"bankSheba":null}}})"));
    // The time of day is set on purpose: a birth date must go out as the plain date 2024-03-20,
    // without time or zone.
    profile.personal.birthDate = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    profile.personal.bankID = 3;
    // Unlike the cleared fields above, an unset avatarURL is left out of the body; it appears once
    // it has a value.
    profile.avatarURL = QStringLiteral("a.jpg");
    runTask(UpdateMemberProfileUseCase(f.api)(FundId(12), profile));
    // Held by value because the parsed document is a temporary; a reference into it would dangle
    // on the next line.
    const Json sent = parseJson(f.last().body)["member"]["profile"];
    QCOMPARE(toJsonBytes(sent["avatarURL"]), QByteArray(R"("a.jpg")"));
    QCOMPARE(toJsonBytes(sent["birthDate"]), QByteArray(R"("2024-03-20")"));
    QCOMPARE(toJsonBytes(sent["bankID"]), QByteArray("3"));
    QCOMPARE(toJsonBytes(sent["address"]), QByteArray("null"));
    // The full save keeps leaving absent keys out.
    QVERIFY(!toJson(profile).contains("address"));

    runTask(DeleteMemberAvatarUseCase(f.api)(FundId(12), 6));
    QCOMPARE(f.last().method + ' ' + f.last().path, "DELETE " + membersPath + "/6/profile/avatar");
    runTask(DeleteMemberUseCase(f.api)(FundId(12), 6));
    QCOMPARE(f.last().method + ' ' + f.last().path, "DELETE " + membersPath + "/6");
}

// Settings are written back without the importCount the server reported. Switching on sends "1"
// for s and switching off sends an empty string, not null or a missing key.
void TestMemberApi::settings() {
    MembersFixture f;
    f.server.reply(
        "GET", membersPath + "/settings",
        ScriptedReply::json(200, R"({"data":{"member":{"settings":{"s":"1","e":"","importCount":1}}}})"));
    f.server.reply("PUT", membersPath + "/settings", ScriptedReply::json(200, "{}"));
    const MemberSettings s = runTask(GetMemberSettingsUseCase(f.api)(FundId(12)));
    QCOMPARE(s.s, QStringLiteral("1"));
    const SetMemberSettingsUseCase set(f.api);
    runTask(set(FundId(12), true));
    QCOMPARE(f.last().body, QByteArray(R"({"member":{"settings":{"s":"1","e":""}}})"));
    runTask(set(FundId(12), false));
    QCOMPARE(f.last().body, QByteArray(R"({"member":{"settings":{"s":"","e":""}}})"));
    // No fallback: offline, the failure comes as it is.
    f.connectivity->setConnected(false);
    // The settings were fetched online earlier in this test, and even so the error carries no
    // cached copy.
    const ConnectionException e = exactThrow<ConnectionException>(f.api->fetchMemberSettings(FundId(12)));
    QVERIFY(!std::any_cast<MemberSettings>(&e.cached));
}

// The proposal is kept per fund and is 2 while nothing is stored. Saving 41 for fund 12 must not
// change what fund 13 gets.
void TestMemberApi::nextMembershipNumber() {
    MembersFixture f;
    const GetNextMembershipNumberUseCase next(f.api);
    QCOMPARE(next(FundId(12)), qint64(2));
    runTask(fundprefs::saveNextMembershipNumber(*f.prefs, 12, 41));
    QCOMPARE(next(FundId(12)), qint64(41));
    QCOMPARE(next(FundId(13)), qint64(2));
    // Written straight to the preferences, past saveNextMembershipNumber, to show that reading
    // applies the cap as well.
    runTask(f.prefs->setInt(prefkey::nextMembershipNumber(12), std::numeric_limits<qint64>::max()));
    QCOMPARE(next(FundId(12)), qint64(999999999999999999LL));
}

// Leaving a fund forgets the default fund just when both are the same fund and the server has
// accepted the request. Clearing it earlier would lose the default on a 403.
void TestMemberApi::leaveFundClearsTheDefault() {
    MembersFixture f;
    // Shares the fixture's preferences, so the default it clears is the one the test reads.
    auto funds = std::make_shared<FundApi>(f.client, f.prefs);
    const LeaveFundUseCase leave(f.api, funds);
    f.server.reply("DELETE", "/v1/fund/13/member/user", ScriptedReply::json(200, "{}"));
    f.server.reply("DELETE", membersPath + "/user", ScriptedReply::json(200, "{}"));
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{12, "a"}));
    runTask(leave(FundId(13)));
    QCOMPARE(fundprefs::readDefaultFund(*f.prefs), (DefaultFund{12, "a"})); // another fund: kept
    QCOMPARE(f.last().method + ' ' + f.last().path, QByteArray("DELETE /v1/fund/13/member/user"));
    runTask(leave(FundId(12)));
    QVERIFY(!fundprefs::readDefaultFund(*f.prefs));
    // A failed leave keeps the default.
    runTask(fundprefs::saveDefaultFund(*f.prefs, DefaultFund{12, "a"}));
    f.server.reply("DELETE", membersPath + "/user", ScriptedReply::json(403, R"({"message":"x"})"));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(leave(FundId(12))));
    QCOMPARE(fundprefs::readDefaultFund(*f.prefs), (DefaultFund{12, "a"}));
}

// Every list preference starts from its own default, and current and withdrawn members are stored
// apart.
void TestMemberApi::listPreferences() {
    MembersFixture f;
    QCOMPARE(GetMemberSortUseCase(f.api->memberSortStore())(), MemberSortItem::lastName);
    QCOMPARE(GetWithdrawnMemberSortUseCase(f.api->withdrawnMemberSortStore())(),
             WithdrawnMemberSortItem::withdrawalDate);
    runTask(f.api->memberSortStore()->saveSortOrder(MemberSortItem::maxLoanBalance));
    // Pins the key and the number on disk. Renumbering the sort items would make a stored 6 select
    // a different order.
    QCOMPARE(f.prefs->getInt(QStringLiteral("sortMember")), std::optional<qint64>(6));
    QCOMPARE(f.api->memberSortStore()->readSortOrder(), MemberSortItem::maxLoanBalance);
    runTask(f.api->withdrawnMemberColumnsStore()->saveColumns({QStringLiteral("x")}));
    QCOMPARE(GetWithdrawnMemberColumnsUseCase(f.api->withdrawnMemberColumnsStore())(), QStringList{"x"});
    // Saving columns for withdrawn members has left the current members' columns at their default.
    QCOMPARE(f.api->memberColumnsStore()->readColumns(), defaultColumns<MemberList>());
    // Per-fund dashboard member.
    QVERIFY(!f.api->readLastDashboardMember(FundId(12)));
    runTask(f.api->saveLastDashboardMember(FundId(12), 7));
    QCOMPARE(f.api->readLastDashboardMember(FundId(12)), std::optional<qint64>(7));
    // The fund's id is part of the key, so every fund remembers its own member.
    QCOMPARE(f.prefs->getInt(QStringLiteral("lastDashboardMember12")), std::optional<qint64>(7));
}

PELVORA_GUILESS_TEST(TestMemberApi)
#include "tst_member_api.moc"

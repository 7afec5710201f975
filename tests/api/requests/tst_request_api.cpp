/*
 * Drives the request API and its use cases against a scripted server and checks three things: the
 * query or JSON body that goes out, the value or exception that comes back, and what ends up in
 * the preferences. Every test builds its own fixture, so scripted replies, cached rows and stored
 * preferences don't leak between tests or data rows. A test scripts a reply for a method and path,
 * runs the call's task to its end, then reads the last request the server saw. A reply stays in
 * force until another is scripted for the same method and path, which several tests use to try one
 * call against changing answers.
 */
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "core/l10n/date_text.h"
#include "model/funds/fund_preference_keys.h"
#include "model/funds/fund_preferences.h"
#include "model/requests/request_words.h"
#include "support/harness/api_test_fixture.h"
#include "support/harness/metatypes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The fund id 2 in these paths has to match the FundId(2) the tests pass, or the scripted replies
// would not be found. The last path carries no fund id: it serves the user's own join requests,
// where the fund is named in the body or comes with the reply.
const QByteArray requestsPath = "/v1/fund/2/request";
const QByteArray joinPath = "/v1/fund/2/request/join";
const QByteArray myJoinPath = "/v1/fund/request/join";

// The api member is built from client and prefs of the base class. That works because a base is
// fully constructed before the members of the derived struct are initialised.
struct RequestFixture : ApiFixture {
    std::shared_ptr<RequestApi> api = std::make_shared<RequestApi>(client, prefs);
    QByteArray sent() const { return last().body; }
};

// The name and ids given here are local data for the content objects. None of the expected bodies
// contain them: the members of a new request go out through the separate memberIDs argument.
RequestMemberRef borrower() {
    return {4, 2, QStringLiteral("مریم"), QStringLiteral("احمدی")};
}

// The installment id stays unset here, because it is known only once the server has answered. The
// clock time is part of the payment date, so the expected body is built from the same date value
// and not from a literal.
InstallmentRequestContent installmentContent() {
    InstallmentRequestContent c;
    c.loanID = 3;
    c.member = borrower();
    c.amount = 100;
    c.paymentDate = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    return c;
}

MemberProfile profile() {
    MemberProfile p;
    p.firstName = QStringLiteral("رضا");
    p.lastName = QStringLiteral("کریمی");
    return p;
}

// This reply holds an id and the two facts of the answer, but no status, type, fund or creation
// data. Tests that find a status in the result thereby prove that it was filled in on the client
// and not read from the reply.
const QByteArray answered =
    R"({"data":{"request":{"id":9,"respondedAt":"2024-03-20T08:30:00Z","respondedBy":3}}})";

// Each use case or call that may count 404 as done, with the status the server answers.
enum class Call { deleteRequest, declineInvitation };

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the namespaces
// above. Without it these types could not serve as data columns for addColumn and QFETCH.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(std::optional<pelvora::Member>)

class TestRequestApi : public QObject {
    Q_OBJECT

private slots:
    void listAndStatisticsQueries();
    void joinPageRawQueryKeysTheCache();
    void staleListsRaiseWithThePage();
    // QtTest pairs a slot with its _data twin by name: the twin fills the table and the slot then
    // runs once per row. Renaming one without the other leaves QFETCH with no data to fetch.
    void createTakesTheInstallmentId_data();
    void createTakesTheInstallmentId();
    void createDepositBodyAndId();
    void answerBodies();
    void notFoundCountsAsDone_data();
    void notFoundCountsAsDone();
    void joinAnswerBodies_data();
    void joinAnswerBodies();
    void joinApprovalReadsBeforeStoring();
    void invitationIsPendingJoinWhateverTheReply();
    void acceptingNeedsTheMember();
    void askingToJoin();
    void sortOrderStored();
};

void TestRequestApi::listAndStatisticsQueries() {
    RequestFixture f;
    // The empty reply list with a null nextCursor has to read as a last page: no items and no
    // cursor to go on with.
    f.server.reply("GET", requestsPath,
                   ScriptedReply::json(200, R"({"data":{"items":[],"nextCursor":null}})"));
    // This filter is used for the statistics call alone. The page call gets an empty
    // RequestFilter, which still travels as filters={} and is not left out of the query.
    RequestFilter filter{.status = QStringList{requeststatus::approved}};
    auto page = runTask(FetchRequestPageUseCase(f.api)(FundId(2), RequestFilter{},
                                                       firstRequestCursor(RequestSortItem::newest)));
    QVERIFY(page.items.isEmpty() && !page.nextCursor);
    // Decoded, the cursor is {"id":{},"desc":true}: newest first means descending ids from an
    // empty start position.
    QCOMPARE(f.last().query, QByteArray("filters=%7B%7D&cursor=%7B%22id%22%3A%7B%7D%2C%22desc%22%3Atrue%7D"));

    f.server.reply("GET", requestsPath + "/statistics",
                   ScriptedReply::json(200, R"({"data":{"statistics":{"count":3,"pendingCount":1}}})"));
    const RequestStatistics s = runTask(GetRequestStatisticsUseCase(f.api)(FundId(2), filter));
    QCOMPARE(s.count, 3);
    QCOMPARE(s.pendingCount, std::optional<qint64>(1));
    // The statistics query has filters but no cursor. The expected value is percent-encoded from
    // readable JSON, which also pins the status word to its UTF-8 bytes.
    QCOMPARE(f.last().query, QByteArray("filters=") + QUrl::toPercentEncoding(R"({"status":["تایید شده"]})"));
}

void TestRequestApi::joinPageRawQueryKeysTheCache() {
    RequestFixture f;
    const QByteArray body =
        R"({"data":{"items":[{"id":7,"type":"پیوستن","createdBy":3,"createdFor":8}],"nextCursor":null}})";
    f.server.reply("GET", myJoinPath, ScriptedReply::json(200, body));
    const RequestPage fresh = runTask(FetchMyJoinRequestsUseCase(f.api)(firstJoinRequestCursor()));
    QCOMPARE(fresh.items.size(), 1);
    // Colons and commas stay as they are here, while the fund's own list sends them as %3A and
    // %2C. The encoded query is part of the cache key, so moving this call to the other encoding
    // would miss the pages already cached.
    QVERIFY(isInvitation(fresh.items.first()));
    // Raw JSON in the query, only what would split the query encoded; no filters.
    QCOMPARE(f.last().query, QByteArray("cursor=%7B%22fundID%22:%7B%7D,%22desc%22:true%7D"));

    // The cached copy is found again under the key of the same URL.
    f.connectivity->setConnected(false);
    // Offline, the call still fails, but the exception carries the page from the earlier online
    // fetch. The pointer form of any_cast gives null for a missing or differently typed value,
    // which the next check turns into a plain test failure.
    const ApiException e = exactThrow<ApiException>(f.api->fetchMyJoinRequestPage(firstJoinRequestCursor()));
    const auto* stale = std::any_cast<RequestPage>(&e.cached);
    QVERIFY(stale);
    QCOMPARE(stale->items.first().id, 7);
}

// Here the cached row is planted by hand and no reply is scripted, so the page can come from
// nowhere else. The key is derived from the URL the call is expected to build; a difference in
// path, filter, cursor or encoding would miss the row. The second call differs just in its sort
// order, and that alone gives another key with nothing stored under it.
void TestRequestApi::staleListsRaiseWithThePage() {
    RequestFixture f;
    const QUrl url = ApiUrls(f.client->apiBase())
                         .listUrl(ApiPath("fund") / 2 / "request", Json::object(),
                                  toJson(firstRequestCursor(RequestSortItem::oldest)));
    const auto [path, query] = cacheKeyOf(url);
    // The cache holds the whole reply with its data envelope, so a cached copy goes through the
    // same reading as a fresh one. An item with nothing but an id is enough for a list row.
    f.cache->rows.insert({path, query}, R"({"data":{"items":[{"id":5}],"nextCursor":null}})");
    f.connectivity->setConnected(false);
    const ApiException e = exactThrow<ApiException>(
        f.api->fetchRequestPage(FundId(2), RequestFilter{}, firstRequestCursor(RequestSortItem::oldest)));
    QCOMPARE(std::any_cast<RequestPage>(&e.cached)->items.first().id, 5);
    // Without a cached copy the connection failure passes unchanged.
    expectThrow<ConnectionException>(
        f.api->fetchRequestPage(FundId(2), RequestFilter{}, firstRequestCursor(RequestSortItem::newest)));
}

void TestRequestApi::createTakesTheInstallmentId_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<std::optional<qint64>>("installmentId");
    // The id moves from the reply into the caller's content object: 55 here, and no value in the
    // two rows where the server names no installment. A missing installment is not an error,
    // unlike a malformed request id.
    QTest::newRow("named") << QByteArray(R"({"data":{"request":{"id":9},"installment":{"id":55}}})")
                           << std::optional<qint64>(55);
    QTest::newRow("no installment object")
        << QByteArray(R"({"data":{"request":{"id":9}}})") << std::optional<qint64>();
    QTest::newRow("no id in it") << QByteArray(R"({"data":{"request":{"id":9},"installment":{}}})")
                                 << std::optional<qint64>();
}

void TestRequestApi::createTakesTheInstallmentId() {
    QFETCH(QByteArray, reply);
    QFETCH(std::optional<qint64>, installmentId);
    RequestFixture f;
    f.server.reply("POST", requestsPath, ScriptedReply::json(201, reply));
    // The content is passed as a shared pointer because createRequest writes the installment id
    // back into it. The caller keeps its own reference and can read the id after the task has
    // finished.
    auto content = std::make_shared<InstallmentRequestContent>(installmentContent());
    // Starting from 1 makes the rows without an id meaningful: the old value must be cleared, not
    // merely left alone.
    content->installmentID = 1; // replaced by the reply's
    QCOMPARE(runTask(f.api->createRequest(FundId(2), {4}, requesttype::installment, std::nullopt,
                                          std::nullopt, content)),
             9);
    QCOMPARE(content->installmentID, installmentId);
    // The installment goes out under the short keys l, a and p for loan 3, amount 100 and the
    // payment date. Neither the member nor the preset installment id belongs to the body.
    const QByteArray expected =
        QByteArray(R"({"request":{"type":"قسط","memberIDs":[4],"installment":{"l":3,"a":100,"p":")") +
        jalaliToJson(content->paymentDate).toUtf8() + R"("}}})";
    QCOMPARE(f.sent(), expected);
}

void TestRequestApi::createDepositBodyAndId() {
    RequestFixture f;
    // The request type and the content key are independent: a withdrawal is sent with its own type
    // word, yet its content still goes under "deposit". The amount keeps its sign, so -5 arrives
    // as -5. The members come from the {4, 6} argument, not from the one member in the deposit.
    DepositRequestContent deposit;
    deposit.members = {borrower()};
    deposit.amount = -5;
    f.server.reply("POST", requestsPath, ScriptedReply::json(201, R"({"data":{"request":{"id":12}}})"));
    QCOMPARE(runTask(f.api->createRequest(FundId(2), {4, 6}, requesttype::withdrawal, deposit, std::nullopt,
                                          nullptr)),
             12);
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"type":"برداشت","memberIDs":[4,6],"deposit":{"a":-5}}})"));
    // The new id must be an integer.
    f.server.reply("POST", requestsPath, ScriptedReply::json(201, R"({"data":{"request":{"id":"12"}}})"));
    // The reply has the id as the string "12". It is rejected and not converted, so the caller
    // gets a ParseError instead of a request id.
    exactThrow<ParseError>(
        f.api->createRequest(FundId(2), {4}, requesttype::deposit, deposit, std::nullopt, nullptr));
}

void TestRequestApi::answerBodies() {
    RequestFixture f;
    f.server.reply("PUT", requestsPath + "/9/content", ScriptedReply::json(200, "{}"));
    f.server.reply("PUT", requestsPath + "/9/response", ScriptedReply::json(200, "{}"));
    f.server.reply("PUT", requestsPath + "/9/reject", ScriptedReply::json(200, "{}"));
    // The last field is empty and must be missing from the body, not written as null. The borrower
    // is missing too: an update sends the content's own values, here the loan type under y and the
    // amount 70 under a.
    LoanRequestContent loan{borrower(), QStringLiteral("عادی"), 70, std::nullopt};

    // Of the three content arguments just the loan is given, so the body has a loan key and no
    // trace of the other two.
    runTask(f.api->updateRequestContent(FundId(2), 9, std::nullopt, loan, std::nullopt));
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"loan":{"y":"عادی","a":70}}})"));
    runTask(f.api->respondToRequest(FundId(2), 9, QStringLiteral("نه"), requeststatus::rejected,
                                    requesttype::loan));
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"type":"وام","status":"رد شده","response":"نه"}})"));
    // Without a response text the key is left out. The call before sends the same shape with one,
    // so the pair shows both forms.
    runTask(f.api->respondToRequest(FundId(2), 9, std::nullopt, requeststatus::approved, requesttype::loan));
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"type":"وام","status":"تایید شده"}})"));
    // A rejection through its own call names the type but no status, while respondToRequest has to
    // state the status in the body.
    runTask(f.api->rejectRequest(FundId(2), 9, std::nullopt, requesttype::deposit));
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"type":"واریز"}})"));
    QCOMPARE(f.last().method, QByteArray("PUT"));
}

// A 404 means the request or invitation is already gone, which is what the caller wanted, so it
// ends without an error. The 403 rows show that this leniency does not spread to other refusals.
void TestRequestApi::notFoundCountsAsDone_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("raised");
    QTest::newRow("delete, 404") << Call::deleteRequest << 404 << false;
    QTest::newRow("delete, 403") << Call::deleteRequest << 403 << true;
    QTest::newRow("decline, 404") << Call::declineInvitation << 404 << false;
    QTest::newRow("decline, 403") << Call::declineInvitation << 403 << true;
    QTest::newRow("decline, done") << Call::declineInvitation << 200 << false;
}

void TestRequestApi::notFoundCountsAsDone() {
    QFETCH(Call, call);
    QFETCH(int, status);
    QFETCH(bool, raised);
    RequestFixture f;
    const QByteArray reply = status == 200 ? "{}" : R"({"message":"x"})";
    // Both routes are scripted with the same status; the row's call decides which one is used.
    f.server.reply("DELETE", requestsPath + "/9", ScriptedReply::json(status, reply));
    f.server.reply("PUT", joinPath, ScriptedReply::json(status, reply));
    auto task = call == Call::deleteRequest ? DeleteRequestUseCase(f.api)(FundId(2), 9)
                                            : DeclineInvitationUseCase(f.api)(FundId(2));
    // The failure is taken as an exception_ptr, null on success, so one comparison covers the rows
    // that raise and those that don't.
    const std::exception_ptr error = taskError(std::move(task));
    QCOMPARE(bool(error), raised);
    // Rethrowing is the way to look inside an exception_ptr. Another exception type than
    // ApiException is not caught here and so fails the test.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, status);
        }
    }
    // The body is checked for the 404 row as well: the answer was really sent, and the missing
    // invitation was recognised from the server's reply.
    if (call == Call::declineInvitation)
        QCOMPARE(f.sent(), QByteArray(R"({"request":{"status":"رد شده"}})"));
}

void TestRequestApi::joinAnswerBodies_data() {
    QTest::addColumn<std::optional<Member>>("member");
    QTest::addColumn<bool>("withProfile");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<qint64>>("stored");
    QTest::addColumn<std::optional<qint64>>("nextNumber");
    const std::optional<qint64> none;
    // The member number 17 gives the proposals in the rows below. Approving a new member stores 17
    // + 1 = 18 as the next number, but a stored 41 stays, since the proposal must not go back. For
    // an existing member nothing is stored.
    MemberArgs newMember;
    newMember.membershipNumber = 17;
    newMember.membershipDate = JalaliDate(1403, 1, 1);
    const Member created = makeMember(newMember);
    Member existing = created;
    // The id is what tells the two cases apart. A member with id 5 is sent as {"id":5} alone, and
    // a profile passed along with it is dropped; a new member is sent in full, with a profile key
    // that is null when there is none.
    existing.id = 5;
    // The profile belongs inside the member object. chopped(1) takes off the member's closing
    // brace, the profile is appended as one more key, and the final two braces close the member
    // and the whole body.
    QTest::newRow("a new member with profile")
        << std::optional<Member>(created) << true
        << QByteArray(R"({"request":{"status":"تایید شده"},"member":)") +
               toJsonBytes(toJson(created)).chopped(1) + R"(,"profile":)" + toJsonBytes(toJson(profile())) +
               "}}"
        << none << std::optional<qint64>(18);
    QTest::newRow("a new member without profile")
        << std::optional<Member>(created) << false
        << QByteArray(R"({"request":{"status":"تایید شده"},"member":)") +
               toJsonBytes(toJson(created)).chopped(1) + R"(,"profile":null}})"
        << none << std::optional<qint64>(18);
    QTest::newRow("a new member below the stored number")
        << std::optional<Member>(created) << false
        << QByteArray(R"({"request":{"status":"تایید شده"},"member":)") +
               toJsonBytes(toJson(created)).chopped(1) + R"(,"profile":null}})"
        << std::optional<qint64>(41) << std::optional<qint64>(41);
    QTest::newRow("an existing member")
        << std::optional<Member>(existing) << true
        << QByteArray(R"({"request":{"status":"تایید شده"},"member":{"id":5}})") << none << none;
}

void TestRequestApi::joinAnswerBodies() {
    QFETCH(std::optional<Member>, member);
    QFETCH(bool, withProfile);
    QFETCH(QByteArray, body);
    QFETCH(std::optional<qint64>, stored);
    QFETCH(std::optional<qint64>, nextNumber);
    RequestFixture f;
    // The stored number has to be in place before the approval runs, because the use case compares
    // against it. The rows without one start from an empty preference.
    if (stored)
        runTask(fundprefs::saveNextMembershipNumber(*f.prefs, 2, *stored));
    f.server.reply("PUT", joinPath + "/9", ScriptedReply::json(200, answered));
    const FundRequest r = runTask(ApproveJoinRequestUseCase(f.api)(
        FundId(2), *member, 9, withProfile ? std::optional<MemberProfile>(profile()) : std::nullopt));
    QCOMPARE(f.sent(), body);
    QCOMPARE(f.prefs->getInt(prefkey::nextMembershipNumber(2)), nextNumber);
    QCOMPARE(r.id, 9);
    // The reply has no status, so this value comes from the approval itself. The other missing
    // fields keep their empty defaults: fund 0, an empty type, creator 0 and the empty date. A
    // caller must not take this result for a complete request.
    QCOMPARE(r.status, requeststatus::approved);
    QCOMPARE(r.fundID, 0);
    QVERIFY(r.type.isEmpty() && r.createdBy == 0 && r.createdAt == emptyJalaliDate());
    QCOMPARE(r.respondedBy, std::optional<qint64>(3));
    QVERIFY(r.respondedAt);
}

void TestRequestApi::joinApprovalReadsBeforeStoring() {
    RequestFixture f;
    // With a complete reply this member would leave 18 in the preferences, as in the table above.
    // Reading the reply first is what keeps a failed approval from using up a number.
    MemberArgs args;
    args.membershipNumber = 17;
    args.membershipDate = JalaliDate(1403, 1, 1);
    // The reply lacks the answer's time: the approval fails and proposes no number past the new member.
    f.server.reply("PUT", joinPath + "/9", ScriptedReply::json(200, R"({"data":{"request":{}}})"));
    QVERIFY_THROWS_EXCEPTION(
        ParseError, runTask(ApproveJoinRequestUseCase(f.api)(FundId(2), makeMember(args), 9, std::nullopt)));
    QVERIFY(!f.prefs->getInt(prefkey::nextMembershipNumber(2)));
}

void TestRequestApi::invitationIsPendingJoinWhateverTheReply() {
    RequestFixture f;
    f.server.reply(
        "POST", joinPath,
        ScriptedReply::json(
            201,
            R"({"data":{"request":{"id":30,"type":"وام","status":"رد شده","createdBy":3,"createdFor":8}}})"));
    // The reply claims a loan request that is already rejected, but the result is a pending join
    // request. Type and status are set by the use case, while the id and the two user ids are read
    // from the reply.
    const FundRequest r = runTask(CreateJoinInvitationUseCase(f.api)(FundId(2), 5, 989121234567));
    QCOMPARE(f.sent(),
             QByteArray(R"({"request":{"createdForUser":{"mobile":989121234567}},"member":{"id":5}})"));
    QCOMPARE(r.id, 30);
    QCOMPARE(r.type, requesttype::join);
    QCOMPARE(r.status, requeststatus::pending);
    QVERIFY(isInvitation(r));

    // Rejecting a join request sends the status alone; a reply without respondedAt is a format error.
    f.server.reply("PUT", joinPath + "/9", ScriptedReply::json(200, answered));
    runTask(RejectJoinRequestUseCase(f.api)(FundId(2), 9));
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"status":"رد شده"}})"));
    // Only the reply changes from the call before, so the failure comes from reading it and not
    // from the request that was sent.
    f.server.reply("PUT", joinPath + "/9", ScriptedReply::json(200, R"({"data":{"request":{}}})"));
    exactThrow<ParseError>(RejectJoinRequestUseCase(f.api)(FundId(2), 9));

    // A picked avatar goes as avatarURL "a".
    f.server.reply("PUT", joinPath + "/9", ScriptedReply::json(200, answered));
    // The image bytes are not part of this JSON; the body just carries the marker. The member must
    // count as new here, since the body for an existing one has no profile to look into.
    MemberProfile picked = profile();
    picked.pickedAvatar = QByteArray("jpeg");
    runTask(ApproveJoinRequestUseCase(f.api)(FundId(2), makeMember(), 9, picked));
    QCOMPARE(parseJson(f.sent()).at("member").at("profile").at("avatarURL"), Json("a"));
}

void TestRequestApi::acceptingNeedsTheMember() {
    RequestFixture f;
    f.server.reply("PUT", joinPath,
                   ScriptedReply::json(200, R"({"data":{"member":{"id":31,"fundID":2,"membershipNumber":4,
                                                   "membershipDate":"2024-03-20","permissions":{}}}})"));
    // Accepting returns the member that the server created for this user, so the reply must
    // contain one.
    const Member m = runTask(AcceptInvitationUseCase(f.api)(FundId(2)));
    QCOMPARE(m.id, 31);
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"status":"تایید شده"}})"));
    // The three replies are an empty data object, a null member and a missing data envelope. The
    // API call reports each as an empty optional, while the use case for accepting turns the same
    // answers into a ParseError, because it has no member to hand on. Each reply serves two calls
    // in a row.
    for (const QByteArray& reply :
         {QByteArray(R"({"data":{}})"), QByteArray(R"({"data":{"member":null}})"), QByteArray("{}")}) {
        f.server.reply("PUT", joinPath, ScriptedReply::json(200, reply));
        QVERIFY(!runTask(f.api->respondToInvitation(FundId(2), requeststatus::approved)));
        exactThrow<ParseError>(AcceptInvitationUseCase(f.api)(FundId(2)));
    }
}

void TestRequestApi::askingToJoin() {
    RequestFixture f;
    f.server.reply("POST", myJoinPath,
                   ScriptedReply::json(201, R"({"data":{"request":{"id":40,"fundID":7,"type":"پیوستن",
                       "status":"در انتظار پاسخ","createdBy":3,"createdFor":3,"createdAt":"2024-03-20T08:30:00Z"}}})"));
    // The fund is named by its public identifier in the body, as the user has no fund id yet. The
    // id 7 is learned from the reply.
    const FundRequest r = runTask(RequestToJoinFundUseCase(f.api)(QStringLiteral("family1402")));
    QCOMPARE(f.sent(), QByteArray(R"({"request":{"fund":{"identifier":"family1402"}}})"));
    QCOMPARE(r.fundID, 7);
    // Creator and target are both user 3, so the user asked for this himself. The invitations in
    // the tests above have creator 3 and target 8.
    QVERIFY(!isInvitation(r));
    // The request holds no more than the fund's id, so the caller supplies the fund object for the
    // row. The row shares that object, and the parts not supplied stay empty.
    auto fund = std::make_shared<Fund>(FundData{.id = 7, .name = QStringLiteral("f")});
    const FundRequestItem row = fundRequestItemFromRequest(r, {.fund = fund});
    QCOMPARE(row.fund, fund);
    QCOMPARE(row.id, 40);
    QVERIFY(!row.responder && !row.expanded && !row.depositContent);
}

void TestRequestApi::sortOrderStored() {
    RequestFixture f;
    // With nothing stored the order falls back to newest. Reading it is synchronous, while saving
    // returns a task that must be run first.
    QCOMPARE(GetRequestSortUseCase(f.api)(), RequestSortItem::newest);
    runTask(f.api->saveSortOrder(RequestSortItem::oldest));
    // The stored number is checked because it outlives the program: giving the enum values other
    // numbers would make existing preferences read as a different order.
    QCOMPARE(f.prefs->getInt(prefkey::sortRequest), std::optional<qint64>(1));
    QCOMPARE(GetRequestSortUseCase(f.api)(), RequestSortItem::oldest);
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end of this same file, after the class.
PELVORA_GUILESS_TEST(TestRequestApi)
#include "tst_request_api.moc"

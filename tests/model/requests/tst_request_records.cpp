/*
 * Checks fund requests from JSON to record and back: filters, cursors, rows, pages, the compact
 * content of money requests, the time limit for editing a response and the report columns. Rows
 * come from parseFundRequestItem through a small helper, and written records are compared as JSON
 * text. A money request's content is checked when its row is parsed, and the typed record is then
 * kept in a slot on the row for later calls. A status filter has two meanings: an empty set is
 * left out when sent, but matches no row locally.
 */
#include "core/l10n/date_text.h"
#include "model/lists/column_titles.h"
#include "model/requests/request_filter.h"
#include "model/requests/request_words.h"
#include "support/fakes/test_clock.h"
#include "support/harness/json_text.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Lets the parser's ParseError through, which the tests of missing and malformed content rely on.
FundRequestItem row(const QByteArray& json) {
    return parseFundRequestItem(parseJson(json));
}

// The filter works with userID, not with the 4 given to makeMemberBrief: requester(9) is sent as
// "createdBy":9, and a brief without a user id sends nothing.
MemberBrief requester(std::optional<qint64> userId) {
    MemberBrief b = makeMemberBrief(4, PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی")});
    b.userID = userId;
    return b;
}

// The membership number is the id plus 10, so ref(4, ...) has number 14 and a mix-up of the two
// fields shows in a comparison.
RequestMemberRef ref(qint64 id, const QString& first, const QString& last) {
    return {id, id + 10, first, last};
}

// A deposit created by user 3 for member 4; the ids differ so that a match on the wrong one fails.
// There is no createdAt, so a test that needs a date has to set it.
const QByteArray depositRow =
    R"({"id":5,"type":"واریز","status":"در انتظار پاسخ","createdBy":3,
        "content":{"m":[{"i":4,"n":2,"f":"مریم","l":"احمدی"}],"a":5000000,"p":"2024-03-20T08:30:00Z","t":"77"}})";

} // namespace

// Test columns carry their values by metatype, and this macro has to stand at global scope, hence
// after the anonymous namespace is closed.
Q_DECLARE_METATYPE(RequestFilter)
Q_DECLARE_METATYPE(QList<pelvora::RequestMemberRef>)

class TestRequestRecords : public QObject {
    Q_OBJECT

private slots:
    void filterJson_data();
    void filterJson();
    void matchesFilter_data();
    void matchesFilter();
    void firstCursors_data();
    void firstCursors();
    void readsRows_data();
    void readsRows();
    void requestMembersText_data();
    void requestMembersText();
    void canEditResponseWindow_data();
    void canEditResponseWindow();
    void contentReadOnceAndOnlyForItsKind();
    void unreadableContentRefusesThePage_data();
    void unreadableContentRefusesThePage();
    void contentsReadAndWritten();
    void pageAndStatistics();
    void reportColumns();
};

void TestRequestRecords::filterJson_data() {
    QTest::addColumn<RequestFilter>("filter");
    QTest::addColumn<QByteArray>("json");
    const QString approved = requeststatus::approved, rejected = requeststatus::rejected;
    QTest::newRow("nothing set") << makeRequestFilter() << QByteArray("{}");
    // Choosing everything narrows nothing, so both members are left out, just as when neither is
    // set.
    QTest::newRow("every type and every status")
        << RequestFilter{.type = requesttype::all(), .status = requeststatus::all()} << QByteArray("{}");
    QTest::newRow("statuses in their order") << RequestFilter{.status = QStringList{approved, rejected}}
                                             << QByteArray(R"({"status":["تایید شده","رد شده"]})");
    // Left out like an unset status when sent. Matching a row locally treats the same empty set
    // differently, as matchesFilter_data shows.
    QTest::newRow("an empty status set narrows nothing")
        << RequestFilter{.status = QStringList{}} << QByteArray("{}");
    // The middle entry is the approved status with a U+200C inside. It must be recognised as that
    // status for the three to make up the complete set; compared as raw text it would look unknown
    // and the list would be sent.
    QTest::newRow("every status with a joiner inside still narrows nothing")
        << RequestFilter{.status =
                             QStringList{requeststatus::pending, QStringLiteral("تایید\u200c شده"), rejected}}
        << QByteArray("{}");
    // The createdBy value is the requester's user id, 9, not a name or a member object.
    QTest::newRow("two types, then the requester's user")
        << makeRequestFilter({.type = {requesttype::loan, requesttype::deposit}, .createdBy = requester(9)})
        << QByteArray(R"({"type":["وام","واریز"],"createdBy":9})");
    QTest::newRow("a requester without a user is not sent")
        << RequestFilter{.createdBy = requester(std::nullopt)} << QByteArray("{}");
    // The missing start is sent as null, so that the end of the range stays in second place.
    QTest::newRow("a range open at its start")
        << RequestFilter{.createdAt =
                             CreatedAtRange{std::nullopt, JalaliDate(1403, 1, 1, ClockTime{23, 59, 59})}}
        << QByteArray(R"({"createdAt":[null,")" +
                      jalaliToJson(JalaliDate(1403, 1, 1, ClockTime{23, 59, 59})).toUtf8() + R"("]})");
}

void TestRequestRecords::filterJson() {
    QFETCH(RequestFilter, filter);
    QFETCH(QByteArray, json);
    QCOMPARE(text(toJson(filter)), json);
}

void TestRequestRecords::matchesFilter_data() {
    QTest::addColumn<RequestFilter>("filter");
    QTest::addColumn<bool>("matches");
    // Expected results refer to depositRow with its creation set to noon on 1403/01/01: a pending
    // deposit created by user 3.
    QTest::newRow("no filter") << RequestFilter{} << true;
    QTest::newRow("its type") << RequestFilter{.type = {requesttype::deposit}} << true;
    QTest::newRow("another type") << RequestFilter{.type = {requesttype::loan}} << false;
    // A set that is present but empty contains no status, so the row cannot match, while an unset
    // status lets it through.
    QTest::newRow("an empty status set holds nothing") << RequestFilter{.status = QStringList{}} << false;
    // The row's status has no joiner and the filter's has one, yet they match, so the comparison
    // must disregard U+200C.
    QTest::newRow("its status written with a joiner")
        << RequestFilter{.status = QStringList{QStringLiteral("در انتظار\u200c پاسخ")}} << true;
    QTest::newRow("its requester") << RequestFilter{.createdBy = requester(3)} << true;
    QTest::newRow("another requester") << RequestFilter{.createdBy = requester(8)} << false;
    // Noon lies between a start given without a time and an end at 23:59:59 of the same day. The
    // end needs its time of day to take in the whole day.
    QTest::newRow("created inside the range")
        << RequestFilter{.createdAt = CreatedAtRange{JalaliDate(1403, 1, 1),
                                                     JalaliDate(1403, 1, 1, ClockTime{23, 59, 59})}}
        << true;
    QTest::newRow("created before the range")
        << RequestFilter{.createdAt = CreatedAtRange{JalaliDate(1403, 1, 2), std::nullopt}} << false;
}

void TestRequestRecords::matchesFilter() {
    QFETCH(RequestFilter, filter);
    QFETCH(bool, matches);
    FundRequest r = parseFundRequest(parseJson(depositRow));
    // Set by hand because depositRow has no createdAt, and built from local calendar parts so that
    // the range rows do not depend on the time zone.
    r.createdAt = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    QCOMPARE(requestMatchesFilter(r, filter), matches);
}

void TestRequestRecords::firstCursors_data() {
    QTest::addColumn<QByteArray>("cursor");
    QTest::addColumn<QByteArray>("json");
    // The cursors are turned into text here, in the data function, so that request and join
    // request cursors fit one column and the test just compares bytes.
    QTest::newRow("requests, newest") << text(toJson(firstRequestCursor(RequestSortItem::newest)))
                                      << QByteArray(R"({"id":{},"desc":true})");
    QTest::newRow("requests, oldest")
        << text(toJson(firstRequestCursor(RequestSortItem::oldest))) << QByteArray(R"({"id":{}})");
    // Join requests are paged by fundID instead of id, newest first.
    QTest::newRow("the user's join requests")
        << text(toJson(firstJoinRequestCursor())) << QByteArray(R"({"fundID":{},"desc":true})");
}

void TestRequestRecords::firstCursors() {
    QFETCH(QByteArray, cursor);
    QFETCH(QByteArray, json);
    QCOMPARE(cursor, json);
}

void TestRequestRecords::readsRows_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("emptyDate");
    // The fund's request list reads a missing createdFor as another user; the funds tab, whose rows are the
    // user's own join requests and invitations, as the creator.
    QTest::addColumn<bool>("invitation");
    QTest::addColumn<bool>("fundsTabInvitation");
    // Missing members are no error here: type and status read as empty strings and the date as
    // emptyJalaliDate.
    QTest::newRow("no type, status or date")
        << QByteArray(R"({"id":1,"createdBy":3})") << QString() << QString() << true << false << false;
    // The two readings part here: createdBy is 3 and createdFor is missing, so isInvitation says
    // yes and isJoinInvitation says no.
    QTest::newRow("a join row without createdFor")
        << QByteArray(
               R"({"id":1,"type":"پیوستن","status":"در انتظار پاسخ","createdBy":3,"createdAt":"2024-03-20T08:30:00Z"})")
        << requesttype::join << requeststatus::pending << false << true << false;
    // With createdBy 0 there is no creator to take the missing createdFor for, so both functions
    // call the row an invitation.
    QTest::newRow("a join row by no named user") << QByteArray(R"({"id":1,"type":"پیوستن","createdBy":0})")
                                                 << requesttype::join << QString() << true << true << true;
    QTest::newRow("a join row for its creator")
        << QByteArray(R"({"id":1,"type":"پیوستن","createdBy":3,"createdFor":3})") << requesttype::join
        << QString() << true << false << false;
    QTest::newRow("a join row for another user")
        << QByteArray(R"({"id":1,"type":"پیوستن","createdBy":3,"createdFor":8})") << requesttype::join
        << QString() << true << true << true;
    // isInvitation also asks for the join type, whereas isJoinInvitation goes by the two users
    // alone, 3 and 8, and says yes even to a loan. The content is there because a loan row without
    // one does not parse.
    QTest::newRow("a loan row for another user is no invitation in the list")
        << QByteArray(R"({"id":1,"type":"وام","createdBy":3,"createdFor":8,)"
                      R"("content":{"m":{"i":4,"n":2,"f":"a","l":"b"},"y":"عادی","a":9}})")
        << requesttype::loan << QString() << true << false << true;
}

void TestRequestRecords::readsRows() {
    QFETCH(QByteArray, json);
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(bool, emptyDate);
    QFETCH(bool, invitation);
    QFETCH(bool, fundsTabInvitation);
    const FundRequestItem r = row(json);
    QCOMPARE(r.type, type);
    QCOMPARE(r.status, status);
    QCOMPARE(r.createdAt == emptyJalaliDate(), emptyDate);
    QCOMPARE(isInvitation(r), invitation);
    QCOMPARE(isJoinInvitation(r), fundsTabInvitation);
    QVERIFY(!r.expanded);
    // Related records that are absent from the JSON stay unset instead of becoming empty objects.
    QVERIFY(!r.fund && !r.creator && !r.createdForUser && !r.responder);
}

void TestRequestRecords::requestMembersText_data() {
    QTest::addColumn<QList<RequestMemberRef>>("members");
    QTest::addColumn<QString>("text");
    const RequestMemberRef a = ref(1, QStringLiteral("مریم"), QStringLiteral("احمدی"));
    const RequestMemberRef b = ref(2, QStringLiteral("علی"), QStringLiteral("محمدی"));
    const RequestMemberRef c = ref(3, QStringLiteral("رضا"), QStringLiteral("کریمی"));
    // The text names the first member and counts the others, so three members give "2" after the
    // first name. A single member gets no suffix.
    QTest::newRow("one member") << QList<RequestMemberRef>{a} << QStringLiteral("مریم احمدی");
    QTest::newRow("two members") << QList<RequestMemberRef>{a, b}
                                 << QStringLiteral("مریم احمدی و 1 عضو دیگر");
    QTest::newRow("three members") << QList<RequestMemberRef>{a, b, c}
                                   << QStringLiteral("مریم احمدی و 2 عضو دیگر");
}

void TestRequestRecords::requestMembersText() {
    QFETCH(QList<RequestMemberRef>, members);
    QFETCH(QString, text);
    // The qualifier is needed: inside the class, the slot of the same name hides the free
    // function.
    QCOMPARE(pelvora::requestMembersText(members), text);
}

void TestRequestRecords::canEditResponseWindow_data() {
    QTest::addColumn<qint64>("secondsAfterLimit");
    QTest::addColumn<bool>("editable");
    // 259200 is 3 × 86400 seconds, which leads back to the time of the answer, where editing is
    // already open.
    QTest::newRow("three days before the limit") << qint64(-259200) << true;
    QTest::newRow("a moment before the limit") << qint64(-1) << true;
    // The limit itself is excluded: one second before it the response can be edited, at second 0
    // it no longer can.
    QTest::newRow("at the limit") << qint64(0) << false;
    QTest::newRow("after the limit") << qint64(60) << false;
}

void TestRequestRecords::canEditResponseWindow() {
    QFETCH(qint64, secondsAfterLimit);
    QFETCH(bool, editable);
    // Answered on 1403/01/01 (2024-03-20) at 12:00 local time; the window ends 2024-03-23 at 12:00 local.
    FundRequest r;
    r.respondedAt = JalaliDate(1403, 1, 1, ClockTime{12, 0, 0});
    // Built from local time, like the answer, and then converted to UTC, so the two describe
    // instants exactly three calendar days apart in any zone.
    const QDateTime limit = localDateTime(QDate(2024, 3, 23), QTime(12, 0)).toUTC();
    // canEditResponse receives no time, so the test clock has to be in place before the call and
    // live through it.
    TestClock clock(limit.addSecs(secondsAfterLimit));
    QCOMPARE(canEditResponse(r), editable);
    r.respondedAt.reset();
    // Holds for all four offsets, including those before the limit: without an answer there is
    // nothing to edit.
    QVERIFY(!canEditResponse(r)); // unanswered
}

void TestRequestRecords::contentReadOnceAndOnlyForItsKind() {
    FundRequestItem deposit = row(depositRow);
    const auto first = depositRequestContentOf(deposit);
    QVERIFY(first);
    QCOMPARE(first->amount, 5000000);
    QCOMPARE(first->members.size(), 1);
    // The first call has left its record in the slot; the following checks depend on that.
    QVERIFY(deposit.depositContent);
    // Later calls give the kept record, not the row's JSON again.
    deposit.content = parseJson(R"({"m":[{"i":9,"n":9,"f":"x","l":"y"}],"a":1})");
    // The JSON now says 1, so a result of 5000000 shows that it was not parsed again.
    QCOMPARE(depositRequestContentOf(deposit)->amount, 5000000);
    // The slot is also what a later call returns after a change: the next line gets 7, neither the
    // first amount nor the one in the JSON.
    deposit.depositContent->amount = 7; // as a form replaces it
    QCOMPARE(depositRequestContentOf(deposit)->amount, 7);
    // Asked of another kind: nothing, and no slot filled.
    QVERIFY(!loanRequestContentOf(deposit));
    QVERIFY(!installmentRequestContentOf(deposit));
    // Checks the slots as well as the results, since a filled slot of the wrong kind would stay on
    // the row.
    QVERIFY(!deposit.loanContent && !deposit.installmentContent);

    // A loan has a single member, so "m" is an object here, where a deposit has an array.
    FundRequestItem loan =
        row(R"({"id":6,"type":"وام","content":{"m":{"i":4,"n":2,"f":"a","l":"b"},"y":"عادی","a":9}})");
    QVERIFY(!depositRequestContentOf(loan));
    QVERIFY(!loan.depositContent);
    QCOMPARE(loanRequestContentOf(loan)->loanType, QStringLiteral("عادی"));

    // A money row without its content, or with a content of the wrong shape, is a format error of the row.
    QVERIFY_THROWS_EXCEPTION(ParseError, row(R"({"id":7,"type":"قسط"})"));
    QVERIFY_THROWS_EXCEPTION(ParseError, row(R"({"id":8,"type":"برداشت","content":{"m":[],"a":-5}})"));
}

// A page is readable only when every row the list builds from it is: a money request whose compact content
// cannot be read refuses the whole page (so that it never replaces the cached copy). The fuzzer's inputs.
void TestRequestRecords::unreadableContentRefusesThePage_data() {
    // Holds one item without the surrounding page; the test puts it behind a readable row, so the
    // failure has to reach past a row that parsed.
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("deposit without content") << QByteArray(R"({"type":"واریز"})");
    QTest::newRow("withdrawal without content") << QByteArray(R"({"type":"برداشت"})");
    QTest::newRow("loan without content") << QByteArray(R"({"type":"وام"})");
    QTest::newRow("installment without content") << QByteArray(R"({"type":"قسط"})");
    QTest::newRow("member without i")
        << QByteArray(R"({"type":"واریز","content":{"m":[{"n":1,"f":"a","l":"b"}],"a":5}})");
    QTest::newRow("member without n")
        << QByteArray(R"({"type":"واریز","content":{"m":[{"i":1,"f":"a","l":"b"}],"a":5}})");
    QTest::newRow("member without f")
        << QByteArray(R"({"type":"واریز","content":{"m":[{"i":1,"n":1,"l":"b"}],"a":5}})");
    QTest::newRow("member without l")
        << QByteArray(R"({"type":"برداشت","content":{"m":[{"i":1,"n":1,"f":"a"}],"a":5}})");
    // An object under "m" is the form a loan uses; a deposit has to list its members in an array,
    // even a single one.
    QTest::newRow("m not an array") << QByteArray(R"({"type":"واریز","content":{"m":{"i":1},"a":5}})");
    // The amount is the text "5" and is not converted to a number.
    QTest::newRow("a not an integer")
        << QByteArray(R"({"type":"واریز","content":{"m":[{"i":1,"n":1,"f":"a","l":"b"}],"a":"5"}})");
    QTest::newRow("p not a date") << QByteArray(
        R"({"type":"واریز","content":{"m":[{"i":1,"n":1,"f":"a","l":"b"}],"a":5,"p":"x"}})");
    QTest::newRow("loan member without l")
        << QByteArray(R"({"type":"وام","content":{"m":{"i":4,"n":2,"f":"a"},"y":"عادی","a":9}})");
    // The missing "l" is the number that stands beside "m" in an installment. The member's own
    // "l", the last name, is present.
    QTest::newRow("installment without l")
        << QByteArray(R"({"type":"قسط","content":{"m":{"i":4,"n":2,"f":"a","l":"b"},"a":9,)"
                      R"("p":"2024-01-01T00:00:00Z"}})");
}

void TestRequestRecords::unreadableContentRefusesThePage() {
    QFETCH(QByteArray, item);
    // A join row needs no content, so it can be read on its own.
    const QByteArray good = R"({"id":1,"type":"پیوستن","createdBy":3})";
    QVERIFY_THROWS_EXCEPTION(
        ParseError, parseRequestPage(parseJson("{\"data\":{\"items\":[" + good + "," + item + "]}}")));
    // The same page without the bad item yields one row, which shows that the error came from that
    // item and not from the page or the good row.
    QCOMPARE(parseRequestPage(parseJson("{\"data\":{\"items\":[" + good + "]}}")).items.size(), 1);
}

void TestRequestRecords::contentsReadAndWritten() {
    // The installment id is optional when read and never written; "m" is never written.
    const InstallmentRequestContent installment = parseInstallmentRequestContent(
        parseJson(R"({"l":3,"m":{"i":4,"n":2,"f":"a","l":"b"},"a":100,"p":"2024-03-20T08:30:00Z","d":"x"})"));
    // A missing installment id is unset rather than 0, so the two cases can be told apart.
    QVERIFY(!installment.installmentID);
    QCOMPARE(installment.member.id, 4);
    // The expected text lacks the member that was read, and its date is written from the parsed
    // value, so this covers reading and writing together.
    const QByteArray installmentJson = QByteArray(R"({"l":3,"a":100,"p":")") +
                                       jalaliToJson(installment.paymentDate).toUtf8() + R"(","d":"x"})";
    QCOMPARE(text(toJson(installment)), installmentJson);

    DepositRequestContent deposit;
    deposit.members = {ref(1, "a", "b")};
    deposit.amount = 10;
    deposit.description = QStringLiteral("d");
    deposit.trackingCode = QStringLiteral("t");
    // The months go out as an array of dates under "f", a key that means the first name inside a
    // member. They need not be consecutive: the second month is skipped here. No payment date was
    // set, and the text has no "p".
    deposit.months = QList<JalaliDate>{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 1)};
    const QByteArray depositJson = QByteArray(R"({"a":10,"f":[")") +
                                   jalaliToJson(JalaliDate(1403, 1, 1)).toUtf8() + R"(",")" +
                                   jalaliToJson(JalaliDate(1403, 3, 1)).toUtf8() + R"("],"t":"t","d":"d"})";
    QCOMPARE(text(toJson(deposit)), depositJson);
    LoanRequestContent loan;
    loan.loanType = QStringLiteral("اضطراری");
    loan.amount = 20;
    QCOMPARE(text(toJson(loan)), QByteArray(R"({"y":"اضطراری","a":20})"));

    // A member ref needs all four keys.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseRequestMemberRef(parseJson(R"({"i":1,"n":2,"f":"a"})")));
    // A ref has just an id, a number and two names, so the rest of the brief is unset and its
    // permissions are the defaults.
    const MemberBrief brief = memberBriefFromRequestRef(ref(4, "a", "b"));
    QCOMPARE(brief.id, 4);
    QCOMPARE(brief.membershipNumber, 14);
    QVERIFY(!brief.userID && !brief.leaderID && !brief.withdrawalDate);
    QCOMPARE(brief.permissions, makeFundPermissions());
    // Converting back gives the same ref, so the id, the number 14 and both names survive the
    // round trip.
    QCOMPARE(requestMemberRefsFromMembers({brief}), QList<RequestMemberRef>{ref(4, "a", "b")});
}

void TestRequestRecords::pageAndStatistics() {
    // The item has no type, so no content is demanded of it. The cursor uses fundID with both a
    // value and an id, and must be written back exactly as received to ask for the next page.
    const RequestPage page = parseRequestPage(parseJson(
        R"({"data":{"items":[{"id":1,"fund":{"id":7,"name":"f","status":"فعال"},"creator":{"firstName":"a","lastName":"b"}}],
            "nextCursor":{"fundID":{"v":7,"id":1},"desc":true}}})"));
    QCOMPARE(page.items.size(), 1);
    QCOMPARE(page.items.first().fund->id, 7);
    QVERIFY(page.nextCursor);
    QCOMPARE(text(toJson(*page.nextCursor)), QByteArray(R"({"fundID":{"v":7,"id":1},"desc":true})"));
    // A null cursor is read as no cursor, the same as a missing one would leave it unset.
    QVERIFY(!parseRequestPage(parseJson(R"({"data":{"items":[],"nextCursor":null}})")).nextCursor);
    // An item that is not an object refuses the page; it is not skipped.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseRequestPage(parseJson(R"({"data":{"items":[3]}})")));

    const RequestStatistics s = parseRequestStatistics(parseJson(R"({"count":4})"));
    QCOMPARE(s.count, 4);
    // A missing pending count stays unset, so it cannot be taken for a count of zero.
    QVERIFY(!s.pendingCount);
}

// A request row answers "تاریخ" with its creation date, without the time of day; every other title, its
// amount and tracking code included, with nothing.
void TestRequestRecords::reportColumns() {
    const FundRequestItem r = row(
        R"({"id":5,"type":"واریز","status":"در انتظار پاسخ","createdBy":3,"createdAt":"2024-03-20T08:30:00Z",
            "content":{"m":[{"i":4,"n":2,"f":"مریم","l":"احمدی"}],"a":5000000,"p":"2024-03-20T08:30:00Z","t":"77"}})");
    const std::optional<ReportValue> date = r.columnValue(columns::date.toString());
    // The type is checked before std::get, which would throw if the variant held something else.
    QVERIFY(date && std::holds_alternative<JalaliDate>(*date));
    // 08:30 UTC is 12:00 at UTC+03:30, well inside 2024-03-20, which is 1403/01/01, so the
    // conversion to local time does not move the day.
    QCOMPARE(jalaliDateText(std::get<JalaliDate>(*date)), QStringLiteral("1403/01/01"));
    QVERIFY(!std::get<JalaliDate>(*date).time());
    // The content does have an amount and a tracking code, so an empty answer here is a rule of
    // the row and not a lack of data. The title is passed as the failure message because the loop
    // would otherwise hide which column failed.
    for (QStringView title : {columns::amount, columns::id, columns::trackingCode, columns::description,
                              columns::membershipNumber, columns::depositor})
        QVERIFY2(!r.columnValue(title.toString()), qPrintable(title.toString()));
    // Asks through the base type, as code that knows just ReportRow does, to make sure the
    // request's own answer is reached that way too.
    const ReportRow& asRow = r;
    QVERIFY(asRow.columnValue(columns::date.toString()));
}

PELVORA_GUILESS_TEST(TestRequestRecords)
#include "tst_request_records.moc"

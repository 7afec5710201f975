/*
 * Checks the deposit records from JSON text to the screen and back: parsing of rows, details and
 * pages, writing of records, create bodies, filters and cursors, the filter's client-side test and
 * summary, and report column values. Most checks are table-driven: a slot ending in _data fills
 * typed columns and the slot of the same name runs once per row. The helpers in the unnamed
 * namespace build one fixed deposit row, so an expected result often depends on the ids, names and
 * dates set there. Written JSON is compared as exact text, which makes key order and left-out keys
 * part of what is checked.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"
#include "model/lists/column_titles.h"
#include "support/harness/json_text.h"
#include "support/harness/record_metatypes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The clock time matters to the expected JSON: noon on 1403/02/10 is 08:30 UTC at the +03:30
// offset, hence 2024-04-29T08:30:00Z in the writer and filter tables.
const JalaliDate noon(int y, int m, int d) {
    return JalaliDate(y, m, d, ClockTime{12, 0, 0});
}

// The base row for matches, memberTest and reportColumns. Those tables rely on its values: account
// 2 and noon on 1403/02/10 decide which filters miss it, and id 11, membership number 3 and the
// name are read back as column values. It has no tracking code or description.
DepositListItem depositItem(qint64 amount, std::optional<DepositMonths> months = std::nullopt) {
    DepositListItem r;
    r.id = 11;
    r.fundAccountID = 2;
    r.memberID = 7;
    r.amount = amount;
    r.paymentDate = noon(1403, 2, 10);
    r.forDate = months;
    r.fundAccount = FundAccountRef(2, QStringLiteral("ملت"));
    r.member = MemberRef{.membershipNumber = 3, .withdrawalDate = {}, .profile = PersonName{"علی", "راد"}};
    return r;
}

// A row of member `memberId`, whose reference names `leader` (none: no member reference at all).
DepositListItem memberRow(qint64 memberId, std::optional<std::optional<qint64>> leader) {
    // The amount has no effect in memberTest, whose filter sets a member and nothing else.
    DepositListItem r = depositItem(100);
    r.memberID = memberId;
    if (!leader)
        r.member.reset();
    else
        r.member->leaderID = *leader;
    return r;
}

// With `leader` equal to `member` the filter stands for that leader's whole group, with another id
// for one member under that leader, and without it for the member's own rows. The leader's name "x
// y" is filler, so it would stand out if it got into the summary text.
DepositMemberFilter memberFilter(qint64 member, std::optional<qint64> leader) {
    DepositMemberFilter f{makeMemberBrief(member, PersonName{"سارا", "نیک"}), std::nullopt};
    if (leader)
        f.leader = makeMemberBrief(*leader, PersonName{"x", "y"});
    return f;
}

// Both ends are the first day of their month, and the last month belongs to the range: a filter on
// Khordad alone still matches it in matches_data.
const DepositMonths farvardinToKhordad{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 1)};

} // namespace

// QTest::addColumn and QFETCH carry the row through Qt's metatype system. The macro has to stand
// at global scope, outside the unnamed namespace, and ahead of the code that uses the type in a
// table.
Q_DECLARE_METATYPE(DepositListItem)

// The deposit wire record, its rows, the create body, the filter, its summary and its client-side test.
class TestDepositRecords : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs private slots as tests in declaration order. A slot ending in _data is not a
    // test of its own: it is called before its namesake, so the two names must stay in step or the
    // test runs without its table.
    void reads();
    void rowsHoldTheirAccountAndMemberOnce();
    void wrongShapes_data();
    void wrongShapes();
    void writer_data();
    void writer();
    void createBody_data();
    void createBody();
    void filterJson_data();
    void filterJson();
    void chipsToWithdrawal_data();
    void chipsToWithdrawal();
    void firstCursors_data();
    void firstCursors();
    void nextCursorSentBackAsItCame_data();
    void nextCursorSentBackAsItCame();
    void matches_data();
    void matches();
    void memberTest_data();
    void memberTest();
    void summary_data();
    void summary();
    void rowFromDeposit();
    void reportColumns();
};

void TestDepositRecords::reads() {
    // fundAccountID is left out on purpose although a fundAccount object with id 2 is present: the
    // object's id does not fill in the missing field.
    const auto r = parseDepositListItem(parseJson(
        R"({"id":11,"memberID":7,"amount":-500000,"paymentDate":"2024-04-29T08:30:00Z",
            "forDate":["2024-03-20","2024-05-21"],"trackingCode":"T1",
            "fundAccount":{"id":2,"title":"ملت"},"member":{"membershipNumber":3,"leaderID":9}})"));
    QCOMPARE(r.fundAccountID, 0); // missing: 0
    QCOMPARE(r.amount, -500000);
    // 08:30 UTC is 12:00 at +03:30, so the parsed value is compared with noon() and not with
    // 08:30.
    QCOMPARE(r.paymentDate, noon(1403, 2, 10));
    QCOMPARE(r.forDate, (DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 1)}));
    // The JSON does hold leaderID 9, and the member reference is kept without it. A freshly parsed
    // row therefore has no leader for the group test in depositMatchesFilter until other code sets
    // one.
    QVERIFY(r.member && !r.member->leaderID); // never read from JSON
    QCOMPARE(r.fundAccount->title, QStringLiteral("ملت"));

    // The smallest accepted row: a memberID of 0 is fine as long as the key is there, and a
    // payment date without a clock time is read too.
    const auto bare =
        parseDepositListItem(parseJson(R"({"id":1,"memberID":0,"amount":5,"paymentDate":"2024-04-29"})"));
    QVERIFY(!bare.fundAccount && !bare.member && !bare.forDate);

    // Details put the creator under `audit`, while the member stays on the record itself as in a
    // list row.
    const auto d = parseDepositDetails(parseJson(
        R"({"id":1,"memberID":2,"amount":5,"paymentDate":"2024-04-29","creator":{"firstName":"a","lastName":"b"},
            "member":{"membershipNumber":4}})"));
    QCOMPARE(d.audit.creator->lastName, QStringLiteral("b"));
    QCOMPARE(d.member->membershipNumber, 4);
    // Deposit details without a creator still parse. Income/expense details differ: there a
    // missing creator is a ParseError.
    QVERIFY(!parseDepositDetails(parseJson(R"({"id":1,"memberID":2,"amount":5,"paymentDate":"2024-04-29"})"))
                 .audit.creator);
}

// Rows that name the same account and member hold one copy of each; a row that changes its copy changes only
// itself; a member whose name differs is a copy of its own.
void TestDepositRecords::rowsHoldTheirAccountAndMemberOnce() {
    // Each call parses its own JSON text, so any sharing seen below reaches across separate parse
    // calls and not just across the rows of one page.
    const auto row = [](int id, const char* first) {
        return parseDepositListItem(parseJson(QStringLiteral(R"({"id":%1,"memberID":7,"amount":5,
            "paymentDate":"2024-04-29","fundAccount":{"id":2,"title":"ملت","bankID":4},
            "member":{"membershipNumber":3,"profile":{"firstName":"%2","lastName":"راد"}}})")
                                                  .arg(id)
                                                  .arg(QString::fromUtf8(first))
                                                  .toUtf8()));
    };
    const DepositListItem a = row(1, "علی");
    DepositListItem b = row(2, "علی");
    const DepositListItem renamed = row(3, "رضا");
    // The row ids differ, but account and member are equal in content, and that is enough for both
    // rows to hold the same copies.
    QVERIFY(a.fundAccount.sharesWith(b.fundAccount) && a.member.sharesWith(b.member));
    // Sharing is decided for each reference by itself: the third row has another member name, yet
    // still shares the account.
    QVERIFY(a.fundAccount.sharesWith(renamed.fundAccount));
    QVERIFY(!a.member.sharesWith(renamed.member));
    QCOMPARE(renamed.member->profile->firstName, QStringLiteral("رضا"));

    // Writing through a shared reference must first give `b` a copy of its own. Without that step
    // the leader and the title set here would also show up in `a`, which the next checks rule out.
    b.member->leaderID = 9;
    b.fundAccount->title = QStringLiteral("سپه");
    QVERIFY(!a.member->leaderID);
    QCOMPARE(a.fundAccount->title, QStringLiteral("ملت"));
    QCOMPARE(b.member->leaderID, std::optional<qint64>(9));
    QVERIFY(!a.member.sharesWith(b.member));
    // Copying a row and then clearing the member in the copy must leave the source row's member in
    // place.
    DepositListItem copy = a;
    copy.member.reset();
    QVERIFY(!copy.member && a.member);
    // Handed on as a plain optional where one is taken.
    const std::optional<MemberRef> plain = a.member;
    QCOMPARE(plain->membershipNumber, 3);
}

// Each row breaks one thing in an otherwise acceptable deposit, so a failing row points to a
// single rule.
void TestDepositRecords::wrongShapes_data() {
    QTest::addColumn<QByteArray>("json");
    // memberID is required, unlike fundAccountID, which reads as 0 when it is missing.
    QTest::newRow("no memberID") << QByteArray(R"({"id":1,"amount":5,"paymentDate":"2024-04-29"})");
    QTest::newRow("no paymentDate") << QByteArray(R"({"id":1,"memberID":2,"amount":5})");
    // forDate may be absent, but when present it needs both the first and the last month.
    QTest::newRow("one month") << QByteArray(
        R"({"id":1,"memberID":2,"amount":5,"paymentDate":"2024-04-29","forDate":["2024-03-20"]})");
    QTest::newRow("months not dates")
        << QByteArray(R"({"id":1,"memberID":2,"amount":5,"paymentDate":"2024-04-29","forDate":[1,2]})");
    // The member object may be left out as a whole; once it is there, membershipNumber is
    // required.
    QTest::newRow("member without number")
        << QByteArray(R"({"id":1,"memberID":2,"amount":5,"paymentDate":"2024-04-29","member":{}})");
    QTest::newRow("account not an object")
        << QByteArray(R"({"id":1,"memberID":2,"amount":5,"paymentDate":"2024-04-29","fundAccount":[]})");
}

void TestDepositRecords::wrongShapes() {
    // parseJson runs inside the checked expression, so new rows should hold well-formed JSON. Then
    // the ParseError can come only from the shape of the record.
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(ParseError, parseDepositListItem(parseJson(json)));
}

void TestDepositRecords::writer_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("memberId");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QByteArray>("expected");
    // The two zeros are treated differently: id 0 is written out, while memberID 0 makes the key
    // disappear.
    QTest::newRow("new, several members: id 0, no memberID")
        << qint64(0) << qint64(0) << false
        << QByteArray(R"({"id":0,"fundAccountID":2,"amount":500000,"paymentDate":"2024-04-29T08:30:00Z"})");
    // The expected text also fixes the key order, with memberID between fundAccountID and amount
    // and the optional keys at the end.
    QTest::newRow("edited, every key")
        << qint64(11) << qint64(7) << true
        << QByteArray(
               R"({"id":11,"fundAccountID":2,"memberID":7,"amount":500000,"paymentDate":"2024-04-29T08:30:00Z",)"
               R"("forDate":["2024-03-20","2024-05-21"],"trackingCode":"T1","description":"شرح"})");
}

void TestDepositRecords::writer() {
    QFETCH(qint64, id);
    QFETCH(qint64, memberId);
    QFETCH(bool, full);
    QFETCH(QByteArray, expected);
    Deposit d;
    d.id = id;
    d.fundAccountID = 2;
    d.memberID = memberId;
    d.amount = 500000;
    d.paymentDate = noon(1403, 2, 10);
    // When `full` is false these fields stay unset and the writer must leave their keys out, not
    // write them as null.
    if (full) {
        d.forDate = farvardinToKhordad;
        d.trackingCode = QStringLiteral("T1");
        d.description = QStringLiteral("شرح");
    }
    QCOMPARE(text(toJson(d)), expected);
}

void TestDepositRecords::createBody_data() {
    QTest::addColumn<QList<qint64>>("memberIds");
    QTest::addColumn<std::optional<qint64>>("requestId");
    QTest::addColumn<QByteArray>("expected");
    // A fragment without its outer braces, so that each row can add memberIDs before closing the
    // object. It has no memberID, because the test leaves that field of the deposit unset.
    const QByteArray record =
        R"("id":0,"fundAccountID":2,"amount":500000,"paymentDate":"2024-04-29T08:30:00Z")";
    // The members go into the deposit object as a list in the given order, while the request sits
    // beside the deposit as an object holding its id.
    QTest::newRow("three members and a request")
        << QList<qint64>{4, 5, 6} << std::optional<qint64>(31)
        << QByteArray(R"({"deposit":{)" + record + R"(,"memberIDs":[4,5,6]},"request":{"id":31}})");
    // One member is still sent as a list, [4], and without a request id the "request" key is left
    // out.
    QTest::newRow("one member") << QList<qint64>{4} << std::optional<qint64>()
                                << QByteArray(R"({"deposit":{)" + record + R"(,"memberIDs":[4]}})");
}

void TestDepositRecords::createBody() {
    QFETCH(QList<qint64>, memberIds);
    QFETCH(std::optional<qint64>, requestId);
    QFETCH(QByteArray, expected);
    Deposit d;
    d.fundAccountID = 2;
    d.amount = 500000;
    d.paymentDate = noon(1403, 2, 10);
    QCOMPARE(text(depositCreateJson(d, memberIds, requestId)), expected);
}

void TestDepositRecords::filterJson_data() {
    QTest::addColumn<DepositFilter>("filter");
    QTest::addColumn<QByteArray>("expected");
    // An unset filter field is written as null and not left out, so all eight keys are present in
    // each body. The income/expense filter does the opposite and writes {}.
    QTest::newRow("new filter: eight nulls")
        << DepositFilter{}
        << QByteArray(R"({"id":null,"fundAccountID":null,"member":null,"amount":null,"withdrawal":null,)"
                      R"("paymentDate":null,"forDate":null,"trackingCode":null})");
    DepositFilter all;
    all.id = 9;
    // Accounts are reduced to their ids in the chosen order, giving [5,2]: the list is not sorted
    // and the titles are dropped.
    all.fundAccounts = QList<FundAccountRef>{{5, "a"}, {2, "b"}};
    all.member = memberFilter(7, 7);
    // An open end of a range becomes null in its place, so a range without a lower bound and with
    // 900 as its upper one is written as [null,900].
    all.amount = MoneyRange{std::nullopt, 900};
    // The payment date end carries a clock time and is written as a UTC timestamp; the forDate
    // ends on the next line come out as plain dates.
    all.paymentDate = DateRange{noon(1403, 2, 10), std::nullopt};
    all.forDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 1)};
    all.trackingCode = QStringLiteral("T");
    // With deposits chosen and withdrawals not, the "withdrawal" key becomes false.
    all.includeDeposits = true;
    QTest::newRow("every key")
        << all
        << QByteArray(R"({"id":9,"fundAccountID":[5,2],"member":{"id":7,"leaderID":7},"amount":[null,900],)"
                      R"("withdrawal":false,"paymentDate":["2024-04-29T08:30:00Z",null],)"
                      R"("forDate":["2024-03-20","2024-05-21"],"trackingCode":"T"})");
    // A member without a leader keeps the leaderID key with null inside the member object.
    DepositFilter own;
    own.member = memberFilter(7, std::nullopt);
    QTest::newRow("member without leader")
        << own
        << QByteArray(R"({"id":null,"fundAccountID":null,"member":{"id":7,"leaderID":null},"amount":null,)"
                      R"("withdrawal":null,"paymentDate":null,"forDate":null,"trackingCode":null})");
}

void TestDepositRecords::filterJson() {
    QFETCH(DepositFilter, filter);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(filter)), expected);
}

// The two chips fold into one three-state value: both on and both off mean the same, no
// restriction (null), while a single chip gives true for withdrawals or false for deposits.
void TestDepositRecords::chipsToWithdrawal_data() {
    QTest::addColumn<bool>("deposits");
    QTest::addColumn<bool>("withdrawals");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("neither") << false << false << QByteArray("null");
    QTest::newRow("both") << true << true << QByteArray("null");
    QTest::newRow("withdrawals only") << false << true << QByteArray("true");
    QTest::newRow("deposits only") << true << false << QByteArray("false");
}

void TestDepositRecords::chipsToWithdrawal() {
    QFETCH(bool, deposits);
    QFETCH(bool, withdrawals);
    QFETCH(QByteArray, expected);
    // The value is checked twice, once from depositWithdrawalJson and once as the "withdrawal" key
    // of the whole filter, so the two cannot drift apart.
    const DepositFilter f = copyDepositFilter(DepositFilter{}, deposits, withdrawals);
    QCOMPARE(text(depositWithdrawalJson(f)), expected);
    QCOMPARE(text(toJson(f)["withdrawal"]), expected);
}

void TestDepositRecords::firstCursors_data() {
    QTest::addColumn<int>("sort");
    QTest::addColumn<QByteArray>("expected");
    // A first cursor has an empty object as its position. Newest first adds "desc":true, while
    // oldest first leaves the key out and does not write false.
    QTest::newRow("newest") << int(DepositSortItem::newest)
                            << QByteArray(R"({"paymentDate":{},"desc":true})");
    QTest::newRow("oldest") << int(DepositSortItem::oldest) << QByteArray(R"({"paymentDate":{}})");
}

void TestDepositRecords::firstCursors() {
    QFETCH(int, sort);
    QFETCH(QByteArray, expected);
    // The sort travels through the table as an int and is cast back to the enum here.
    QCOMPARE(text(toJson(firstDepositCursor(DepositSortItem(sort)))), expected);
}

void TestDepositRecords::nextCursorSentBackAsItCame_data() {
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QByteArray>("sentBack"); // empty: the last page
    QTest::newRow("without desc") << QByteArray(R"({"paymentDate":{"d":"2024-04-29","id":11}})")
                                  << QByteArray(R"({"paymentDate":{"d":"2024-04-29","id":11}})");
    // The position object has other keys than in the row above and still comes back unchanged, so
    // its contents are passed through and not interpreted.
    QTest::newRow("desc true") << QByteArray(R"({"paymentDate":{"id":3},"desc":true})")
                               << QByteArray(R"({"paymentDate":{"id":3},"desc":true})");
    QTest::newRow("desc false is left out") << QByteArray(R"({"paymentDate":{"id":3},"desc":false})")
                                            << QByteArray(R"({"paymentDate":{"id":3}})");
    // A null position inside a cursor is not the end of the list: the cursor exists and is sent
    // back with its null. Only a null in place of the whole cursor, as in the next row, ends the
    // paging.
    QTest::newRow("null position kept as null")
        << QByteArray(R"({"paymentDate":null})") << QByteArray(R"({"paymentDate":null})");
    QTest::newRow("null ends the list") << QByteArray("null") << QByteArray();
}

void TestDepositRecords::nextCursorSentBackAsItCame() {
    QFETCH(QByteArray, next);
    QFETCH(QByteArray, sentBack);
    // `next` is spliced in as raw JSON, so it has to be a complete value such as an object or
    // null.
    const DepositPage page =
        parseDepositPage(QByteArray(R"({"data":{"items":[{"id":1,"memberID":2,"amount":5,)"
                                    R"("paymentDate":"2024-04-29"}],"nextCursor":)") +
                         next + "}}");
    QCOMPARE(page.items.size(), 1);
    // An empty `sentBack` stands for "no cursor", which is why the presence of the cursor is
    // compared before its text.
    QCOMPARE(page.nextCursor.has_value(), !sentBack.isEmpty());
    if (page.nextCursor)
        QCOMPARE(text(toJson(*page.nextCursor)), sentBack);
}

void TestDepositRecords::matches_data() {
    QTest::addColumn<DepositListItem>("item");
    QTest::addColumn<DepositFilter>("filter");
    QTest::addColumn<bool>("expected");
    // Built through copyDepositFilter, so these rows cover the chips together with the test that
    // reads them.
    const DepositFilter withdrawalsOnly = copyDepositFilter({}, false, true);
    const DepositFilter depositsOnly = copyDepositFilter({}, true, false);
    QTest::newRow("withdrawals: -500000") << depositItem(-500000) << withdrawalsOnly << true;
    QTest::newRow("withdrawals: 500000") << depositItem(500000) << withdrawalsOnly << false;
    QTest::newRow("deposits: -500000") << depositItem(-500000) << depositsOnly << false;
    // Zero has no sign to tell a deposit from a withdrawal, so it passes under either chip, as
    // this row and the next show.
    QTest::newRow("withdrawals: 0") << depositItem(0) << withdrawalsOnly << true;
    QTest::newRow("deposits: 0") << depositItem(0) << depositsOnly << true;
    QTest::newRow("both chips: anything") << depositItem(-5) << copyDepositFilter({}, true, true) << true;
    DepositFilter amount;
    // The range applies to the size of the amount: -500000 counts as 500000 and lies within 400000
    // to 600000, while -300000 counts as 300000 and falls below.
    amount.amount = MoneyRange{400000, 600000};
    QTest::newRow("amount: absolute value of a withdrawal") << depositItem(-500000) << amount << true;
    QTest::newRow("amount: below from") << depositItem(-300000) << amount << false;
    // The smallest qint64 has no positive counterpart in the type, so plain negation would
    // overflow. Its size must still rank above 600000 here, and above the largest qint64 used as
    // the lower bound in the next filter.
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    QTest::newRow("amount: the smallest integer is above to") << depositItem(smallest) << amount << false;
    DepositFilter atLeast;
    atLeast.amount = MoneyRange{std::numeric_limits<qint64>::max(), std::nullopt};
    QTest::newRow("amount: the smallest integer is past any from")
        << depositItem(smallest) << atLeast << true;
    DepositFilter fromOrdibehesht;
    // Months match when the two ranges overlap, not when one contains the other: Farvardin to
    // Khordad starts before Ordibehesht but reaches into it.
    fromOrdibehesht.forDate = DateRange{JalaliDate(1403, 2, 1), std::nullopt};
    QTest::newRow("months: Farvardin-Khordad vs from Ordibehesht")
        << depositItem(5, farvardinToKhordad) << fromOrdibehesht << true;
    // A row without months fails as soon as the filter sets a month range, even one with an open
    // end.
    QTest::newRow("months: a row without months") << depositItem(5) << fromOrdibehesht << false;
    DepositFilter fromTir;
    fromTir.forDate = DateRange{JalaliDate(1403, 4, 1), std::nullopt};
    QTest::newRow("months: ends before the range") << depositItem(5, farvardinToKhordad) << fromTir << false;
    DepositFilter toLastYear;
    toLastYear.forDate = DateRange{std::nullopt, JalaliDate(1402, 12, 29)};
    QTest::newRow("months: starts after the range")
        << depositItem(5, farvardinToKhordad) << toLastYear << false;
    DepositFilter khordadOnly;
    // The days are reversed on purpose: from the 31st to the 1st of Khordad. Compared by day, no
    // date could lie in that range; compared by month, both ends are Khordad and the row matches.
    khordadOnly.forDate = DateRange{JalaliDate(1403, 3, 31), JalaliDate(1403, 3, 1)};
    QTest::newRow("months: compared by month, not by day")
        << depositItem(5, farvardinToKhordad) << khordadOnly << true;
    DepositFilter account;
    account.fundAccounts = QList<FundAccountRef>{{3, "x"}};
    QTest::newRow("account not listed") << depositItem(5) << account << false;
    DepositFilter paid;
    // The lower bound is noon one day after the base row's payment date.
    paid.paymentDate = DateRange{noon(1403, 2, 11), std::nullopt};
    QTest::newRow("paid before the range") << depositItem(5) << paid << false;
    DepositFilter code;
    code.trackingCode = QStringLiteral("X");
    QTest::newRow("tracking code differs") << depositItem(5) << code << false;
    DepositFilter other;
    // The filter asks for member 8 and the base row belongs to member 7, yet it passes, because
    // matches() hands false to depositMatchesFilter as its last argument.
    other.member = memberFilter(8, std::nullopt);
    QTest::newRow("member ignored without checkMember") << depositItem(5) << other << true;
}

void TestDepositRecords::matches() {
    QFETCH(DepositListItem, item);
    QFETCH(DepositFilter, filter);
    QFETCH(bool, expected);
    QCOMPARE(depositMatchesFilter(item, filter, false), expected);
}

void TestDepositRecords::memberTest_data() {
    QTest::addColumn<DepositListItem>("item");
    QTest::addColumn<qint64>("member");
    QTest::addColumn<std::optional<qint64>>("leader");
    QTest::addColumn<bool>("expected");
    // Passed to memberRow, `none` becomes a filled outer optional around an empty inner one: the
    // member reference stays, but names no leader. std::nullopt empties the outer optional instead
    // and removes the reference.
    const std::optional<qint64> none;
    QTest::newRow("own rows: same member") << memberRow(7, none) << qint64(7) << none << true;
    // The row's member is led by 7, but a filter without a leader asks for member 7's own rows, so
    // being led by 7 is not enough.
    QTest::newRow("own rows: other member") << memberRow(8, qint64(7)) << qint64(7) << none << false;
    // The leader's own row belongs to the group although its reference names no leader: an equal
    // memberID is enough.
    QTest::newRow("group: the leader's own row")
        << memberRow(7, none) << qint64(7) << std::optional<qint64>(7) << true;
    QTest::newRow("group: a member led by the leader")
        << memberRow(8, qint64(7)) << qint64(7) << std::optional<qint64>(7) << true;
    QTest::newRow("group: a member led by another")
        << memberRow(8, qint64(6)) << qint64(7) << std::optional<qint64>(7) << false;
    // Member 8 is not the leader, and without a member reference there is nothing to show who
    // leads them, so the row is dropped.
    QTest::newRow("group: no member reference")
        << memberRow(8, std::nullopt) << qint64(7) << std::optional<qint64>(7) << false;
    // Filter member 8 and leader 6 differ, so this is no group: the row must have that member and
    // that leader at once.
    QTest::newRow("member under leader: both match")
        << memberRow(8, qint64(6)) << qint64(8) << std::optional<qint64>(6) << true;
    QTest::newRow("member under leader: other leader")
        << memberRow(8, qint64(5)) << qint64(8) << std::optional<qint64>(6) << false;
    QTest::newRow("member under leader: no member reference")
        << memberRow(8, std::nullopt) << qint64(8) << std::optional<qint64>(6) << false;
}

void TestDepositRecords::memberTest() {
    QFETCH(DepositListItem, item);
    QFETCH(qint64, member);
    QFETCH(std::optional<qint64>, leader);
    QFETCH(bool, expected);
    DepositFilter f;
    f.member = memberFilter(member, leader);
    // True turns the member part of the test on; matches() covers the same call with it off.
    QCOMPARE(depositMatchesFilter(item, f, true), expected);
}

void TestDepositRecords::summary_data() {
    QTest::addColumn<DepositFilter>("filter");
    QTest::addColumn<QString>("expected"); // empty: no summary
    // The deposit and withdrawal chips alone give no summary at all, not an empty text.
    QTest::newRow("nothing, chips aside") << copyDepositFilter({}, true, false) << QString();
    DepositFilter id;
    id.id = 42;
    QTest::newRow("id alone") << id << QStringLiteral("شناسه 42");
    DepositFilter all;
    all.id = 9;
    all.fundAccounts = QList<FundAccountRef>{{5, "ملت"}, {2, "ملی"}};
    all.member = memberFilter(7, 7);
    all.amount = MoneyRange{1000, std::nullopt};
    all.paymentDate = DateRange{std::nullopt, JalaliDate(1403, 2, 10)};
    all.forDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 1)};
    all.trackingCode = QStringLiteral("T");
    // The pieces come in a fixed order whatever was set: accounts, member, id, tracking code,
    // payment date, months, amount. Member and leader share id 7, so the name gets the word for a
    // group in front; in the last row, without a leader, the name stands alone.
    QTest::newRow("every piece in order")
        << all
        << QStringLiteral("حساب ملت و ملی ـ گروه سارا نیک ـ شناسه 9 ـ کد پیگیری T ـ تاریخ تا 1403/02/10 ـ ") +
               QStringLiteral("بابت از ") + monthText(JalaliDate(1403, 1, 1)) + QStringLiteral(" تا ") +
               monthText(JalaliDate(1403, 3, 1)) + QStringLiteral(" ـ مبلغ از ") +
               formatMoney(Currency::toman, 1000);
    DepositFilter own;
    own.member = memberFilter(7, std::nullopt);
    QTest::newRow("member without leader") << own << QStringLiteral("سارا نیک");
}

void TestDepositRecords::summary() {
    QFETCH(DepositFilter, filter);
    QFETCH(QString, expected);
    const auto s = describeDepositFilter(filter, Currency::toman);
    // Presence is checked first, so a row expecting no summary fails if an empty text is returned.
    QCOMPARE(s.has_value(), !expected.isEmpty());
    if (s)
        QCOMPARE(*s, expected);
}

void TestDepositRecords::rowFromDeposit() {
    Deposit d;
    d.id = 5;
    d.fundAccountID = 2;
    d.memberID = 7;
    d.amount = 100;
    d.paymentDate = noon(1403, 2, 10);
    d.forDate = farvardinToKhordad;
    // The account and member references are passed in beside the deposit, since the deposit is
    // given only their ids. With no member reference given the row has none, even though
    // d.memberID is 7.
    const auto r = depositListItemFromDeposit(d, FundAccountRef(2, "a"), std::nullopt);
    QCOMPARE(r.id, 5);
    QCOMPARE(r.forDate, d.forDate);
    QVERIFY(r.fundAccount && !r.member);
}

void TestDepositRecords::reportColumns() {
    const DepositListItem r = depositItem(-500000, farvardinToKhordad);
    // The amount stays a number and keeps its sign, whereas the membership number and the id are
    // given as text.
    QCOMPARE(r.columnValue(columns::amount.toString()), ReportValue(qint64(-500000)));
    // The same member name answers to all three titles, whatever the sign: this row is a
    // withdrawal, and the depositor title still yields the name.
    for (QStringView title : {columns::depositorWithdrawer, columns::depositor, columns::withdrawer})
        QCOMPARE(r.columnValue(title.toString()), ReportValue(QStringLiteral("علی راد")));
    QCOMPARE(r.columnValue(columns::membershipNumber.toString()), ReportValue(QStringLiteral("3")));
    QCOMPARE(r.columnValue(columns::forMonth.toString()),
             ReportValue(monthRangeText(farvardinToKhordad.first, farvardinToKhordad.last)));
    QCOMPARE(r.columnValue(columns::id.toString()), ReportValue(QStringLiteral("11")));
    // A row without months or without a description gives no value for that column, not an empty
    // text.
    QVERIFY(!depositItem(5).columnValue(columns::forMonth.toString()));
    QVERIFY(!r.columnValue(columns::description.toString()));
}

// The class is declared with Q_OBJECT in a .cpp file, so the .moc output has to be included below,
// after the class definition.
PELVORA_GUILESS_TEST(TestDepositRecords)
#include "tst_deposit_records.moc"

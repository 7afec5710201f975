/*
 * Checks how member records are read from JSON, written back, compared, and turned into month
 * counts and report columns. Most tests push a small literal body through parseJson and one record
 * reader, then look at the resulting fields or at the compact text that toJson gives. Slots whose
 * name ends in _data fill a table, and Qt Test runs the slot of the same base name once per row.
 * The rows share no mutable state, so a new case can usually be added as a new row. Dates go in as
 * Gregorian text and come out as JalaliDate, with 2024-03-20 reading as 1403/1/1.
 */
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/members/member_report.h"
#include "model/members/member_settings.h"
#include "model/members/member_statistics.h"
#include "support/harness/json_text.h"

#include "model/lists/column_titles.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// Qt Test finds the tests through the private slots, so a test must stay under that heading to
// run. A _data slot must keep the exact name of its test plus the suffix, or the test runs without
// its table and its QFETCH calls fail.
class TestMemberRecords : public QObject {
    Q_OBJECT

private slots:
    void memberReadsDefaults();
    void memberWriter_data();
    void memberWriter();
    void permissionInvariantInsideMembers_data();
    void permissionInvariantInsideMembers();
    void wrongShapesFail_data();
    void wrongShapesFail();
    void profileWriterAndSameness();
    void memberUnchangedChecks();
    void monthsBehind_data();
    void monthsBehind();
    void deferredDeposits_data();
    void deferredDeposits();
    void reportColumns();
    void settings_data();
    void settings();
    void report();
    void equality();
};

// Carries no id, fundID, links or withdrawal date, so whatever the reader puts in those fields is
// its own default.
static const char* kMinimal = R"({"membershipNumber":3,"membershipDate":"2024-03-20","permissions":{}})";

// Absence shows in two ways: a missing id or fundID reads as 0, while userID, leaderID,
// joinRequestID and withdrawalDate stay empty optionals.
void TestMemberRecords::memberReadsDefaults() {
    const Member m = parseMember(parseJson(kMinimal));
    QCOMPARE(m.id, 0);
    QCOMPARE(m.fundID, 0);
    QVERIFY(!m.userID && !m.leaderID && !m.joinRequestID && !m.withdrawalDate);
    QCOMPARE(m.membershipNumber, 3);
    QCOMPARE(m.membershipDate, JalaliDate(1403, 1, 1));

    // The nested people have different letters for their names, so a name taken from the wrong
    // object would show up: b from the creator, c from the leader, g from the updater. The creator
    // sits at the top level of the JSON but lands in the audit part of the record.
    const MemberDetails d =
        parseMemberDetails(parseJson(R"({"id":9,"membershipNumber":1,"membershipDate":"2024-03-20",
        "permissions":{"m":"r"},"creator":{"firstName":"a","lastName":"b"},"joinRequest":{"status":"تایید شده",
        "createdForUser":{"id":4}},"leader":{"profile":{"firstName":"c","lastName":"d"}},
        "profile":{"firstName":"e","lastName":"f","memberID":9,"updater":{"firstName":"g","lastName":"h"}}})"));
    QCOMPARE(d.id, 9);
    QCOMPARE(d.permissions.members, AccessLevel::read);
    QCOMPARE(d.audit.creator->lastName, QString("b"));
    QCOMPARE(d.joinRequest->createdForUser->id, 4);
    QCOMPARE(d.leader->profile->firstName, QString("c"));
    QCOMPARE(d.profile->updater->firstName, QString("g"));
}

void TestMemberRecords::memberWriter_data() {
    QTest::addColumn<Member>("member");
    QTest::addColumn<QByteArray>("expected");
    // An id of 0 is still written, whereas a fundID of 0 and the empty optionals leave no key
    // behind. Permissions appear even when nothing is granted, as an empty object.
    Member fresh = makeMember({.membershipNumber = 12, .membershipDate = JalaliDate(1403, 1, 1)});
    QTest::newRow("new plain member")
        << fresh
        << QByteArray(R"({"id":0,"membershipNumber":12,"membershipDate":"2024-03-20","permissions":{}})");
    // Has a value for every key the writer can leave out in the row above. The result is compared
    // as text, so this row also pins the key order.
    Member full =
        makeMember({.id = 5,
                    .fundID = 2,
                    .joinRequestID = 8,
                    .leaderID = 4,
                    .membershipNumber = 1,
                    .membershipDate = JalaliDate(1403, 1, 1),
                    .withdrawalDate = JalaliDate(1403, 1, 2),
                    .permissions = makeFundPermissions(false, {.members = AccessLevel::readWrite})});
    // Assigned last, yet expected between fundID and joinRequestID: the writer sets the order, not
    // the sequence of assignments.
    full.userID = 6;
    QTest::newRow("every key")
        << full
        << QByteArray(
               R"({"id":5,"fundID":2,"userID":6,"joinRequestID":8,"leaderID":4,"membershipNumber":1,)"
               R"("membershipDate":"2024-03-20","withdrawalDate":"2024-03-21","permissions":{"m":"w"}})");
}

void TestMemberRecords::memberWriter() {
    QFETCH(Member, member);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(member)), expected);
}

// The rule under test is that a true "a" means full write access everywhere, whatever the single
// letters say. Reading applies the rule, so writing gives the full set of letters back even when
// the input had none.
void TestMemberRecords::permissionInvariantInsideMembers_data() {
    QTest::addColumn<QByteArray>("permissions");
    QTest::addColumn<QByteArray>("written");
    const QByteArray allW =
        R"({"a":true,"f":"w","m":"w","d":"w","l":"w","u":"w","i":"w","t":"w","r":"w","n":"w"})";
    QTest::newRow("a alone") << QByteArray(R"({"a":true})") << allW;
    // An empty "m" and a mere "r" for "d" are both raised to "w", because "a" wins over them.
    QTest::newRow("a with letters that say less") << QByteArray(R"({"a":true,"m":"","d":"r"})") << allW;
    // A false "a" grants nothing and is dropped on writing; only the "d" letter survives.
    QTest::newRow("a false") << QByteArray(R"({"a":false,"d":"r"})") << QByteArray(R"({"d":"r"})");
}

// Puts the same permissions object into a full member and into a brief, since both readers must
// apply the rule alike. If only one of them did, samePermissions would tell the two apart.
void TestMemberRecords::permissionInvariantInsideMembers() {
    QFETCH(QByteArray, permissions);
    QFETCH(QByteArray, written);
    const QByteArray body =
        R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":)" + permissions + "}";
    const Member m = parseMember(parseJson(body));
    QCOMPARE(text(toJson(m.permissions)), written);
    const MemberBrief b =
        parseMemberBrief(parseJson(R"({"id":1,"membershipNumber":1,"profile":{"firstName":"a",)"
                                   R"("lastName":"b"},"permissions":)" +
                                   permissions + "}"));
    QVERIFY(samePermissions(b.permissions, m.permissions));
    // Code that asks for a single area need not look at the all flag first, because the flag
    // implies readWrite in the area itself. The row with a false "a" skips this check.
    if (m.permissions.all)
        QCOMPARE(m.permissions.members, AccessLevel::readWrite);
}

// The first column names the reader to call and the second is valid JSON with the wrong shape for
// it. Apart from the fault it is about, a row should be complete, otherwise the reader may fail
// for another reason and the row proves nothing.
void TestMemberRecords::wrongShapesFail_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("member without number")
        << "member" << QByteArray(R"({"membershipDate":"2024-03-20","permissions":{}})");
    QTest::newRow("member without permissions")
        << "member" << QByteArray(R"({"membershipNumber":1,"membershipDate":"2024-03-20"})");
    QTest::newRow("member permissions a list")
        << "member" << QByteArray(R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":[]})");
    // The text "true" must not be taken for the boolean: a lenient reading here would hand out
    // full access.
    QTest::newRow("member a text a")
        << "member"
        << QByteArray(R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{"a":"true"}})");
    QTest::newRow("member number a text")
        << "member"
        << QByteArray(R"({"membershipNumber":"1","membershipDate":"2024-03-20","permissions":{}})");
    QTest::newRow("member date unreadable")
        << "member" << QByteArray(R"({"membershipNumber":1,"membershipDate":"x","permissions":{}})");
    QTest::newRow("member date a number")
        << "member" << QByteArray(R"({"membershipNumber":1,"membershipDate":5,"permissions":{}})");
    // Statistics may be missing from a row altogether, as monthsBehind shows, but once present
    // they have to be complete.
    QTest::newRow("row statistics incomplete")
        << "row"
        << QByteArray(
               R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{},"statistics":{"deposit":1}})");
    QTest::newRow("row profile a text")
        << "row"
        << QByteArray(
               R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{},"profile":"x"})");
    // The join request is optional in the details, yet an empty object does not count as absent
    // and fails for want of its status.
    QTest::newRow("join request without status")
        << "details"
        << QByteArray(
               R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{},"joinRequest":{}})");
    QTest::newRow("brief without profile")
        << "brief" << QByteArray(R"({"id":1,"membershipNumber":1,"permissions":{}})");
    QTest::newRow("brief without id")
        << "brief"
        << QByteArray(
               R"({"membershipNumber":1,"permissions":{},"profile":{"firstName":"a","lastName":"b"}})");
    QTest::newRow("abstract number a text")
        << "abstract" << QByteArray(R"({"id":1,"membershipNumber":"1","firstName":"a","lastName":"b"})");
    // The ordinaryLoan part has its six numbers, so the missing emergencyLoan is what makes this
    // fail.
    QTest::newRow("statistics without emergencyLoan")
        << "statistics"
        << QByteArray(
               R"({"deposit":1,"withdrawal":0,"ordinaryLoan":{"count":0,"amount":0,"balance":0,"contribution":0,)"
               R"("arrears":0,"deferredInstallmentCount":0}})");
    // A report may lack the list, which then reads as empty, but a value of another type in its
    // place is an error.
    QTest::newRow("report deposits not a list") << "report" << QByteArray(R"({"lastDeposits":{}})");
    // The deposit around it is well formed, so the error has to come up from inside the nested
    // forDate list.
    QTest::newRow("report forDate element a number")
        << "report"
        << QByteArray(R"({"lastDeposits":[{"amount":1,"paymentDate":"2024-03-20","forDate":[3]}]})");
    QTest::newRow("list statistics without count") << "listStatistics" << QByteArray(R"({"deposit":1})");
}

void TestMemberRecords::wrongShapesFail() {
    QFETCH(QString, record);
    QFETCH(QByteArray, input);
    // Parsed outside the checks, so that broken JSON text in a row ends the test with an uncaught
    // exception instead of passing as the expected ParseError.
    const Json j = parseJson(input);
    // The text in the record column picks the reader. A new record kind needs a branch here as
    // well as its rows, and a misspelt name ends in the QFAIL instead of passing unnoticed.
    if (record == "member")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMember(j));
    else if (record == "row")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberListItem(j));
    else if (record == "details")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberDetails(j));
    else if (record == "brief")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberBrief(j));
    else if (record == "abstract")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberAbstract(j));
    else if (record == "statistics")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberStatistics(j, 1));
    else if (record == "report")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberReport(j));
    else if (record == "listStatistics")
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberListStatistics(j));
    else
        QFAIL("unknown record");
}

// Covers which profile fields are written and which count as a difference. The two sets are not
// the same: avatarURL is written but ignored by the comparison.
void TestMemberRecords::profileWriterAndSameness() {
    MemberProfile p = parseMemberProfile(parseJson(R"({"firstName":"a","lastName":"b","updatedBy":3,
        "updatedAt":"2024-03-20T08:30:00Z","bankSheba":"12","avatarURL":"https://x/y.jpg","birthDate":"2000-01-01"})"));
    QCOMPARE(p.memberID, 0);
    // updatedBy and updatedAt were in the input but are not sent back, while memberID is written
    // even when it is 0.
    QCOMPARE(text(toJson(p)),
             QByteArray(R"({"memberID":0,"firstName":"a","lastName":"b","avatarURL":"https://x/y.jpg",)"
                        R"("birthDate":"2000-01-01","bankSheba":"12"})"));
    QCOMPARE(memberProfileFullName(p), QString("a b"));

    MemberProfile other = p;
    // Four changes at once, in avatarURL, pickedAvatar, memberID and updatedBy, still leave the
    // profiles the same, so a caller must notice a new picture by other means.
    other.avatarURL = "https://x/z.jpg";
    other.pickedAvatar = QByteArray("jpeg");
    other.memberID = 8;
    other.updatedBy.reset();
    QVERIFY(sameMemberProfile(p, other));
    other.personal.bankSheba.reset();
    QVERIFY(!sameMemberProfile(p, other));
    // Starts again from p, so that the gender is the only difference and the cleared bankSheba
    // cannot hide a missed comparison.
    other = p;
    other.personal.gender = "زن";
    QVERIFY(!sameMemberProfile(p, other));
}

void TestMemberRecords::memberUnchangedChecks() {
    const MemberDetails d = parseMemberDetails(parseJson(
        R"({"id":1,"membershipNumber":4,"membershipDate":"2024-03-20","leaderID":2,"permissions":{"t":"r"}})"));
    // The copy keeps just the Member part of the details, which is what gets edited and then held
    // against the loaded record.
    Member m = d;
    QVERIFY(memberUnchanged(m, d));
    m.permissions = makeFundPermissions();
    QVERIFY(!memberUnchanged(m, d));
    // Each change begins from a fresh copy, so one difference alone has to be noticed. Clearing
    // the leader and, further down, setting a withdrawal date cover both directions of an optional
    // field.
    m = d;
    m.leaderID.reset();
    QVERIFY(!memberUnchanged(m, d));
    m = d;
    m.withdrawalDate = JalaliDate(1403, 2, 1);
    QVERIFY(!memberUnchanged(m, d));
}

void TestMemberRecords::monthsBehind_data() {
    QTest::addColumn<QByteArray>("statistics");
    QTest::addColumn<JalaliDate>("month");
    QTest::addColumn<int>("expected");
    // "2024-07-26" is 5 Mordad 1403 (month 5); "2024-03-10" is Esfand 1402 (month 12).
    const QByteArray m5 =
        R"({"deposit":0,"loanBalance":0,"deferredInstallmentCount":0,"lastDepositForDateTo":"2024-07-26"})";
    const QByteArray m12 =
        R"({"deposit":0,"loanBalance":0,"deferredInstallmentCount":0,"lastDepositForDateTo":"2024-03-10"})";
    // An empty byte array tells the test to leave the statistics key out of the body altogether.
    QTest::newRow("no statistics") << QByteArray() << JalaliDate(1403, 8, 1) << 0;
    QTest::newRow("no last deposit") << QByteArray(
                                            R"({"deposit":0,"loanBalance":0,"deferredInstallmentCount":0})")
                                     << JalaliDate(1403, 8, 1) << 0;
    // Only year and month count, not days: from 5 Mordad to 1 Aban is less than three full months,
    // but 8 - 5 gives 3.
    QTest::newRow("three months behind") << m5 << JalaliDate(1403, 8, 1) << 3;
    QTest::newRow("same month") << m5 << JalaliDate(1403, 5, 30) << 0;
    QTest::newRow("later than the month") << m5 << JalaliDate(1403, 3, 1) << 0;
    // Month 9 of 1402 lies eight months before month 5 of 1403, so the result is held at 0.
    // Comparing month numbers without the year would give 9 - 5 = 4.
    QTest::newRow("an earlier year") << m5 << JalaliDate(1402, 9, 1) << 0;
    // From month 12 of 1402 to month 2 of 1403 is 12 + 2 - 12 = 2 months, so the year has to enter
    // the sum.
    QTest::newRow("across the year") << m12 << JalaliDate(1403, 2, 1) << 2;
}

void TestMemberRecords::monthsBehind() {
    QFETCH(QByteArray, statistics);
    QFETCH(JalaliDate, month);
    QFETCH(int, expected);
    // The closing brace is left off here and added at the end, so the statistics can be slipped in
    // as a last key.
    QByteArray body = R"({"id":1,"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{})";
    if (!statistics.isEmpty())
        body += R"(,"statistics":)" + statistics;
    body += "}";
    QCOMPARE(monthsSinceLastDeposit(parseMemberListItem(parseJson(body)), month), expected);
}

// Builds a list row whose statistics hold nothing but zeros and the given last deposit date. A
// null pointer leaves the statistics out, which differs from having them without a date.
static MemberListItem rowWithLastDeposit(const char* lastDeposit) {
    QByteArray body =
        R"({"id":1,"fundID":2,"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{})";
    if (lastDeposit)
        body += QByteArray(R"(,"statistics":{"deposit":0,"loanBalance":0,"deferredInstallmentCount":0,)"
                           R"("lastDepositForDateTo":")") +
                lastDeposit + R"("})";
    return parseMemberListItem(parseJson(body + "}"));
}

void TestMemberRecords::deferredDeposits_data() {
    QTest::addColumn<QByteArray>("lastDeposit"); // empty: no statistics
    QTest::addColumn<int>("preference");
    QTest::addColumn<int>("expected"); // -1: absent
    const int include = int(DeferredDepositPreference::includeCurrentMonth);
    const int exclude = int(DeferredDepositPreference::excludeCurrentMonth);
    const int off = int(DeferredDepositPreference::off);
    // The month asked for is Aban 1403 (month 8).
    QTest::newRow("off") << QByteArray("2024-04-20") << off << -1;
    // Without statistics the count is present and 0; only the off preference makes it absent.
    QTest::newRow("no statistics, include") << QByteArray() << include << 0;
    // The distance is 8 - 8 = 0, and leaving out the current month must not push it down to -1.
    QTest::newRow("exclude, up to this month") << QByteArray("2024-10-25") << exclude << 0;    // Aban
    QTest::newRow("exclude, up to last month") << QByteArray("2024-09-25") << exclude << 0;    // Mehr
    // Mordad is month 5, so the distance is 8 - 5 = 3; excluding the current month takes one off
    // and gives 2, while the include row below keeps 3.
    QTest::newRow("exclude, three months before") << QByteArray("2024-07-25") << exclude << 2; // Mordad
    QTest::newRow("include, three months before") << QByteArray("2024-07-25") << include << 3;
}

void TestMemberRecords::deferredDeposits() {
    QFETCH(QByteArray, lastDeposit);
    QFETCH(int, preference);
    QFETCH(int, expected);
    // constData of an empty QByteArray points to an empty string, not to null, so the empty case
    // is turned into nullptr by hand. Otherwise the row would get statistics with an empty date
    // text.
    const MemberListItem row = rowWithLastDeposit(lastDeposit.isEmpty() ? nullptr : lastDeposit.constData());
    const auto count =
        deferredDepositCount(row, DeferredDepositPreference(preference), JalaliDate(1403, 8, 10));
    // The optional is flattened to an int for the comparison, with -1 for absent as in the table.
    QCOMPARE(count.value_or(-1), expected);
}

void TestMemberRecords::reportColumns() {
    const MemberListItem row =
        parseMemberListItem(parseJson(R"({"id":1,"membershipNumber":1,"membershipDate":"2024-03-20",
        "withdrawalDate":"2024-03-21","permissions":{},"profile":{"firstName":"علی","lastName":"رضایی"},
        "statistics":{"deposit":5000,"loanBalance":700,"deferredInstallmentCount":0}})"));
    // std::get throws when the variant holds another type, so these lines check the type of a
    // column as well as its value. The dereference relies on the column being present.
    QCOMPARE(std::get<QString>(*row.columnValue(columns::firstName.toString())), QString::fromUtf8("علی"));
    QCOMPARE(std::get<QString>(*row.columnValue(columns::lastName.toString())), QString::fromUtf8("رضایی"));
    QCOMPARE(std::get<qint64>(*row.columnValue(columns::deposit.toString())), 5000);
    QCOMPARE(std::get<qint64>(*row.columnValue(columns::loanBalance.toString())), 700);
    QCOMPARE(std::get<JalaliDate>(*row.columnValue(columns::membershipDate.toString())),
             JalaliDate(1403, 1, 1));
    QCOMPARE(std::get<JalaliDate>(*row.columnValue(columns::withdrawalDate.toString())),
             JalaliDate(1403, 1, 2));
    // A title that this row does not provide gives an empty result, not a zero or an empty text.
    QVERIFY(!row.columnValue(columns::amount.toString()));
    const MemberListItem bare = rowWithLastDeposit(nullptr);
    // Missing statistics leave the deposit column empty, so a report can tell an unknown deposit
    // from one of 0.
    QVERIFY(!bare.columnValue(columns::deposit.toString()));
    QVERIFY(!bare.columnValue(columns::withdrawalDate.toString()));
}

void TestMemberRecords::settings_data() {
    QTest::addColumn<QByteArray>("input");
    // The marker for absent is -2 because -1 is a real value here, the one in the disabled row.
    QTest::addColumn<int>("importCount"); // -2: absent
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("empty") << QByteArray("{}") << -2 << QByteArray(R"({"s":"","e":""})");
    // A number the reader does not know is treated as absent and does not raise a ParseError.
    QTest::newRow("unknown import count")
        << QByteArray(R"({"importCount":2})") << -2 << QByteArray(R"({"s":"","e":""})");
    QTest::newRow("disabled") << QByteArray(R"({"importCount":-1,"s":"1"})") << -1
                              << QByteArray(R"({"s":"1","e":""})");
    // Neither importCount nor memberProfileAccess comes back in the written text, which carries
    // just "s" and "e", both present even when empty.
    QTest::newRow("imported, access never written")
        << QByteArray(R"({"importCount":1,"memberProfileAccess":1,"e":""})") << 1
        << QByteArray(R"({"s":"","e":""})");
}

void TestMemberRecords::settings() {
    QFETCH(QByteArray, input);
    QFETCH(int, importCount);
    QFETCH(QByteArray, written);
    const MemberSettings s = parseMemberSettings(parseJson(input));
    if (importCount == -2)
        QVERIFY(!s.importCount);
    else
        QCOMPARE(static_cast<int>(*s.importCount), importCount);
    QCOMPARE(text(toJson(s)), written);
}

void TestMemberRecords::report() {
    // Has a clock time, so the later comparison with reportDate involves the full moment handed
    // in. The report's JSON holds no such date.
    const JalaliDate at(1403, 5, 1, ClockTime{10, 0, 0});
    const MemberReport r =
        parseMemberReport(parseJson(R"({"lastDeposits":[{"amount":5,"paymentDate":"2024-03-20",
        "forDate":["2024-03-20","2024-04-20"]}],"lastOrdinaryLoans":[{"amount":1,"balance":1,"installmentCount":2,
        "lendingDate":"2024-03-20","paidInstallmentCount":0,"deferredInstallmentCount":0,"nextInstallmentAmount":null}]})"),
                          at);
    // The two lists that the input leaves out read as empty lists and not as errors.
    QVERIFY(r.lastWithdrawals.isEmpty());
    QVERIFY(r.lastEmergencyLoans.isEmpty());
    QCOMPARE(r.lastDeposits.size(), 1);
    QCOMPARE(r.lastDeposits[0].forDate->size(), 2);
    // A JSON null for the next installment amount reads as absent, not as 0.
    QVERIFY(!r.lastOrdinaryLoans[0].nextInstallmentAmount);
    QCOMPARE(r.reportDate, at);

    // The member id is not part of this JSON and comes from the second argument, 42. The deposit
    // balance is worked out from the two sums: 100 - 30 = 70.
    const MemberStatistics st = parseMemberStatistics(
        parseJson(
            R"({"deposit":100,"withdrawal":30,"ordinaryLoan":{"count":1,"amount":2,"balance":3,"contribution":4,)"
            R"("arrears":5,"deferredInstallmentCount":6},"emergencyLoan":{"count":0,"amount":0,"balance":0,)"
            R"("contribution":0,"arrears":0,"deferredInstallmentCount":0}})"),
        42);
    QCOMPARE(st.memberID, 42);
    QCOMPARE(st.depositBalance(), 70);
    QCOMPARE(st.ordinaryLoan.deferredInstallmentCount, 6);
}

void TestMemberRecords::equality() {
    // Briefs compare by id alone: two with id 0 are equal despite different names and numbers, and
    // the same name under ids 1 and 2 is not.
    const MemberBrief a = makeMemberBrief(0, {"a", "b"});
    const MemberBrief b = makeMemberBrief(0, {"c", "d"}, {.membershipNumber = 3});
    QVERIFY(a == b);
    QVERIFY(makeMemberBrief(1, {"a", "b"}) != makeMemberBrief(2, {"a", "b"}));
    QCOMPARE(text(toJson(a.permissions)), QByteArray("{}"));
    QCOMPARE(text(toJson(PersonName{"علی", "رضایی"})),
             QByteArray(R"({"firstName":"علی","lastName":"رضایی"})"));
    // The names go in with lastName first and come out with firstName first, so the writer's order
    // does not depend on the input.
    QCOMPARE(text(toJson(parseUserName(parseJson(R"({"lastName":"b","firstName":"a"})")))),
             QByteArray(R"({"firstName":"a","lastName":"b"})"));
    QCOMPARE(personFullName({"a", "b"}), QString("a b"));
    QVERIFY_THROWS_EXCEPTION(ParseError, parsePersonName(parseJson(R"({"firstName":"a"})")));

    const QByteArray body = R"({"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{}})";
    const MemberListItem r1 = parseMemberListItem(parseJson(body));
    const MemberListItem r2 = parseMemberListItem(parseJson(body));
    // List rows treat id 0 differently from briefs: two rows parsed from the same text are unequal
    // while their id is 0, though a row still equals itself. Once both have id 7 they are equal,
    // even with different membership numbers.
    QVERIFY(!(r1 == r2));
    QVERIFY(r1 == r1);
    MemberListItem r3 = r1, r4 = r2;
    r3.id = r4.id = 7;
    r4.membershipNumber = 9;
    QVERIFY(r3 == r4);
}

// The .moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in that same file.
PELVORA_GUILESS_TEST(TestMemberRecords)
#include "tst_member_records.moc"

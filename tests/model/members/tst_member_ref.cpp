/*
 * Checks two small records that are read from JSON, MemberRef and RecipientRow, along with the
 * making of a MemberRef from a MemberBrief. The two table-driven tests share a pattern: an "ok"
 * column decides whether the reader must throw ParseError or give a record whose fields are then
 * compared. In rows that must fail, the remaining columns are mere fillers.
 */
#include "model/members/member_ref.h"
#include "model/requests/recipient_row.h"

#include <QtTest>

using namespace pelvora;

// The embedded member of rows, and a notification's recipient line.
class TestMemberRef : public QObject {
    Q_OBJECT

private slots:
    void memberRef_data();
    void memberRef();
    void memberRefFromBrief();
    void recipientRow_data();
    void recipientRow();
};

// Only membershipNumber is required. A null profile counts as absent, but a profile of another
// type is an error, as is a number given as text.
void TestMemberRef::memberRef_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("withdrawn");
    QTest::addColumn<bool>("hasProfile");
    QTest::newRow("number only") << QByteArray(R"({"membershipNumber":7})") << true << false << false;
    // A leaderID in the JSON is accepted but not taken over; the test expects it empty in each row
    // that parses.
    QTest::newRow("all, leader ignored")
        << QByteArray(R"({"membershipNumber":7,"withdrawalDate":"2024-03-20","leaderID":5,
                          "profile":{"firstName":"a","lastName":"b"}})")
        << true << true << true;
    QTest::newRow("null profile is absent")
        << QByteArray(R"({"membershipNumber":7,"profile":null})") << true << false << false;
    QTest::newRow("number missing") << QByteArray(R"({"profile":{"firstName":"a","lastName":"b"}})") << false
                                    << false << false;
    QTest::newRow("number as text") << QByteArray(R"({"membershipNumber":"7"})") << false << false << false;
    QTest::newRow("profile not an object")
        << QByteArray(R"({"membershipNumber":7,"profile":3})") << false << false << false;
}

void TestMemberRef::memberRef() {
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    // Leaves before the other columns are fetched, since a failed parse gives no record to compare
    // them with.
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberRef(parseJson(json)));
        return;
    }
    QFETCH(bool, withdrawn);
    QFETCH(bool, hasProfile);
    const MemberRef ref = parseMemberRef(parseJson(json));
    QCOMPARE(ref.membershipNumber, 7);
    QCOMPARE(ref.withdrawalDate.has_value(), withdrawn);
    QCOMPARE(ref.profile.has_value(), hasProfile);
    QVERIFY(!ref.leaderID);
    if (withdrawn)
        QCOMPARE(*ref.withdrawalDate, JalaliDate(1403, 1, 1));
}

// Unlike the JSON reader, the conversion from a brief does carry the leader over, so leaderID can
// be set in a ref made this way.
void TestMemberRef::memberRefFromBrief() {
    MemberBrief brief =
        makeMemberBrief(4, PersonName{"a", "b"}, {.membershipNumber = 12, .withdrawalDate = std::nullopt});
    brief.leaderID = 9;
    const MemberRef ref = memberRefFrom(brief);
    QCOMPARE(ref.membershipNumber, 12);
    QCOMPARE(ref.leaderID, std::optional<qint64>(9));
    QCOMPARE(ref.profile->lastName, QString("b"));
    QVERIFY(!ref.withdrawalDate);
}

// The mobile arrives as a number and is shown in its local form: 989121234567 becomes 09121234567,
// with the leading 98 replaced by 0.
void TestMemberRef::recipientRow_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("mobile");
    const QByteArray names = R"("firstName":"a","lastName":"b")";
    QTest::newRow("unread") << (R"({"recipientID":3,"mobile":989121234567,)" + names + "}") << true
                            << QString("09121234567");
    QTest::newRow("read and deleted")
        << (R"({"recipientID":3,"mobile":989121234567,"readAt":"2024-03-20T10:00:00Z","deletedBy":3,)" +
            names + "}")
        << true << QString("09121234567");
    QTest::newRow("mobile as text") << (R"({"recipientID":3,"mobile":"0912",)" + names + "}") << false
                                    << QString();
    QTest::newRow("no recipient") << (R"({"mobile":989121234567,)" + names + "}") << false << QString();
    // Written out in full because the shared names text would supply the lastName that has to be
    // missing here.
    QTest::newRow("no last name") << QByteArray(R"({"recipientID":3,"mobile":989121234567,"firstName":"a"})")
                                  << false << QString();
}

void TestMemberRef::recipientRow() {
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(ParseError, parseRecipientRow(parseJson(json)));
        return;
    }
    QFETCH(QString, mobile);
    const RecipientRow row = parseRecipientRow(parseJson(json));
    QCOMPARE(row.recipientID, 3);
    QCOMPARE(row.mobile, mobile);
    // Holds because the table's good rows have either both readAt and deletedBy or neither. It is
    // not a rule of the record, so a row that is read but not deleted would need a column of its
    // own.
    QCOMPARE(row.readAt.has_value(), row.deletedBy.has_value());
}

PELVORA_GUILESS_TEST(TestMemberRef)
#include "tst_member_ref.moc"

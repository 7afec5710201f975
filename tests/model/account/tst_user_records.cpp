/*
 * Checks how users, their profiles, sign-in codes and sessions are read from JSON replies and
 * written back as JSON. Reading tests pass a literal through parseJson and a record parser and
 * then look at the fields. Writing tests compare the exact bytes of toJson, so key order and nulls
 * count as well as values. Malformed input has to end in a ParseError. A slot ending in _data
 * fills the table for the slot of the same name, which Qt Test then runs once per row.
 */
#include "model/account/sign_in_codes.h"
#include "model/account/user.h"
#include "model/account/user_session.h"
#include "support/harness/json_text.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestUserRecords : public QObject {
    Q_OBJECT

private slots:
    void userReads();
    void passwordIsKeptOnlyAsAFlag();
    void profileWriter_data();
    void profileWriter();
    void userWriter_data();
    void userWriter();
    void wrongShapesFail_data();
    void wrongShapesFail();
    void codesWriters();
    void sessionReads();
    void sessionOrder();
    void sessionWrongShapesFail_data();
    void sessionWrongShapesFail();
};

void TestUserRecords::userReads() {
    const User u = parseUser(parseJson(R"({"id":7,"mobile":9121234567,"email":"a@b.c","passwordHint":"گربه",
        "profile":{"userID":7,"avatarURL":null,"firstName":"علی","lastName":"رضایی","birthDate":"1990-03-21",
        "bankID":3},"settings":{"invite":true,"sms":false}})"));
    QCOMPARE(u.id, 7);
    // Mobile numbers need 64 bits: 9121234567 is above 4294967295, the largest unsigned 32-bit
    // value.
    QCOMPARE(u.mobile, Q_INT64_C(9121234567));
    QCOMPARE(u.email, QString("a@b.c"));
    QCOMPARE(u.passwordHint, QString::fromUtf8("گربه"));
    QVERIFY(u.profile);
    QCOMPARE(u.profile->firstName, QString::fromUtf8("علی"));
    // The reply's Gregorian date is held as a Jalali one: 21 March 1990 is the first day of 1369.
    QCOMPARE(u.profile->personal.birthDate->year(), 1369);
    QCOMPARE(u.profile->personal.birthDate->month(), 1);
    QCOMPARE(u.profile->personal.birthDate->day(), 1);
    QCOMPARE(u.profile->personal.bankID, 3);
    // Gender is absent from the reply and stays unset instead of turning into an empty text.
    QVERIFY(!u.profile->personal.gender);
    QVERIFY(inviteAllowed(u));

    // No settings: the invitation counts as off; missing id and mobile read as 0.
    const User bare = parseUser(parseJson(R"({"passwordHint":"x"})"));
    QCOMPARE(bare.id, 0);
    QCOMPARE(bare.mobile, 0);
    QVERIFY(!bare.settings);
    QVERIFY(!inviteAllowed(bare));
}

// A password text in a reply sets hasPassword and is then dropped, so writing the user back cannot
// repeat it. A null password leaves the flag off. The password member itself is for sending, as
// the rows of userWriter show.
void TestUserRecords::passwordIsKeptOnlyAsAFlag() {
    const User u = parseUser(parseJson(R"({"id":0,"password":"secret-hash"})"));
    QVERIFY(u.hasPassword);
    QVERIFY(!u.password);
    QVERIFY(!text(toJson(u)).contains("secret-hash"));
    QVERIFY(!parseUser(parseJson(R"({"password":null})")).hasPassword);
}

// Each row is read by parseUserProfile and written again. Unset optional fields are left out
// altogether, so the null gender of the first row disappears instead of coming back as null.
void TestUserRecords::profileWriter_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("names only") << QByteArray(R"({"firstName":"a","lastName":"b","gender":null})")
                                << QByteArray(R"({"firstName":"a","lastName":"b"})");
    // The input lists the keys in reverse, which shows that the writer fixes the order itself. The
    // birth date comes in with a time and goes out as the bare date 2024-03-20.
    QTest::newRow("every field, in order")
        << QByteArray(R"({"bankSheba":"s","bankCardNumber":"c","bankAccountNumber":"n","bankID":4,
            "postalCode":"p","address":"ad","landline":"l","birthDate":"2024-03-20T08:30:00Z","nationalNumber":"nn",
            "fatherName":"f","gender":"مرد","lastName":"b","firstName":"a"})")
        << QByteArray(
               R"({"firstName":"a","lastName":"b","gender":"مرد","fatherName":"f","nationalNumber":"nn",)"
               R"("birthDate":"2024-03-20","landline":"l","address":"ad","postalCode":"p","bankID":4,)"
               R"("bankAccountNumber":"n","bankCardNumber":"c","bankSheba":"s"})");
}

void TestUserRecords::profileWriter() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(parseUserProfile(parseJson(input)))), expected);
}

// A user is written with the same four keys in each row, and a value that is unset becomes null.
// This differs from the nested profile, where unset fields are omitted.
void TestUserRecords::userWriter_data() {
    QTest::addColumn<User>("user");
    QTest::addColumn<QByteArray>("expected");
    // The id, mobile and settings are filled in here to prove that they do not reach the output.
    User password;
    password.id = 5;
    password.mobile = 912;
    password.password = "pw";
    password.settings = UserSettings{true};
    QTest::newRow("password step")
        << password << QByteArray(R"({"email":null,"password":"pw","passwordHint":null,"profile":null})");
    User registration;
    registration.profile = UserProfile{.firstName = "علی", .lastName = "رضایی"};
    QTest::newRow("registration step")
        << registration
        << QByteArray(
               R"({"email":null,"password":null,"passwordHint":null,"profile":{"firstName":"علی","lastName":"رضایی"}})");
    User all;
    all.email = "e@x";
    all.password = "p";
    all.passwordHint = "h";
    QTest::newRow("all texts") << all
                               << QByteArray(
                                      R"({"email":"e@x","password":"p","passwordHint":"h","profile":null})");
}

void TestUserRecords::userWriter() {
    QFETCH(User, user);
    QFETCH(QByteArray, expected);
    QCOMPARE(text(toJson(user)), expected);
}

// Each input breaks one rule, so a row that stops throwing points at one check. Names are required
// once a profile is present; the other keys used here may be absent but must have the right type
// when given.
void TestUserRecords::wrongShapesFail_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("avatarURL a number")
        << QByteArray(R"({"profile":{"firstName":"a","lastName":"b","avatarURL":5}})");
    QTest::newRow("userID a text") << QByteArray(
        R"({"profile":{"firstName":"a","lastName":"b","userID":"5"}})");
    QTest::newRow("no lastName") << QByteArray(R"({"profile":{"firstName":"a"}})");
    QTest::newRow("profile a list") << QByteArray(R"({"profile":[]})");
    QTest::newRow("id a text") << QByteArray(R"({"id":"7"})");
    // Numbers are not converted to booleans: 1 is refused, not read as true.
    QTest::newRow("invite a number") << QByteArray(R"({"settings":{"invite":1}})");
    QTest::newRow("sms a text") << QByteArray(R"({"settings":{"sms":"no"}})");
    QTest::newRow("bad birth date") << QByteArray(
        R"({"profile":{"firstName":"a","lastName":"b","birthDate":"soon"}})");
    // Although just a flag is kept from the password, its type is still checked.
    QTest::newRow("password a number") << QByteArray(R"({"password":1})");
}

void TestUserRecords::wrongShapesFail() {
    QFETCH(QByteArray, input);
    QVERIFY_THROWS_EXCEPTION(ParseError, parseUser(parseJson(input)));
}

// A code that has not been entered is written as null, not left out, and a present code is written
// as a number without quotes.
void TestUserRecords::codesWriters() {
    QCOMPARE(text(toJson(SmsLoginCode{9121234567, std::nullopt})),
             QByteArray(R"({"mobile":9121234567,"code":null})"));
    QCOMPARE(text(toJson(SmsLoginCode{912, 12345})), QByteArray(R"({"mobile":912,"code":12345})"));
    QCOMPARE(text(toJson(EmailLoginCode{777})), QByteArray(R"({"code":777})"));
}

// Session times arrive as whole seconds since 1970 and are shown in local time. The calendar
// checks depend on the zone, so they run when TZ is exactly Asia/Tehran; elsewhere just the id and
// the absent current flag, read as false, are checked.
void TestUserRecords::sessionReads() {
    const UserSession s = parseUserSession(parseJson(
        R"({"id":"s1","ip":"1.2.3.4","platform":"linux","appVersion":"2.0","login":0,"lastActivity":86400})"));
    QCOMPARE(s.id, QString("s1"));
    QVERIFY(!s.current);
    // 1970-01-01 00:00:00 UTC is 03:30 in Tehran, 11 Dey 1348.
    if (qEnvironmentVariable("TZ") == "Asia/Tehran") {
        QCOMPARE(s.login.year(), 1348);
        QCOMPARE(s.login.month(), 10);
        QCOMPARE(s.login.day(), 11);
        QVERIFY(s.login.time());
        QCOMPARE(s.login.time()->hour, 3);
        QCOMPARE(s.login.time()->minute, 30);
        // 86400 seconds is one day after the login at 0, so the day moves from 11 to 12.
        QCOMPARE(s.lastActivity.day(), 12);
    }
}

// The current session comes first even though its login, 500, is the oldest. The rest follow by
// login, newest first: 3000, 2000, 1000. Each lastActivity is 0, so it cannot influence the
// result.
void TestUserRecords::sessionOrder() {
    const QList<UserSession> list = parseUserSessions(parseJson(R"({"sessions":[
        {"id":"old","ip":"","platform":"","appVersion":"","login":1000,"lastActivity":0},
        {"id":"cur","ip":"","platform":"","appVersion":"","login":500,"lastActivity":0,"current":true},
        {"id":"new","ip":"","platform":"","appVersion":"","login":3000,"lastActivity":0},
        {"id":"mid","ip":"","platform":"","appVersion":"","login":2000,"lastActivity":0}]})"));
    QStringList ids;
    for (const auto& s : list)
        ids << s.id;
    QCOMPARE(ids, (QStringList{"cur", "new", "mid", "old"}));
}

void TestUserRecords::sessionWrongShapesFail_data() {
    QTest::addColumn<QByteArray>("input");
    // An object left open on purpose: each row appends its remaining keys and the closing brace.
    // The row with a numeric id spells out the whole object because this prefix already holds a
    // text id.
    const QByteArray head = R"({"id":"s","ip":"i","platform":"p","appVersion":"v",)";
    QTest::newRow("login a text") << head + R"("login":"0","lastActivity":0})";
    QTest::newRow("no lastActivity") << head + R"("login":0})";
    QTest::newRow("login beyond the range") << head + R"("login":8640000000001,"lastActivity":0})";
    // This value still fits in a signed 64-bit integer, so a type check alone would accept it; the
    // reader has to test the range too.
    QTest::newRow("login far negative") << head + R"("login":-9000000000000000000,"lastActivity":0})";
    QTest::newRow("id a number") << QByteArray(
        R"({"id":1,"ip":"i","platform":"p","appVersion":"v","login":0,"lastActivity":0})");
    QTest::newRow("current a text") << head + R"("login":0,"lastActivity":0,"current":"yes"})";
}

void TestUserRecords::sessionWrongShapesFail() {
    QFETCH(QByteArray, input);
    QVERIFY_THROWS_EXCEPTION(ParseError, parseUserSession(parseJson(input)));
}

// The Q_OBJECT class is declared in a .cpp file, so the moc output must be included after it for
// its slots to be found and linked.
PELVORA_GUILESS_TEST(TestUserRecords)
#include "tst_user_records.moc"

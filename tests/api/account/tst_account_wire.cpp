/*
 * Checks the functions that turn account requests into JSON and account replies back into values,
 * with no server or repository involved. Request rows compare the serialized bytes of a body, so
 * key order and explicit nulls are part of what is fixed here. Reply rows go through parseJson and
 * then a reader, which gives a value, an empty optional where absence is allowed, or a ParseError
 * when the shape is wrong.
 */
#include "api/account/account_wire.h"

#include <QtTest>

using namespace pelvora;

class TestAccountWire : public QObject {
    Q_OBJECT

private slots:
    void requestBodies_data();
    void requestBodies();
    void signInReplies_data();
    void signInReplies();
    void smsNumbers_data();
    void smsNumbers();
    void wrongRepliesFail_data();
    void wrongRepliesFail();
    void sessionsReply();
};

void TestAccountWire::requestBodies_data() {
    QTest::addColumn<Json>("body");
    QTest::addColumn<QByteArray>("expected");
    // Only the names and bankID are set. bankID is filled inside personal yet goes out beside the
    // names, and fields left unset are not written.
    UserProfile profile{.firstName = "a", .lastName = "b"};
    profile.personal.bankID = 3;
    QTest::newRow("update profile") << updateProfileBody(profile)
                                    << QByteArray(
                                           R"({"profile":{"firstName":"a","lastName":"b","bankID":3}})");
    // The sms and email settings go out as null whichever way invite is switched.
    QTest::newRow("invite on") << updateUserSettingsBody(true)
                               << QByteArray(R"({"settings":{"sms":null,"email":null,"invite":true}})");
    QTest::newRow("invite off") << updateUserSettingsBody(false)
                                << QByteArray(R"({"settings":{"sms":null,"email":null,"invite":false}})");
    QTest::newRow("check password") << checkPasswordBody("رمز")
                                    << QByteArray(R"({"user":{"password":"رمز"}})");
    // A missing value is written as null here, not left out. An old password without a new one
    // removes it; the next row, new without old, sets one.
    QTest::newRow("remove password")
        << changePasswordBody(QString("old"), std::nullopt, std::nullopt)
        << QByteArray(R"({"user":{"oldPassword":"old","newPassword":null,"passwordHint":null}})");
    QTest::newRow("set password")
        << changePasswordBody(std::nullopt, QString("new"), QString("hint"))
        << QByteArray(R"({"user":{"oldPassword":null,"newPassword":"new","passwordHint":"hint"}})");
    QTest::newRow("remove password with code")
        << removePasswordWithCodeBody(123456) << QByteArray(R"({"email":{"code":123456}})");
    QTest::newRow("add recovery e-mail without password")
        << addRecoveryEmailBody("a@b.c", std::nullopt)
        << QByteArray(R"({"user":{"password":null},"email":{"email":"a@b.c"}})");
    QTest::newRow("confirm recovery e-mail")
        << confirmRecoveryEmailBody(QString("pw"), 42)
        << QByteArray(R"({"user":{"password":"pw"},"email":{"code":42}})");
    QTest::newRow("remove recovery e-mail")
        << removeRecoveryEmailBody(QString("pw")) << QByteArray(R"({"user":{"password":"pw"}})");
    // 9121234567 is above the unsigned 32-bit limit of 4294967295, so the mobile number needs a
    // 64-bit type all the way into the JSON.
    QTest::newRow("send sms code") << sendSmsLoginCodeBody(9121234567)
                                   << QByteArray(R"({"sms":{"mobile":9121234567,"code":null}})");
    QTest::newRow("send e-mail code")
        << sendEmailLoginCodeBody({912, 5555}) << QByteArray(R"({"sms":{"mobile":912,"code":5555}})");
    QTest::newRow("sign in, code only")
        << signInBody({912, 5555}, std::nullopt, std::nullopt)
        << QByteArray(
               R"({"sms":{"mobile":912,"code":5555},"user":null,"email":null,"session":{"fcmToken":null}})");
    // A user given only a password still writes email, passwordHint and profile as null, while the
    // id is left out.
    User withPassword;
    withPassword.password = "pw";
    QTest::newRow("sign in, password step")
        << signInBody({912, 5555}, withPassword, std::nullopt)
        << QByteArray(
               R"({"sms":{"mobile":912,"code":5555},"user":{"email":null,"password":"pw","passwordHint":null,)"
               R"("profile":null},"email":null,"session":{"fcmToken":null}})");
    // The step shows in which of user and email is filled: here user is null and the code sits in
    // email.
    QTest::newRow("sign in, e-mailed code")
        << signInBody({912, 5555}, std::nullopt, EmailLoginCode{777})
        << QByteArray(
               R"({"sms":{"mobile":912,"code":5555},"user":null,"email":{"code":777},"session":{"fcmToken":null}})");
    QTest::newRow("push token") << registerPushTokenBody(QString("tok"))
                                << QByteArray(R"({"session":{"fcmToken":"tok"}})");
    QTest::newRow("no push token") << registerPushTokenBody(std::nullopt)
                                   << QByteArray(R"({"session":{"fcmToken":null}})");
}

void TestAccountWire::requestBodies() {
    QFETCH(Json, body);
    QFETCH(QByteArray, expected);
    QCOMPARE(toJsonBytes(body), expected);
}

void TestAccountWire::signInReplies_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("outcome"); // 0: no user, 1: password step, 2: signed in
    // An empty object, a null data and a data without user share one outcome: an empty optional,
    // not an error.
    QTest::newRow("no data") << QByteArray(R"({})") << 0;
    QTest::newRow("data null") << QByteArray(R"({"data":null})") << 0;
    QTest::newRow("data without user") << QByteArray(R"({"data":{}})") << 0;
    // Id 0 with a hint is a user who still has to enter the password, so the reader must hand it
    // back and not take 0 for absent.
    QTest::newRow("password step") << QByteArray(R"({"data":{"user":{"id":0,"passwordHint":"cat"}}})") << 1;
    QTest::newRow("signed in") << QByteArray(R"({"data":{"user":{"id":12,"mobile":912}}})") << 2;
}

void TestAccountWire::signInReplies() {
    QFETCH(QByteArray, reply);
    QFETCH(int, outcome);
    const auto user = readSignInReply(parseJson(reply));
    QCOMPARE(user.has_value(), outcome != 0);
    if (outcome == 1) {
        QCOMPARE(user->id, 0);
        QCOMPARE(user->passwordHint, QString("cat"));
    }
    if (outcome == 2)
        QCOMPARE(user->id, 12);
}

// present keeps a missing list apart from an empty one; numbers is compared only when present is
// true.
void TestAccountWire::smsNumbers_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("numbers") << QByteArray(R"({"data":{"numbers":["1000","2000"]}})") << true
                             << QStringList{"1000", "2000"};
    QTest::newRow("no numbers") << QByteArray(R"({"data":{}})") << false << QStringList{};
    QTest::newRow("no data") << QByteArray(R"({"message":"ok"})") << false << QStringList{};
}

void TestAccountWire::smsNumbers() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, present);
    QFETCH(QStringList, numbers);
    const auto got = readSmsNumbersReply(parseJson(reply));
    QCOMPARE(got.has_value(), present);
    if (present)
        QCOMPARE(*got, numbers);
}

// reader picks the function that wrongRepliesFail calls. A new name also needs a branch there,
// since unmatched names fall through to the sessions reader.
void TestAccountWire::wrongRepliesFail_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("profile without data") << "user" << QByteArray(R"({})");
    QTest::newRow("profile user a list") << "user" << QByteArray(R"({"data":{"user":[]}})");
    QTest::newRow("profile avatarURL a number")
        << "user"
        << QByteArray(R"({"data":{"user":{"profile":{"firstName":"a","lastName":"b","avatarURL":1}}}})");
    QTest::newRow("e-mail missing") << "email" << QByteArray(R"({"data":{"user":{}}})");
    QTest::newRow("e-mail a number") << "email" << QByteArray(R"({"data":{"user":{"email":5}}})");
    // Sign-in data may be missing, but a text as user or a list as data is an error and must not
    // pass for "no user".
    QTest::newRow("sign-in user a text") << "signIn" << QByteArray(R"({"data":{"user":"x"}})");
    QTest::newRow("sign-in data a list") << "signIn" << QByteArray(R"({"data":[]})");
    // A missing numbers key is accepted (see smsNumbers_data); a list with a number in it, or an
    // object in place of the list, is not.
    QTest::newRow("numbers not texts") << "sms" << QByteArray(R"({"data":{"numbers":[1]}})");
    QTest::newRow("numbers an object") << "sms" << QByteArray(R"({"data":{"numbers":{}}})");
    // Unlike numbers, the sessions key is required.
    QTest::newRow("sessions missing") << "sessions" << QByteArray(R"({"data":{}})");
    QTest::newRow("session element a text") << "sessions" << QByteArray(R"({"data":{"sessions":["x"]}})");
}

void TestAccountWire::wrongRepliesFail() {
    QFETCH(QString, reader);
    QFETCH(QByteArray, reply);
    // Parsed outside the checks: the bodies are valid JSON, so the ParseError has to come from the
    // reader and not from parseJson.
    const Json body = parseJson(reply);
    if (reader == "user")
        QVERIFY_THROWS_EXCEPTION(ParseError, readUserReply(body));
    else if (reader == "email")
        QVERIFY_THROWS_EXCEPTION(ParseError, readUserEmailReply(body));
    else if (reader == "signIn")
        QVERIFY_THROWS_EXCEPTION(ParseError, readSignInReply(body));
    else if (reader == "sms")
        QVERIFY_THROWS_EXCEPTION(ParseError, readSmsNumbersReply(body));
    else
        QVERIFY_THROWS_EXCEPTION(ParseError, readSessionsReply(body));
}

// The current session leads whatever its login time, and the rest follow by login, latest first: c
// (50, current), then b (300), d (200), a (100). lastActivity is 0 throughout, so it cannot decide
// the order.
void TestAccountWire::sessionsReply() {
    const auto list = readSessionsReply(parseJson(R"({"data":{"sessions":[
        {"id":"a","ip":"","platform":"","appVersion":"","login":100,"lastActivity":0},
        {"id":"b","ip":"","platform":"","appVersion":"","login":300,"lastActivity":0},
        {"id":"c","ip":"","platform":"","appVersion":"","login":50,"lastActivity":0,"current":true},
        {"id":"d","ip":"","platform":"","appVersion":"","login":200,"lastActivity":0}]}})"));
    QStringList ids;
    for (const auto& s : list)
        ids << s.id;
    QCOMPARE(ids, (QStringList{"c", "b", "d", "a"}));
    // The address arrives masked and is handed on unchanged.
    QCOMPARE(readUserEmailReply(parseJson(R"({"data":{"user":{"email":"a***@x.com"}}})")),
             QString("a***@x.com"));
}

PELVORA_GUILESS_TEST(TestAccountWire)
#include "tst_account_wire.moc"

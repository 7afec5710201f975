/*
 * Runs the account APIs and their use cases against a scripted server and checks both what is sent
 * and what the reply turns into. A test scripts its replies by method and path, runs the call to
 * its end with runTask, then looks at the result and the recorded requests. Each test function,
 * and each data row, builds its own Fixture, so request counts and stored tokens do not carry
 * over. Failures are part of the contract too: offline, refused and malformed replies each have an
 * expected outcome.
 */
#include "api/account/auth_api.h"
#include "api/account/auth_use_cases.h"
#include "api/account/session_api.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_api.h"
#include "api/account/user_use_cases.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

#include <memory>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString kToken = makeJwt(R"({"jti":"abcdefghijk42","secret":"OLD"})");
// Differs from kToken only in its secret, so a test can tell whether the stored token was really
// replaced.
const QString kFreshToken = makeJwt(R"({"jti":"abcdefghijk42","secret":"NEW"})");

// Chosen so that wrong orders show. The expected order is c, b, a: c is the current session though
// its login is the oldest, and b (300) logged in after a (100). Sorting by login alone would put c
// last, and by lastActivity a would come before b.
const QByteArray kSessions = R"({"data":{"sessions":[
    {"id":"a","ip":"1.1.1.1","platform":"android","appVersion":"2.0","login":100,"lastActivity":400},
    {"id":"b","ip":"","platform":"","appVersion":"","login":300,"lastActivity":0},
    {"id":"c","ip":"","platform":"","appVersion":"","login":50,"lastActivity":0,"current":true}]}})";

struct Fixture : ApiFixture {
    Fixture() : ApiFixture(2000) {
        tokens->stored = SecureSessionStore::obfuscate(kToken);
        // The prefix is part of the base address, which is why the expected paths start with /v1.
        const ApiUrls urls(server.url("/v1"));
        users = std::make_shared<UserApi>(client, urls);
        auth = std::make_shared<AuthApi>(client, urls);
        sessions = std::make_shared<SessionApi>(client, urls);
    }

    RecordedRequest only() const {
        const auto all = server.requests();
        // Throws because the function returns a value, and a QCOMPARE, which leaves with a bare
        // return, would not compile here. No request at all fails just as two do.
        if (all.size() != 1)
            throw std::runtime_error("expected one request");
        return all.front();
    }

    std::shared_ptr<UserApi> users;
    std::shared_ptr<AuthApi> auth;
    std::shared_ptr<SessionApi> sessions;
};

} // namespace

// Qt Test runs the private slots and feeds requests and signInOutcomes from the _data slots of the
// same name. The class is declared in a .cpp file, so its moc output is included at the end.
class TestAccountApi : public QObject {
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void signInOutcomes_data();
    void signInOutcomes();
    void profileAndRecoveryReplies();
    void sessionsSortedAndStale();
    void signOutWithoutConnectionGoesOn();
    void serverErrorsPropagate();
};

// The call column selects the branch in requests(). Method and path are used twice, to script the
// reply and to check what was sent. Bodies are compared byte for byte, so key order counts and a
// null has to be written out.
void TestAccountApi::requests_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body"); // "-": none
    QTest::newRow("updateProfile") << "updateProfile" << QByteArray("PUT") << QByteArray("/v1/user/profile")
                                   << QByteArray(R"({"profile":{"firstName":"a","lastName":"b"}})");
    // Only the invite setting is given; the other two are sent as null and not left out.
    QTest::newRow("updateUserSettings")
        << "updateUserSettings" << QByteArray("PUT") << QByteArray("/v1/user/settings")
        << QByteArray(R"({"settings":{"sms":null,"email":null,"invite":true}})");
    QTest::newRow("checkPassword") << "checkPassword" << QByteArray("POST") << QByteArray("/v1/user/password")
                                   << QByteArray(R"({"user":{"password":"pw"}})");
    // A missing new password is sent as null, and so is the missing hint.
    QTest::newRow("changePassword removes")
        << "changePassword" << QByteArray("PUT") << QByteArray("/v1/user/password")
        << QByteArray(R"({"user":{"oldPassword":"old","newPassword":null,"passwordHint":null}})");
    // Codes travel as JSON numbers, without quotes.
    QTest::newRow("removePasswordWithCode")
        << "removePasswordWithCode" << QByteArray("DELETE") << QByteArray("/v1/user/password")
        << QByteArray(R"({"email":{"code":1234}})");
    QTest::newRow("addRecoveryEmail")
        << "addRecoveryEmail" << QByteArray("POST") << QByteArray("/v1/user/email")
        << QByteArray(R"({"user":{"password":null},"email":{"email":"a@b.c"}})");
    QTest::newRow("confirmRecoveryEmail")
        << "confirmRecoveryEmail" << QByteArray("PUT") << QByteArray("/v1/user/email")
        << QByteArray(R"({"user":{"password":"pw"},"email":{"code":99}})");
    QTest::newRow("removeRecoveryEmail")
        << "removeRecoveryEmail" << QByteArray("DELETE") << QByteArray("/v1/user/email")
        << QByteArray(R"({"user":{"password":"pw"}})");
    // The id is a/b?. Its slash and question mark must be escaped, or the id would split into two
    // path segments and start a query.
    QTest::newRow("deleteSession encodes the id")
        << "deleteSession" << QByteArray("DELETE") << QByteArray("/v1/user/session/a%2Fb%3F")
        << QByteArray("-");
    // The same method as deleteSession, but with no id in the path.
    QTest::newRow("signOutSession") << "signOutSession" << QByteArray("DELETE")
                                    << QByteArray("/v1/user/session") << QByteArray("-");
    // An absent push token still sends the key, with null as its value.
    QTest::newRow("registerPushToken")
        << "registerPushToken" << QByteArray("PUT") << QByteArray("/v1/user/session")
        << QByteArray(R"({"session":{"fcmToken":null}})");
}

void TestAccountApi::requests() {
    QFETCH(QString, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    // A new server for each row, so that only() counts just this row's request.
    Fixture f;
    // Scripted before the call, under the row's own method and path. The reply is the same for
    // every row, as only the request is under test.
    f.server.reply(method, path, ScriptedReply::json(200, R"({"message":"ok"})"));
    if (call == "updateProfile")
        runTask(f.users->updateProfile(UserProfile{.firstName = "a", .lastName = "b"}));
    else if (call == "updateUserSettings")
        runTask(SetInviteSettingUseCase(f.users)(true));
    else if (call == "checkPassword")
        runTask(f.users->checkPassword("pw"));
    else if (call == "changePassword")
        runTask(ChangePasswordUseCase(f.users)(QString("old"), std::nullopt, std::nullopt));
    else if (call == "removePasswordWithCode")
        runTask(f.users->removePasswordWithCode(1234));
    else if (call == "addRecoveryEmail")
        runTask(f.users->addRecoveryEmail("a@b.c", std::nullopt));
    else if (call == "confirmRecoveryEmail")
        runTask(f.users->confirmRecoveryEmail(QString("pw"), 99));
    else if (call == "removeRecoveryEmail")
        runTask(f.users->removeRecoveryEmail(QString("pw")));
    else if (call == "deleteSession")
        runTask(EndUserSessionUseCase(f.sessions)("a/b?"));
    else if (call == "signOutSession")
        runTask(f.sessions->signOutSession());
    else if (call == "registerPushToken")
        runTask(f.sessions->registerPushToken(std::nullopt));
    else
        QFAIL("unknown call");
    // Reached only when a branch ran, because a row naming an unknown call has already failed and
    // returned.
    const RecordedRequest sent = f.only();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.path, path);
    // The "-" marker stands for a request that must have no body.
    QCOMPARE(sent.body, body == "-" ? QByteArray() : body);
    QCOMPARE(sent.header("Authorization"), std::optional<QByteArray>("Bearer " + kToken.toUtf8()));
}

// The three replies differ in their user: one with a real id, one with id 0 and a password hint,
// and none at all. The outcome number tells signInOutcomes which checks apply.
void TestAccountApi::signInOutcomes_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("outcome"); // 0: registration step, 1: password step, 2: signed in
    QTest::newRow("signed in") << QByteArray(R"({"data":{"user":{"id":12,"mobile":9121234567}}})") << 2;
    QTest::newRow("password step") << QByteArray(R"({"data":{"user":{"id":0,"passwordHint":"گربه"}}})") << 1;
    QTest::newRow("registration step") << QByteArray(R"({"data":{}})") << 0;
}

void TestAccountApi::signInOutcomes() {
    QFETCH(QByteArray, reply);
    QFETCH(int, outcome);
    Fixture f;
    ScriptedReply scripted = ScriptedReply::json(200, reply);
    // Only a completed sign-in brings a token, in the jwt response header and not in the body.
    if (outcome == 2)
        scripted.headers.append({"jwt", kFreshToken.toUtf8()});
    f.server.reply("POST", "/v1/auth/login", scripted);

    LoginUseCase login(f.auth, nullptr);
    const auto user = runTask(login({9121234567, 4321}));
    // Only the registration step gives no user; the password step gives one whose id is 0.
    QCOMPARE(user.has_value(), outcome != 0);
    if (outcome == 1) {
        QCOMPARE(user->id, 0);
        QCOMPARE(user->passwordHint, QString::fromUtf8("گربه"));
    }
    if (outcome == 2) {
        QCOMPARE(user->id, 12);
        // The fixture began with kToken, so this fails if the login left the old token in place.
        QCOMPARE(runTask(f.session->readJwt()), std::optional<QString>(kFreshToken));
    }
    const RecordedRequest sent = f.only();
    // The same in all three rows, since the outcome depends on the reply alone. The ways of
    // signing in that were not used are sent as null.
    QCOMPARE(sent.body, QByteArray(R"({"sms":{"mobile":9121234567,"code":4321},"user":null,"email":null,)"
                                   R"("session":{"fcmToken":null}})"));
}

// Scripts five replies up front, each with its own method and path, then makes the calls one after
// another. The checks on the recorded requests go by index, so adding or moving a call shifts
// them.
void TestAccountApi::profileAndRecoveryReplies() {
    Fixture f;
    f.server.reply("GET", "/v1/user/profile",
                   ScriptedReply::json(200,
                                       R"({"data":{"user":{"id":3,"mobile":912,"password":"x",)"
                                       R"("profile":{"firstName":"a","lastName":"b","avatarURL":null}}}})"));
    f.server.reply("PATCH", "/v1/user/password",
                   ScriptedReply::json(200, R"({"data":{"user":{"email":"a***@b.c"}}})"));
    f.server.reply("POST", "/v1/auth/sms",
                   ScriptedReply::json(200, R"({"data":{"numbers":["3000","4000"]}})"));
    f.server.reply("POST", "/v1/auth/email",
                   ScriptedReply::json(200, R"({"data":{"user":{"email":"m***@x.ir"}}})"));
    f.server.reply("GET", "/v1/user/settings", ScriptedReply::json(200, R"({"data":{"user":{"id":3}}})"));

    const User profile = runTask(FetchProfileUseCase(f.users)());
    QCOMPARE(profile.profile->firstName, QString("a"));
    // The reply carries a password, but the user that comes out only says that there is one:
    // hasPassword is true and password stays empty.
    QVERIFY(profile.hasPassword);
    QVERIFY(!profile.password);
    // The settings reply has a user without settings, which must read as not allowed.
    QVERIFY(!inviteAllowed(runTask(GetUserSettingsUseCase(f.users)())));
    QCOMPARE(runTask(SendPasswordRecoveryCodeUseCase(f.users)()), QString("a***@b.c"));
    QCOMPARE(runTask(SendSmsLoginCodeUseCase(f.auth)(9121234567)),
             std::optional<QStringList>({"3000", "4000"}));
    QCOMPARE(runTask(SendEmailLoginCodeUseCase(f.auth)({912, 11})), QString("m***@x.ir"));

    const auto sent = f.server.requests();
    QCOMPARE(sent.size(), 5u);
    // Indexes 0 and 1 are the profile and settings fetches; 2 is the password recovery request,
    // sent without a body.
    QCOMPARE(sent[2].method, QByteArray("PATCH"));
    QVERIFY(sent[2].body.isEmpty());
    // No code exists yet when an SMS is asked for, so it is null; the e-mail request below carries
    // 11.
    QCOMPARE(sent[3].body, QByteArray(R"({"sms":{"mobile":9121234567,"code":null}})"));
    QCOMPARE(sent[4].body, QByteArray(R"({"sms":{"mobile":912,"code":11}})"));
}

void TestAccountApi::sessionsSortedAndStale() {
    Fixture f;
    f.server.reply("GET", "/v1/user/session", ScriptedReply::json(200, kSessions));
    // Reduces a list to its ids, so that a failed comparison prints the order.
    auto ids = [](const QList<UserSession>& list) {
        QStringList out;
        for (const auto& s : list)
            out << s.id;
        return out;
    };
    // This online fetch has to come first: its reply is what the offline half below gets back from
    // the cache.
    QCOMPARE(ids(runTask(GetUserSessionsUseCase(f.sessions)())), (QStringList{"c", "b", "a"}));

    // Offline: the cached reply comes back, sorted, inside a plain ApiException.
    f.connectivity->setConnected(false);
    try {
        runTask(f.sessions->fetchSessions());
        // Returning normally would be wrong here, even with the cached list, since the caller must
        // learn that the data is stale.
        QFAIL("expected a failure");
    } catch (const ApiException& e) {
        // The pointer form of any_cast gives null for another type instead of throwing, so the
        // check below can report it.
        const auto* stale = std::any_cast<QList<UserSession>>(&e.cached);
        QVERIFY(stale);
        QCOMPARE(ids(*stale), (QStringList{"c", "b", "a"}));
    }
}

// Ending the session must succeed offline: an exception out of runTask would fail the test, and
// the count shows that nothing reached the server.
void TestAccountApi::signOutWithoutConnectionGoesOn() {
    Fixture f;
    f.connectivity->setConnected(false);
    runTask(SignOutSessionUseCase(f.sessions)());
    QCOMPARE(f.server.requestCount(), 0);
}

// Covers two kinds of failure: a refusal by the server arrives as an ApiException with its status,
// and an accepted reply that does not fit the model as a ParseError.
void TestAccountApi::serverErrorsPropagate() {
    Fixture f;
    f.server.reply("POST", "/v1/user/password",
                   ScriptedReply::json(400, R"({"message":"رمز عبور نادرست است"})"));
    try {
        runTask(CheckPasswordUseCase(f.users)("wrong"));
        QFAIL("expected a failure");
    } catch (const ApiException& e) {
        QCOMPARE(e.statusCode, 400);
    }
    // The status is 200, so the error can only come from the body, where firstName is a number
    // instead of text.
    f.server.reply("GET", "/v1/user/profile",
                   ScriptedReply::json(200, R"({"data":{"user":{"profile":{"firstName":1}}}})"));
    QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.users->fetchProfile()));
}

PELVORA_GUILESS_TEST(TestAccountApi)
#include "tst_account_api.moc"

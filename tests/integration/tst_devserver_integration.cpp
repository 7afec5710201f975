// The client's use cases against the development server, started as a child process: every account,
// session, fund, fund account and bank call over real HTTP.
#include "api/account/auth_use_cases.h"
#include "api/account/session_api.h"
#include "api/account/session_use_cases.h"
#include "api/account/sync_push_token_use_case.h"
#include "api/account/user_api.h"
#include "api/account/user_use_cases.h"
#include "api/funds/bank_api.h"
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_account_use_cases.h"
#include "api/funds/fund_use_cases.h"
#include "core/platform/push_messaging.h"
#include "model/funds/fund_preferences.h"
#include "support/servers/dev_server_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// One installation of the client: its own token store, preferences and cache, and the APIs over them.
struct Device : DevServerDevice {
    // All the APIs made here share the client, cache and preferences of the base, so two Device
    // objects act as two separate installations while the calls of one Device see the same stored
    // token.
    explicit Device(const DevServerFixture& server) : DevServerDevice(server, 10000) {
        user = std::make_shared<UserApi>(client, ApiUrls(apiBase));
        sessions = std::make_shared<SessionApi>(client, ApiUrls(apiBase));
        accounts = std::make_shared<FundAccountApi>(client, cache, prefs);
        banks = std::make_shared<BankApi>(client, prefs, reporter);
    }

    bool hasToken() { return runTask(session->hasStoredJwt()); }
    // Taken from the stored token through the session, so a test can compare it with the id in the
    // server's reply.
    std::optional<qint64> userId() { return runTask(currentUserId(*session)); }
    // The fund claims of the stored token.
    FundClaims claims() {
        const std::optional<QString> token = runTask(session->readJwt());
        if (!token)
            return {};
        // A missing token and a token whose claims can't be read both give an empty list. A test
        // that expects no claims should therefore also check hasToken().
        return fundClaimsOfToken(*token).value_or(FundClaims{});
    }
    bool claimsFund(qint64 fundId) {
        // The list is kept in a local because cbegin() and cend() must belong to the same object;
        // two calls of claims() would give iterators into two different lists. The token is read
        // again on each call, so a claim added or removed by a fund call shows at once.
        const FundClaims list = claims();
        return std::any_of(list.cbegin(), list.cend(),
                           [&](const TokenFundClaim& c) { return c.fundId == fundId; });
    }

    std::shared_ptr<UserApi> user;
    std::shared_ptr<SessionApi> sessions;
    std::shared_ptr<FundAccountApi> accounts;
    std::shared_ptr<BankApi> banks;
};

} // namespace

// The slots run in the order they are declared, against one server process that keeps its data
// between them. A slot that changes the demo user, the demo member or the seeded fund therefore
// has to put back what later slots count on, such as a member without a password and a seeded fund
// with three accounts. Because the class has Q_OBJECT and lives in a .cpp file, its moc output is
// included at the end.
class TestDevServerIntegration : public QObject {
    Q_OBJECT

private:
    // Started in initTestCase and stopped in cleanupTestCase; its log, read after the stop, is the
    // source for the route coverage check.
    DevServerFixture server_;
    std::unique_ptr<Device> demo_; // signed in as the demo user for the whole run
    // Filled by init() before each slot and read in cleanupTestCase to decide whether the coverage
    // check makes sense.
    TestFunctionsRun ran_;

    // Gives a further installation against the same server. Tests make several when one account
    // has to be seen from more than one device, or when the demo user's own session must stay
    // untouched.
    std::unique_ptr<Device> device() { return std::make_unique<Device>(server_); }

    // The id of the server's seeded fund, which the demo user manages; 0 when the demo is not in it.
    qint64 seededFundId() {
        const QList<std::shared_ptr<MyFund>> funds = runTask(FetchMyFundsUseCase(demo_->funds)());
        const auto seeded = std::find_if(funds.cbegin(), funds.cend(),
                                         [](const auto& f) { return f->name == demo::kFundName; });
        return seeded == funds.cend() ? 0 : (*seeded)->id;
    }

    // Whether every test slot ran: none was picked out on the command line.
private slots:
    // Qt Test calls this once before the first slot, and a failure here keeps the slots from
    // running. The server has to be up before the first device is made and signed in.
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));

        demo_ = device();
        const std::optional<User> user = demo_->signIn(demo::kManagerMobile);
        QVERIFY(user);
        // An id above 0 is what tells a real sign-in from the password step, which also returns a
        // User but with id 0.
        QVERIFY(user->id > 0);
        QVERIFY(demo_->hasToken());
        QCOMPARE(demo_->userId(), std::optional<qint64>(user->id));
    }

    // Qt Test calls this before every slot.
    void init() { ran_.markCurrent(); }

    void cleanupTestCase() {
        // The demo client goes first, so that it no longer uses the server when the process is
        // told to stop.
        demo_.reset();
        // The log is taken from the finished process, so the checks below cover the whole run.
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        const QString log = QString::fromUtf8(exit.log);
        // The scheme word of an Authorization header in the log would mean that a request's token
        // had been written out with it.
        QVERIFY(!log.contains("Bearer"));
        // With a single slot picked on the command line most routes are never called, and the
        // coverage check would fail for that reason alone. The checks on the exit and on the log
        // above still apply to such a run.
        if (!ran_.all(*this)) {
            qInfo("Some test functions did not run: the route coverage is not checked.");
            return;
        }
        // Every call of the account, session, fund, fund account and bank routes succeeded at least once.
        const QStringList calls = {"POST /v1/auth/sms",
                                   "POST /v1/auth/email",
                                   "POST /v1/auth/login",
                                   "GET /v1/user/profile",
                                   "PUT /v1/user/profile",
                                   "GET /v1/user/settings",
                                   "PUT /v1/user/settings",
                                   "POST /v1/user/password",
                                   "PUT /v1/user/password",
                                   "PATCH /v1/user/password",
                                   "DELETE /v1/user/password",
                                   "POST /v1/user/email",
                                   "PUT /v1/user/email",
                                   "DELETE /v1/user/email",
                                   "GET /v1/user/session",
                                   "DELETE /v1/user/session/[^ ]+",
                                   "DELETE /v1/user/session",
                                   "PUT /v1/user/session",
                                   "GET /v1/fund",
                                   "POST /v1/fund",
                                   "GET /v1/fund/\\d+",
                                   "PUT /v1/fund/\\d+",
                                   "DELETE /v1/fund/\\d+",
                                   "GET /v1/fund/identifier/[^ ]+",
                                   "PUT /v1/fund/\\d+/variables",
                                   "POST /v1/fund/logo",
                                   "POST /v1/fund/\\d+/logo",
                                   "DELETE /v1/fund/\\d+/logo",
                                   "PUT /upload/…",
                                   "GET /v1/fund/\\d+/account",
                                   "POST /v1/fund/\\d+/account",
                                   "GET /v1/fund/\\d+/account/\\d+",
                                   "PUT /v1/fund/\\d+/account/\\d+",
                                   "DELETE /v1/fund/\\d+/account/\\d+",
                                   "GET /v1/fund/\\d+/account/statistics",
                                   "GET /v1/bank"};
        // Holds the entries without a successful answer, so the failure message names exactly the
        // calls to look at.
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // --- sign-in ---

    void smsCodeAndNumbers() {
        auto d = device();
        const std::optional<QStringList> numbers =
            runTask(SendSmsLoginCodeUseCase(d->auth)(demo::kManagerMobile));
        QVERIFY(numbers);
        QVERIFY(!numbers->isEmpty());
    }

    void signInOutcomes() {
        // A number without an account: the registration step, no token.
        auto fresh = device();
        // An unknown number gives an empty optional. This differs from the password step, where
        // the optional holds a User with id 0.
        QVERIFY(!fresh->signIn(989350000011));
        QVERIFY(!fresh->hasToken());

        // The same number with a name: registered and signed in.
        User registration;
        // Only the profile is filled in; its presence is what turns the same sign-in call into a
        // registration.
        registration.profile = UserProfile{QStringLiteral("سارا"), QStringLiteral("رضایی")};
        const std::optional<User> registered = fresh->signIn(989350000011, registration);
        QVERIFY(registered);
        QVERIFY(registered->id > 0);
        QCOMPARE(registered->profile->firstName, QStringLiteral("سارا"));
        QVERIFY(fresh->hasToken());
        QCOMPARE(fresh->userId(), std::optional<qint64>(registered->id));
        // A user who has just registered belongs to no fund yet, so the token carries no fund
        // claims.
        QVERIFY(fresh->claims().isEmpty());

        // A wrong code: 422, no token.
        auto wrong = device();
        // The use case is run directly instead of through signIn(), because failureStatus needs
        // the failing task to read its HTTP status. 11111 serves as the wrong code throughout
        // these tests, and 24680 as the accepted one.
        QCOMPARE(failureStatus(LoginUseCase(wrong->auth, nullptr)(SmsLoginCode{demo::kMemberMobile, 11111})),
                 422);
        QVERIFY(!wrong->hasToken());
    }

    // The password step: a user with a password is asked for it, then signs in with it or an e-mailed code.
    void passwordStepOfSignIn() {
        // This device stays signed in during the whole test, so it can set the password and later
        // remove it while the other devices try to sign in.
        auto owner = device();
        QVERIFY(owner->signIn(demo::kMemberMobile));
        // The address has to be added and then confirmed before a password can be set;
        // passwordCalls shows the 422 that comes without it. The empty optional stands for the
        // current password, which the user does not have yet.
        runTask(AddRecoveryEmailUseCase(owner->user)(QStringLiteral("maryam@example.com"), std::nullopt));
        runTask(ConfirmRecoveryEmailUseCase(owner->user)(std::nullopt, 24680));
        // The arguments are the current password, the new one and the hint. An empty current
        // password sets the first one, and an empty new password removes it, as done further down.
        runTask(ChangePasswordUseCase(owner->user)(std::nullopt, QStringLiteral("secret-1"),
                                                   QStringLiteral("the first one")));

        auto other = device();
        const std::optional<User> asked = other->signIn(demo::kMemberMobile);
        QVERIFY(asked);
        // The returned User only carries the question: id 0 says that nobody is signed in yet, and
        // the hint is there to be shown. Checking the optional alone would take this for a
        // success.
        QCOMPARE(asked->id, 0);
        QCOMPARE(asked->passwordHint, std::optional<QString>(QStringLiteral("the first one")));
        QVERIFY(!other->hasToken());

        User wrongPassword;
        wrongPassword.password = QStringLiteral("not it");
        // The code is right here, so the 422 can only come from the password.
        QCOMPARE(failureStatus(LoginUseCase(other->auth, nullptr)(SmsLoginCode{demo::kMemberMobile, 24680},
                                                                  wrongPassword)),
                 422);

        User withPassword;
        withPassword.password = QStringLiteral("secret-1");
        const std::optional<User> signedIn = other->signIn(demo::kMemberMobile, withPassword);
        QVERIFY(signedIn);
        QVERIFY(signedIn->id > 0);
        QVERIFY(signedIn->hasPassword);
        QVERIFY(other->hasToken());

        // The password removed with the old one: sign-in needs only the code again.
        runTask(ChangePasswordUseCase(owner->user)(QStringLiteral("secret-1"), std::nullopt, std::nullopt));
        // The id is checked because a password left in place would still return a User, with id 0.
        // Later slots sign in as this member with the code alone, so they depend on the removal
        // just above.
        auto third = device();
        const std::optional<User> plain = third->signIn(demo::kMemberMobile);
        QVERIFY(plain && plain->id > 0);
    }

    void forgottenPasswordByEmail() {
        // No recovery address is added first, so this works only because the demo user already has
        // one; without it the server answers 422.
        runTask(ChangePasswordUseCase(demo_->user)(std::nullopt, QStringLiteral("pw-demo"), std::nullopt));
        auto d = device();
        // The reply is the address in masked form, which is why the test looks for the asterisks
        // and not for a full address.
        const QString shown =
            runTask(SendEmailLoginCodeUseCase(d->auth)(SmsLoginCode{demo::kManagerMobile, 24680}));
        QVERIFY(shown.contains("***"));
        // No User is passed, so no password goes along; the third argument is the e-mailed code
        // that takes its place.
        const std::optional<User> signedIn = d->signIn(demo::kManagerMobile, std::nullopt, 24680);
        QVERIFY(signedIn && signedIn->id > 0);
        QVERIFY(d->hasToken());
        // Returns the shared demo user to having no password, the state in which initTestCase
        // signed in.
        runTask(ChangePasswordUseCase(demo_->user)(QStringLiteral("pw-demo"), std::nullopt, std::nullopt));
    }

    // --- the user's account ---

    void profileReadAndUpdate() {
        const User before = runTask(FetchProfileUseCase(demo_->user)());
        QCOMPARE(before.mobile, demo::kManagerMobile);
        QVERIFY(before.profile);
        QCOMPARE(before.profile->firstName, QStringLiteral("علی"));

        // Every field travels both ways.
        UserProfile profile = *before.profile;
        profile.lastName = QStringLiteral("محمدی‌نیا");
        profile.personal.gender = QStringLiteral("مرد");
        profile.personal.fatherName = QStringLiteral("حسن");
        profile.personal.nationalNumber = QStringLiteral("0012345678");
        profile.personal.birthDate = JalaliDate(1365, 6, 15);
        profile.personal.landline = QStringLiteral("02188776655");
        profile.personal.address = QStringLiteral("تهران، میدان انقلاب");
        profile.personal.postalCode = QStringLiteral("1234567890");
        profile.personal.bankID = 2;
        profile.personal.bankAccountNumber = QStringLiteral("9876543210");
        profile.personal.bankCardNumber = QStringLiteral("6104337712345678");
        profile.personal.bankSheba = QStringLiteral("IR540120000000009876543210");
        runTask(UpdateProfileUseCase(demo_->user)(profile));
        const User after = runTask(FetchProfileUseCase(demo_->user)());
        QVERIFY(after.profile);
        // Comparing the JSON covers every field the writer puts out in one step, but a field that
        // toJson leaves out would not be noticed.
        QCOMPARE(toJson(*after.profile), toJson(profile));

        // Optional fields left out are cleared.
        const UserProfile plain{QStringLiteral("علی"), QStringLiteral("محمدی")};
        // An update replaces the whole profile and does not merge into it, so a caller has to send
        // every field it wants to keep. This call also removes the test values from the demo user.
        runTask(UpdateProfileUseCase(demo_->user)(plain));
        QCOMPARE(toJson(*runTask(FetchProfileUseCase(demo_->user)()).profile), toJson(plain));
    }

    void inviteSetting() {
        const User before = runTask(GetUserSettingsUseCase(demo_->user)());
        // The test flips whatever value it finds and flips it back, so it depends on no particular
        // start value and leaves the demo user as it was.
        const bool was = inviteAllowed(before);
        runTask(SetInviteSettingUseCase(demo_->user)(!was));
        QCOMPARE(inviteAllowed(runTask(GetUserSettingsUseCase(demo_->user)())), !was);
        runTask(SetInviteSettingUseCase(demo_->user)(was));
        QCOMPARE(inviteAllowed(runTask(GetUserSettingsUseCase(demo_->user)())), was);
    }

    void passwordCalls() {
        auto d = device();
        // The number is used by this slot alone, so its password and address changes can't disturb
        // another test. The User is filled by position, with the profile seventh of eight, so a
        // change to the order of its fields has to be followed here.
        QVERIFY(d->signIn(
            989350000021,
            User{0, 0, {}, false, {}, {}, UserProfile{QStringLiteral("رضا"), QStringLiteral("کریمی")}, {}}));
        // A password needs a recovery address first.
        QCOMPARE(failureStatus(
                     ChangePasswordUseCase(d->user)(std::nullopt, QStringLiteral("one-1"), std::nullopt)),
                 422);
        runTask(AddRecoveryEmailUseCase(d->user)(QStringLiteral("reza@example.com"), std::nullopt));
        QCOMPARE(failureStatus(ConfirmRecoveryEmailUseCase(d->user)(std::nullopt, 11111)), 422);
        // The failed attempt with 11111 does not use up the pending address: the right code still
        // confirms it afterwards.
        runTask(ConfirmRecoveryEmailUseCase(d->user)(std::nullopt, 24680));
        QCOMPARE(runTask(FetchProfileUseCase(d->user)()).email,
                 std::optional<QString>(QStringLiteral("reza@example.com")));

        // Set, check, change.
        runTask(
            ChangePasswordUseCase(d->user)(std::nullopt, QStringLiteral("one-1"), QStringLiteral("hint")));
        runTask(CheckPasswordUseCase(d->user)(QStringLiteral("one-1")));
        // The wrong password is refused with 422 and not 401, so the device stays signed in and
        // the next calls go through.
        QCOMPARE(failureStatus(CheckPasswordUseCase(d->user)(QStringLiteral("wrong"))), 422);
        runTask(
            ChangePasswordUseCase(d->user)(QStringLiteral("one-1"), QStringLiteral("two-2"), std::nullopt));
        runTask(CheckPasswordUseCase(d->user)(QStringLiteral("two-2")));
        const User settings = runTask(GetUserSettingsUseCase(d->user)());
        QVERIFY(settings.hasPassword);
        QVERIFY(settings.email);

        // Forgotten: removed by an e-mailed code.
        const QString shown = runTask(SendPasswordRecoveryCodeUseCase(d->user)());
        QVERIFY(shown.contains("***"));
        QCOMPARE(failureStatus(RemovePasswordWithCodeUseCase(d->user)(11111)), 422);
        // As with the address, one wrong code before this does not spoil the right one.
        runTask(RemovePasswordWithCodeUseCase(d->user)(24680));
        QVERIFY(!runTask(GetUserSettingsUseCase(d->user)()).hasPassword);

        // Removing the address under the password removes the password too.
        runTask(ChangePasswordUseCase(d->user)(std::nullopt, QStringLiteral("three-3"), std::nullopt));
        // A refused removal must leave both address and password in place, since the next call
        // succeeds with the same password.
        QCOMPARE(failureStatus(RemoveRecoveryEmailUseCase(d->user)(QStringLiteral("wrong"))), 422);
        runTask(RemoveRecoveryEmailUseCase(d->user)(QStringLiteral("three-3")));
        const User after = runTask(GetUserSettingsUseCase(d->user)());
        QVERIFY(!after.hasPassword);
        QCOMPARE(after.email, std::optional<QString>());
    }

    // --- sessions ---

    void sessions() {
        // Both devices sign in to the same account, which gives it two separate sessions.
        auto a = device();
        auto b = device();
        QVERIFY(a->signIn(demo::kMemberMobile));
        QVERIFY(b->signIn(demo::kMemberMobile));

        QList<UserSession> listed = runTask(GetUserSessionsUseCase(a->sessions)());
        // At least two and not exactly two, because sessions of this member from earlier slots may
        // still be on the server.
        QVERIFY(listed.size() >= 2);
        // The asking device's own session comes first and is the only one marked current. The id
        // taken from that first entry below relies on this order.
        QVERIFY(listed.first().current);
        for (qsizetype i = 1; i < listed.size(); ++i)
            QVERIFY(!listed[i].current);

        // b ends a's session; a's next call fails with 401 and signs a out locally.
        const QString ofA = listed.first().id;
        runTask(EndUserSessionUseCase(b->sessions)(ofA));
        const QList<UserSession> afterEnd = runTask(GetUserSessionsUseCase(b->sessions)());
        for (const UserSession& s : afterEnd)
            QVERIFY(s.id != ofA);
        // a's next call is refused and signs a out on the device.
        QCOMPARE(failureStatus(GetUserSessionsUseCase(a->sessions)()), 401);
        QVERIFY(!a->hasToken());

        // Without a push service the use case registers null; the call itself is checked too.
        runTask(SyncPushTokenUseCase(b->sessions, nullptr)());
        runTask(b->sessions->registerPushToken(std::nullopt));
        runTask(b->sessions->registerPushToken(QStringLiteral("push-token-1")));
        runTask(SignOutSessionUseCase(b->sessions)());
        QCOMPARE(failureStatus(GetUserSessionsUseCase(b->sessions)()), 401);
    }

    // --- funds ---

    void myFundsAndDefaultFund() {
        const QList<std::shared_ptr<MyFund>> funds = runTask(FetchMyFundsUseCase(demo_->funds)());
        QVERIFY(!funds.isEmpty());
        const auto seeded = std::find_if(funds.cbegin(), funds.cend(),
                                         [](const auto& f) { return f->name == demo::kFundName; });
        QVERIFY(seeded != funds.cend());
        const qint64 seededId = (*seeded)->id;
        QVERIFY((*seeded)->member.fundID == seededId);
        QVERIFY((*seeded)->member.permissions.all);
        // The levels of the single areas are filled in too when all is set, so code that looks
        // only at loans gets the right answer.
        QCOMPARE((*seeded)->member.permissions.loans, AccessLevel::readWrite);
        QVERIFY(demo_->claimsFund(seededId));

        // A stale stored name is brought in step by the list; a fund the user is not in is dropped.
        runTask(SetDefaultFundUseCase(demo_->funds)(DefaultFund{seededId, QStringLiteral("old name")}));
        // The fetch is what brings the stored default in step: its id is found in the list, so
        // {seededId, "old name"} becomes {seededId, demo::kFundName}.
        runTask(FetchMyFundsUseCase(demo_->funds)());
        QCOMPARE(GetDefaultFundUseCase(demo_->funds)(),
                 std::optional(DefaultFund{seededId, demo::kFundName}));
        runTask(SetDefaultFundUseCase(demo_->funds)(DefaultFund{987654, QStringLiteral("gone")}));
        // The id 987654 is in no list entry, so this fetch clears the stored default altogether.
        runTask(FetchMyFundsUseCase(demo_->funds)());
        QCOMPARE(GetDefaultFundUseCase(demo_->funds)(), std::optional<DefaultFund>());
    }

    void fundLifeCycle() {
        // Kept for the end of the test, to show that deleting the new fund leaves the claim on
        // this one.
        const qint64 seededId = seededFundId();
        QVERIFY(seededId > 0);
        // The logo goes up before the fund exists, then the create names it.
        const QByteArray logo = runTask(UploadFundLogoUseCase(demo_->funds)(jpegImage(), std::nullopt));
        // FF D8 are the two bytes every JPEG starts with, so the upload returned image data and
        // not an error text.
        QVERIFY(logo.startsWith("\xFF\xD8"));

        auto fund = std::make_shared<Fund>(FundData{.name = QStringLiteral("صندوق آزمایشی"),
                                                    .identifier = QStringLiteral("testfund1402"),
                                                    .email = QStringLiteral("f@example.com")});
        fund->establishmentDate = JalaliDate(1400, 1, 1);
        fund->landline = QStringLiteral("02144556677");
        fund->fax = QStringLiteral("02144556678");
        fund->address = QStringLiteral("شیراز");
        fund->postalCode = QStringLiteral("7134567890");
        fund->description = QStringLiteral("برای آزمایش");
        fund->logoBytes = logo;
        // The fund has no id yet, so saving creates it, and the use case writes the new id into
        // this same object. Saving a fund that has an id, as below, updates it.
        runTask(SaveFundUseCase(demo_->funds)(fund));
        QVERIFY(fund->id > 0);
        const qint64 id = fund->id;
        // The reply's token grants the new fund, with full management.
        QVERIFY(demo_->claimsFund(id));
        // The loop checks something only if the claim is there, which the line before makes sure
        // of.
        for (const TokenFundClaim& claim : demo_->claims())
            if (claim.fundId == id)
                QVERIFY(claim.permissions.all);
        const QList<std::shared_ptr<MyFund>> mine = runTask(FetchMyFundsUseCase(demo_->funds)());
        const auto created =
            std::find_if(mine.cbegin(), mine.cend(), [&](const auto& f) { return f->id == id; });
        QVERIFY(created != mine.cend());
        QVERIFY((*created)->member.permissions.all);
        QVERIFY((*created)->logoURL);

        std::shared_ptr<Fund> read = runTask(GetFundUseCase(demo_->funds)(id));
        // The logo's address is given by the server and can't be known to the sender, so it is
        // copied from the reply to keep it from breaking the comparison. That makes the comparison
        // say nothing about it, and it is checked separately below.
        Fund sent;
        sent.assignFund(*fund);
        sent.logoURL = read->logoURL;
        QCOMPARE(toJson(*read), toJson(sent)); // every field the writer sends came back
        QCOMPARE(read->status, QStringLiteral("فعال"));
        QVERIFY(read->audit.creator);
        QVERIFY(read->logoURL && !read->logoURL->isEmpty());

        // Update, with the default fund renamed in step.
        runTask(SetDefaultFundUseCase(demo_->funds)(DefaultFund{id, fund->name}));
        read->name = QStringLiteral("صندوق آزمایشی دوم");
        read->description = QStringLiteral("توضیح");
        runTask(SaveFundUseCase(demo_->funds)(read));
        // Read without runTask, as the default fund is kept on the device. The save alone has
        // renamed it; no list was fetched in between.
        QCOMPARE(GetDefaultFundUseCase(demo_->funds)(), std::optional(DefaultFund{id, read->name}));
        std::shared_ptr<Fund> updated = runTask(GetFundUseCase(demo_->funds)(id));
        QCOMPARE(updated->name, read->name);
        QCOMPARE(updated->description, read->description);
        QVERIFY(updated->audit.updatedAt);

        // Found by its identifier (by anyone signed in).
        auto other = device();
        // This member does not belong to the new fund, which shows that the search needs a
        // signed-in user but no membership.
        QVERIFY(other->signIn(demo::kMemberMobile));
        std::shared_ptr<Fund> found =
            runTask(FindFundByIdentifierUseCase(other->funds)(QStringLiteral("testfund1402")));
        QCOMPARE(found->id, id);
        QCOMPARE(failureStatus(FindFundByIdentifierUseCase(other->funds)(QStringLiteral("no-such-fund"))),
                 404);

        // Variables, logo replaced and removed.
        runTask(SetFundVariablesUseCase(demo_->funds)(FundId(id), true));
        runTask(UploadFundLogoUseCase(demo_->funds)(jpegImage(), id));
        const std::optional<QString> replaced = runTask(GetFundUseCase(demo_->funds)(id))->logoURL;
        QVERIFY(replaced);
        // read was fetched before the new upload and still holds the old address. A replaced logo
        // must get a different one.
        QVERIFY(replaced != read->logoURL);
        runTask(DeleteFundLogoUseCase(demo_->funds)(FundId(id)));
        QVERIFY(!runTask(GetFundUseCase(demo_->funds)(id))->logoURL);

        // Delete: the typed name must match; the default fund goes with the fund.
        QCOMPARE(failureStatus(DeleteFundUseCase(demo_->funds)(id, QStringLiteral("another name"))), 422);
        // The fund was renamed above, so the name to type is the second one, taken from the last
        // read. The delete also drops the stored default and the claim in the token, with no list
        // fetched before those checks.
        runTask(DeleteFundUseCase(demo_->funds)(id, updated->name));
        QCOMPARE(GetDefaultFundUseCase(demo_->funds)(), std::optional<DefaultFund>());
        QVERIFY(!demo_->claimsFund(id));
        QVERIFY(demo_->claimsFund(seededId));
        const QList<std::shared_ptr<MyFund>> funds = runTask(FetchMyFundsUseCase(demo_->funds)());
        for (const auto& f : funds)
            QVERIFY(f->id != id);
    }

    // --- fund accounts and banks ---

    void fundAccounts() {
        const qint64 fundId = seededFundId();
        QVERIFY(fundId > 0);
        // Besides giving the starting count, this first fetch loads the references, so the later
        // one can show that a save updates a list already held.
        const QList<FundAccountRef> refs = runTask(demo_->accounts->fetchFundAccountRefs(FundId(fundId)));
        QCOMPARE(refs.size(), 3);

        FundAccount account;
        account.fundID = fundId;
        account.title = QStringLiteral("حساب تازه");
        account.bankID = 3;
        account.bankAccountNumber = QStringLiteral("1122334455");
        account.bankCardNumber = QStringLiteral("6037991234567891");
        account.bankSheba = QStringLiteral("IR820540102680020817909002");
        // The save returns the id, which is put into the account so that the comparison and the
        // later calls refer to the stored record.
        account.id = runTask(SaveFundAccountUseCase(demo_->accounts)(account));
        QVERIFY(account.id > 0);

        FundAccountDetails read = runTask(GetFundAccountUseCase(demo_->accounts)(FundId(fundId), account.id));
        QCOMPARE(toJson(read), toJson(account));
        QCOMPARE(read.fundID, fundId);
        QVERIFY(read.audit.creator);
        QVERIFY(read.bank);
        QCOMPARE(read.bank->id, 3);
        // The new account is among the references kept in memory.
        const QList<FundAccountRef> withNew = runTask(demo_->accounts->fetchFundAccountRefs(FundId(fundId)));
        QCOMPARE(withNew.size(), 4);
        // The new account is placed at the end of the references.
        QCOMPARE(withNew.last().id, account.id);

        // The copy keeps the id of the account, so saving it changes the existing record and adds
        // no second one.
        FundAccount changed = read;
        changed.title = QStringLiteral("حساب تازه ویرایش‌شده");
        // An empty optional clears the stored number, as the read below confirms.
        changed.bankAccountNumber.reset();
        runTask(SaveFundAccountUseCase(demo_->accounts)(changed));
        read = runTask(GetFundAccountUseCase(demo_->accounts)(FundId(fundId), account.id));
        QCOMPARE(read.title, changed.title);
        QCOMPARE(read.bankAccountNumber, std::optional<QString>());
        QVERIFY(read.audit.updatedAt);

        QList<FundAccount> statistics =
            runTask(GetFundAccountStatisticsUseCase(demo_->accounts)(FundId(fundId)));
        QCOMPARE(statistics.size(), 4);
        for (const FundAccount& a : statistics)
            QVERIFY(a.statistics);

        // The list given is the complete selection: accounts not in it become unselected. The
        // empty list further down therefore clears the selection again.
        runTask(SaveCheckedFundAccountsUseCase(demo_->accounts)(FundId(fundId), {account.id}));
        statistics = runTask(GetFundAccountStatisticsUseCase(demo_->accounts)(FundId(fundId)));
        for (const FundAccount& a : statistics)
            QCOMPARE(a.selected, a.id == account.id);
        runTask(SaveCheckedFundAccountsUseCase(demo_->accounts)(FundId(fundId), {}));

        runTask(DeleteFundAccountUseCase(demo_->accounts)(FundId(fundId), account.id));
        QCOMPARE(failureStatus(GetFundAccountUseCase(demo_->accounts)(FundId(fundId), account.id)), 404);
        // Back to the three accounts of the start, which plainMember also counts on.
        QCOMPARE(runTask(demo_->accounts->fetchFundAccountRefs(FundId(fundId))).size(), 3);
    }

    // A plain member reads the fund and its accounts but changes nothing.
    void plainMember() {
        const qint64 seededId = seededFundId();
        QVERIFY(seededId > 0);
        auto d = device();
        QVERIFY(d->signIn(demo::kMemberMobile));
        const QList<std::shared_ptr<MyFund>> funds = runTask(FetchMyFundsUseCase(d->funds)());
        // The fund made in fundLifeCycle never had this member, so the seeded one is the only
        // entry.
        QCOMPARE(funds.size(), 1);
        QCOMPARE(funds.first()->id, seededId);
        // A default FundPermissions grants nothing, which is what makes this member a plain one.
        QCOMPARE(funds.first()->member.permissions, FundPermissions{});
        const FundClaims claims = d->claims();
        QCOMPARE(claims.size(), 1);
        // The claim names the membership and not the user, so it is compared with member.id.
        QCOMPARE(claims.first().memberId, funds.first()->member.id);

        QCOMPARE(runTask(d->accounts->fetchFundAccountRefs(FundId(seededId))).size(), 3);
        FundAccount account;
        account.fundID = seededId;
        account.title = QStringLiteral("حساب عضو");
        // 403 and not 401: the member is signed in but may not do this, so the token stays and the
        // calls after it still work.
        QCOMPARE(failureStatus(SaveFundAccountUseCase(d->accounts)(account)), 403);
        // The real name is read so that the delete below is refused for the missing right. A wrong
        // name would give 422 and hide what is being tested.
        std::shared_ptr<Fund> fund = runTask(GetFundUseCase(d->funds)(seededId));
        QCOMPARE(failureStatus(SetFundVariablesUseCase(d->funds)(FundId(seededId), true)), 403);
        QCOMPARE(failureStatus(DeleteFundUseCase(d->funds)(seededId, fund->name)), 403);
    }

    // Offline, the replies the server gave before are read from the cache as stale data.
    void offlineReadsFromCache() {
        const qint64 seededId = seededFundId();
        QVERIFY(seededId > 0);
        auto d = device();
        QVERIFY(d->signIn(demo::kMemberMobile));
        // These online calls fill the device's cache. Each one is repeated offline below, and only
        // simple values are kept here for the comparison.
        const qsizetype funds = runTask(FetchMyFundsUseCase(d->funds)()).size();
        const QString name = runTask(GetFundUseCase(d->funds)(seededId))->name;
        const qsizetype sessions = runTask(GetUserSessionsUseCase(d->sessions)()).size();
        const QString firstName = runTask(FetchProfileUseCase(d->user)()).profile->firstName;

        d->connectivity->setConnected(false);
        const ApiException list = apiFailure(FetchMyFundsUseCase(d->funds)());
        // Status 0 means that no HTTP reply came at all; the old data travels inside the
        // exception.
        QCOMPARE(list.statusCode, 0);
        // The pointer form of any_cast gives null for an empty value or another type, where the
        // value form would throw. The type must match exactly what the use case stored, shared
        // pointers included, so a change of its result type has to be followed here.
        const auto* staleFunds = std::any_cast<QList<std::shared_ptr<MyFund>>>(&list.cached);
        QVERIFY(staleFunds);
        QCOMPARE(staleFunds->size(), funds);
        const ApiException one = apiFailure(GetFundUseCase(d->funds)(seededId));
        QVERIFY(std::any_cast<std::shared_ptr<Fund>>(&one.cached));
        // The cast by value can't throw here, since the pointer check before it has already
        // settled the type.
        QCOMPARE(std::any_cast<std::shared_ptr<Fund>>(one.cached)->name, name);
        const ApiException mine = apiFailure(GetUserSessionsUseCase(d->sessions)());
        QVERIFY(std::any_cast<QList<UserSession>>(&mine.cached));
        QCOMPARE(std::any_cast<QList<UserSession>>(mine.cached).size(), sessions);
        const ApiException profile = apiFailure(FetchProfileUseCase(d->user)());
        QVERIFY(std::any_cast<User>(&profile.cached));
        QCOMPARE(std::any_cast<User>(profile.cached).profile->firstName, firstName);
        d->connectivity->setConnected(true);
    }

    void banks() {
        auto d = device();
        QVERIFY(d->signIn(demo::kMemberMobile));
        // This call returns the list as text and has to come first, as the lookups below work on
        // the list it leaves on the device.
        const QString text = runTask(d->banks->fetchAllBanks(false));
        QVERIFY(!text.isEmpty());
        const QList<Bank> banks = runTask(d->banks->getBanks());
        QCOMPARE(banks.size(), 10);
        for (const Bank& bank : banks) {
            QVERIFY(!bank.name.isEmpty());
            QVERIFY(!bank.logoURL.isEmpty());
        }
        // The argument is a bank's id and the index is a position: the bank with id 2 is the
        // second in the list. The result is used without a check, so the list must already be
        // loaded.
        QCOMPARE(d->banks->findCachedBank(2)->name, banks[1].name);

        // Quiet refresh of a device without a list.
        auto e = device();
        QVERIFY(e->signIn(demo::kMemberMobile));
        QVERIFY(!runTask(e->banks->fetchAllBanks()).isEmpty());
        QVERIFY(e->banks->findCachedBank(1));
    }
};

PELVORA_TEST(TestDevServerIntegration)
#include "tst_devserver_integration.moc"

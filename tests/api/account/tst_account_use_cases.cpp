/*
 * Runs the login, session sign-out and deferred-deposit-count use cases on fakes and in-memory
 * preferences, without a server. The sign-in and sign-out tests hand shared fakes to a use case,
 * drive its task to the end with runTask, then check the result and what the fakes recorded. The
 * deposit count is called directly and answers at once from the stored preference and the row it
 * is given. The tests share no state.
 */
#include "api/account/auth_use_cases.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "api/funds/fund_api.h"
#include "api/funds/fund_use_cases.h"
#include "core/net/api_exception.h"
#include "core/prefs/memory_preferences.h"
#include "model/funds/fund_preferences.h"
#include "support/fakes/fake_auth_repository.h"
#include "support/fakes/fake_session_repository.h"
#include "support/fakes/recording_push_topics.h"
#include "support/harness/api_client_set.h"
#include "support/harness/run_task.h"

#include <QtTest>

using namespace pelvora;
using pelvora::test::FakeAuthRepository;
using pelvora::test::FakeSessionRepository;
using pelvora::test::RecordingPushTopics;

// QtTest runs the slot x once for each row that x_data adds, so the two names of a pair must
// change together.
class TestAccountUseCases : public QObject {
    Q_OBJECT

private slots:
    void signInOutcomes_data();
    void signInOutcomes();
    void loginPassesStepsThrough();
    void signOutSession_data();
    void signOutSession();
    void deferredDepositCountFollowsTheFund();
};

void TestAccountUseCases::signInOutcomes_data() {
    QTest::addColumn<int>("userId"); // -1: no user
    QTest::addColumn<bool>("topicsMoved");
    // Id 12 is a full sign-in, id 0 a user who still owes a password, and -1 no user; the push
    // topics move only for the first.
    QTest::newRow("signed in") << 12 << true;
    QTest::newRow("password step") << 0 << false;
    QTest::newRow("registration step") << -1 << false;
}

void TestAccountUseCases::signInOutcomes() {
    QFETCH(int, userId);
    QFETCH(bool, topicsMoved);
    auto auth = std::make_shared<FakeAuthRepository>();
    auth->lastly = userId >= 0 ? FakeAuthRepository::signedIn(userId) : FakeAuthRepository::noAccount();
    auto topics = std::make_shared<RecordingPushTopics>();
    LoginUseCase login(auth, topics);

    const auto result = test::runTask(login({912, 1234}));
    // A result alone does not mean signed in: for id 0 the optional is filled, yet moves stays 0.
    QCOMPARE(result.has_value(), userId >= 0);
    if (result)
        QCOMPARE(result->id, userId);
    QCOMPARE(topics->moves, topicsMoved ? 1 : 0);

    // Without push messaging nothing else happens.
    LoginUseCase bare(auth, nullptr);
    QCOMPARE(test::runTask(bare({912, 1234})).has_value(), userId >= 0);
}

void TestAccountUseCases::loginPassesStepsThrough() {
    auto auth = std::make_shared<FakeAuthRepository>();
    LoginUseCase login(auth, nullptr);
    User password;
    password.password = "pw";
    test::runTask(login({912, 1}, password));
    test::runTask(login({912, 1}, std::nullopt, 777));
    QCOMPARE(auth->signIns.calls.size(), 2);
    QCOMPARE(auth->signIns.calls[0].user->password, QString("pw"));
    QVERIFY(!auth->signIns.calls[0].email);
    QVERIFY(!auth->signIns.calls[1].user);
    QCOMPARE(auth->signIns.calls[1].email->code, 777);
    QCOMPARE(auth->signIns.calls[1].sms.code, 1);
}

void TestAccountUseCases::signOutSession_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("propagates");
    QTest::newRow("succeeds") << int(FakeSessionRepository::Failure::none) << false;
    QTest::newRow("server error swallowed") << int(FakeSessionRepository::Failure::api) << false;
    QTest::newRow("no connection swallowed") << int(FakeSessionRepository::Failure::connection) << false;
    // The api and connection kinds end the task normally, while the other kind must come out as
    // std::runtime_error; a wider catch in the use case would fail this row.
    QTest::newRow("a bug propagates") << int(FakeSessionRepository::Failure::other) << true;
}

void TestAccountUseCases::signOutSession() {
    QFETCH(int, failure);
    QFETCH(bool, propagates);
    auto sessions = std::make_shared<FakeSessionRepository>();
    sessions->failure = FakeSessionRepository::Failure(failure);
    SignOutSessionUseCase signOut(sessions);
    if (propagates)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::runTask(signOut()));
    else
        test::runTask(signOut());
    // Holds for the failing rows too: the repository is asked once, with no retry.
    QCOMPARE(sessions->signOut.count(), 1);
}

void TestAccountUseCases::deferredDepositCountFollowsTheFund() {
    auto prefs = std::make_shared<MemoryPreferences>();
    const test::ApiClientSet api(QUrl("http://127.0.0.1:9/v1"), 1000); // only for FundApi: no request is made
    GetDeferredDepositCountUseCase count(std::make_shared<FundApi>(api.client, prefs));
    const MemberListItem row = parseMemberListItem(parseJson(
        R"({"id":1,"fundID":5,"membershipNumber":1,)"
        R"("membershipDate":"2024-03-20","permissions":{},"statistics":{"deposit":0,"loanBalance":0,)"
        R"("deferredInstallmentCount":0,"lastDepositForDateTo":"2024-07-25"}})"));
    // The last deposit date, 2024-07-25, falls in month 5 of Jalali 1403. The date passed in is in
    // month 8, so leaving out the current month counts months 6 and 7, which makes 2.
    const JalaliDate aban(1403, 8, 10);
    QVERIFY(!count(row, aban)); // nothing stored: off
    test::runTask(
        fundprefs::setDeferredDepositPreference(*prefs, 5, DeferredDepositPreference::excludeCurrentMonth));
    QCOMPARE(count(row, aban), 2);
    // Stored for fund 6, while the row belongs to fund 5; applying it would bring month 8 into the
    // count.
    test::runTask(
        fundprefs::setDeferredDepositPreference(*prefs, 6, DeferredDepositPreference::includeCurrentMonth));
    QCOMPARE(count(row, aban), 2); // another fund's choice does not apply
}

PELVORA_GUILESS_TEST(TestAccountUseCases)
#include "tst_account_use_cases.moc"

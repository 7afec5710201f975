/*
 * Runs use cases as RootAppState registers them, resolved from the app's container rather than
 * built by hand, and checks what they do with server errors, sort preferences, the response cache
 * and membership numbers. Each test builds its own AppContainer and RootAppState, calls
 * registerDependencies before resolving anything, and ends with disposeRoot. The loopback host is
 * the one thing the tests share, so those that count requests clear its record first. Tasks are
 * driven to their end by runTask, or by taskError where a failure is itself the result to check.
 */
#include "api/account/session_use_cases.h"
#include "api/account/sync_push_token_use_case.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_use_cases.h"
#include "app/startup/root_view.h"
#include "app_container_fixture.h"
#include "core/net/api_exception.h"
#include "core/prefs/preference_keys.h"
#include "core/storage/response_cache.h"
#include "model/funds/fund_preference_keys.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/metatypes.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Runs the named registered use case against the server; the calls of the swallow rules.
QCoro::Task<void> callRegistered(DiContainer& c, const QString& name) {
    // The names are those in the useCase column of swallowRules_data, and the ids 7 and 3 passed
    // below have to agree with the paths in that table. A name that matches none of the three
    // tests falls through to the invitation decline.
    if (name == QStringLiteral("SignOutSession"))
        return (*c.get<SignOutSessionUseCase>())();
    if (name == QStringLiteral("SyncPushToken"))
        return (*c.get<SyncPushTokenUseCase>())();
    if (name == QStringLiteral("DeleteRequest"))
        return (*c.get<DeleteRequestUseCase>())(FundId(7), 3);
    return (*c.get<DeclineInvitationUseCase>())(FundId(7));
}

// Sets a list's sort through the registered use cases and reads it back.
template <typename L, typename SetSort, typename GetSort>
void checkSortNotStored(DiContainer& c, MemoryPreferences& prefs, std::optional<qint64> stored) {
    // Tests for presence, not value: a stored 0 is written, while an empty optional leaves the key
    // unset.
    if (stored)
        runTask(prefs.setInt(QString(L::sortKey), *stored));
    // Takes the sort after the default one, wrapping at the end: with three sorts, a default at
    // position 0 gives 1 and a default at 2 gives 0. Setting the default itself would prove
    // nothing when no sort is stored, as the read-back would be the same either way.
    const auto other = L::sorts[std::size_t(sortPosition<L>(L::defaultSort) + 1) % std::size(L::sorts)].value;
    runTask((*c.get<SetSort>())(other));
    // The preference must be exactly as it was before the call: still absent, or still the old
    // number. A failed QCOMPARE here returns from this helper alone, so the calling test carries
    // on to its own checks and disposeRoot.
    QCOMPARE(prefs.getInt(QString(L::sortKey)), stored);
    // The sort just set must not show up in the read-back: the getter has to answer with the
    // stored position's sort, or with the list's default when there is none.
    const auto expected = stored ? sortAtPosition<L>(*stored) : L::defaultSort;
    QCOMPARE(sortPosition<L>((*c.get<GetSort>())()), sortPosition<L>(expected));
}

} // namespace

class TestRegisteredUseCases : public QObject {
    Q_OBJECT

private slots:
    // One host serves all the tests; its server and data folder must outlive every root built on
    // them, so it is released in cleanupTestCase.
    void initTestCase() { host_ = std::make_unique<LoopbackApiHost>(); }
    void cleanupTestCase() { host_.reset(); }

    // The raises column holds the rule for each call: a request delete swallows 404 but passes on
    // 500, a decline swallows 404 but passes on 403, and the sign-out rows expect both 404 and 500
    // to be swallowed.
    void swallowRules_data() {
        QTest::addColumn<QString>("useCase");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("raises");
        QTest::newRow("sign-out of the session, 500")
            << "SignOutSession" << QByteArray("DELETE") << QByteArray("/v1/user/session") << 500 << false;
        QTest::newRow("sign-out of the session, 404")
            << "SignOutSession" << QByteArray("DELETE") << QByteArray("/v1/user/session") << 404 << false;
        QTest::newRow("push-token sync, 500")
            << "SyncPushToken" << QByteArray("PUT") << QByteArray("/v1/user/session") << 500 << false;
        QTest::newRow("request delete, 404")
            << "DeleteRequest" << QByteArray("DELETE") << QByteArray("/v1/fund/7/request/3") << 404 << false;
        QTest::newRow("request delete, 500")
            << "DeleteRequest" << QByteArray("DELETE") << QByteArray("/v1/fund/7/request/3") << 500 << true;
        QTest::newRow("invitation decline, 404") << "DeclineInvitation" << QByteArray("PUT")
                                                 << QByteArray("/v1/fund/7/request/join") << 404 << false;
        QTest::newRow("invitation decline, 403") << "DeclineInvitation" << QByteArray("PUT")
                                                 << QByteArray("/v1/fund/7/request/join") << 403 << true;
    }
    void swallowRules() {
        QFETCH(QString, useCase);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(bool, raises);
        // Earlier rows used the same server; without this their requests would be counted in the
        // check for exactly one.
        host_->server.clearRequests();
        host_->server.reply(method, path, ScriptedReply::json(status, R"({"message":"خطا"})"));
        AppContainer app;
        runTask(app.container().get<SessionStore>()->saveJwt(makeJwt(R"({"jti":"00000000000007"})")));
        RootAppState root(app.container(), host_->dataDir.path());
        root.registerDependencies();

        // A null pointer means the task finished without throwing, so its truth value can be
        // compared with raises.
        const std::exception_ptr error = taskError(callRegistered(app.container(), useCase));
        // Shows that a quiet result comes from a swallowed reply and not from a call that was
        // skipped, and that the failure was not followed by a second request.
        QCOMPARE(host_->server.requestCount(), 1);
        QCOMPARE(host_->server.requests().front().method, method);
        QCOMPARE(host_->server.requests().front().path, path);
        QCOMPARE(bool(error), raises);
        if (error) {
            // Rethrowing is the way to reach the typed exception. An error other than ApiException
            // is not caught here and leaves the test function.
            try {
                std::rethrow_exception(error);
            } catch (const ApiException& e) {
                QCOMPARE(e.statusCode, status);
            }
        }
        runTask(root.disposeRoot());
    }

    void setSortWithSaveSortOffStoresNothing_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<std::optional<qint64>>("stored");
        for (const char* list : {"members", "withdrawn members", "deposits", "loans", "requests"}) {
            QTest::addRow("%s, nothing stored: the default", list) << list << std::optional<qint64>();
            // Position 0 is a real stored value, distinct from the empty optional in the row
            // above.
            QTest::addRow("%s, stored before: kept", list) << list << std::optional<qint64>(0);
        }
    }
    void setSortWithSaveSortOffStoresNothing() {
        QFETCH(QString, list);
        QFETCH(std::optional<qint64>, stored);
        host_->server.clearRequests();
        AppContainer app;
        DiContainer& c = app.container();
        runTask(app.preferences->setBool(prefkey::saveSort, false));
        RootAppState root(c, host_->dataDir.path());
        root.registerDependencies();
        MemoryPreferences& prefs = *app.preferences;
        // The list and its use cases are template arguments, so the row's name has to be turned
        // into types by this chain. The last branch takes "requests" and any name not matched
        // before it.
        if (list == QStringLiteral("members"))
            checkSortNotStored<MemberList, SetMemberSortUseCase, GetMemberSortUseCase>(c, prefs, stored);
        else if (list == QStringLiteral("withdrawn members"))
            checkSortNotStored<WithdrawnMemberList, SetWithdrawnMemberSortUseCase,
                               GetWithdrawnMemberSortUseCase>(c, prefs, stored);
        else if (list == QStringLiteral("deposits"))
            checkSortNotStored<DepositList, SetDepositSortUseCase, GetDepositSortUseCase>(c, prefs, stored);
        else if (list == QStringLiteral("loans"))
            checkSortNotStored<LoanList, SetLoanSortUseCase, GetLoanSortUseCase>(c, prefs, stored);
        else
            checkSortNotStored<RequestList, SetRequestSortUseCase, GetRequestSortUseCase>(c, prefs, stored);
        QCOMPARE(host_->server.requestCount(), 0);
        runTask(root.disposeRoot());
    }

    // The counterpart of the test above, for the member list: with the setting on, the getter must
    // return the sort that was just set.
    void setSortWithSaveSortOnStores() {
        AppContainer app;
        DiContainer& c = app.container();
        runTask(app.preferences->setBool(prefkey::saveSort, true));
        RootAppState root(c, host_->dataDir.path());
        root.registerDependencies();
        const MemberSortItem other = MemberSortItem::firstName;
        runTask((*c.get<SetMemberSortUseCase>())(other));
        QCOMPARE((*c.get<GetMemberSortUseCase>())(), other);
        runTask(root.disposeRoot());
    }

    void forgetCachedFundList_data() {
        QTest::addColumn<bool>("withCache");
        QTest::newRow("with the response cache") << true;
        QTest::newRow("without it: nothing happens") << false;
    }
    void forgetCachedFundList() {
        QFETCH(bool, withCache);
        AppContainer app;
        DiContainer& c = app.container();
        RootAppState root(c, host_->dataDir.path());
        root.registerDependencies();
        // The registration made by registerDependencies is replaced by a factory that yields null,
        // so the use case finds no cache when it is resolved below.
        if (!withCache) {
            c.remove<ResponseCache>();
            c.registerOptional<ResponseCache>([](DiContainer&) { return std::shared_ptr<ResponseCache>(); });
        }
        // Stays null in the row without a cache; seeding and checks are then skipped, and the row
        // asks just that the call completes.
        const std::shared_ptr<ResponseCache> cache = withCache ? c.getOptional<ResponseCache>() : nullptr;
        if (cache) {
            runTask(cache->putCachedResponse(QStringLiteral("/v1/fund"), QString(), "{\"data\":{}}"));
            runTask(cache->putCachedResponse(QStringLiteral("/v1/fund/7"), QString(), "{\"data\":{}}"));
        }
        runTask((*c.get<ForgetCachedFundListUseCase>())());
        if (cache) {
            // The list's own entry must be gone while the one for fund 7 stays, although its path
            // begins with the same text: forgetting by prefix would fail here.
            QVERIFY(!runTask(cache->readCachedResponse(QStringLiteral("/v1/fund"), QString())));
            QVERIFY(runTask(cache->readCachedResponse(QStringLiteral("/v1/fund/7"), QString())));
        }
        runTask(root.disposeRoot());
    }

    void nextMembershipNumber_data() {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("none stored") << std::optional<qint64>() << qint64(2);
        QTest::newRow("stored") << std::optional<qint64>(58) << qint64(58);
        QTest::newRow("the cap itself")
            << std::optional<qint64>(999999999999999999LL) << 999999999999999999LL;
        // The largest qint64, 9223372036854775807, must come back as 999999999999999999, while the
        // row before shows that the cap itself passes unchanged.
        QTest::newRow("above the cap")
            << std::optional<qint64>(std::numeric_limits<qint64>::max()) << 999999999999999999LL;
    }
    void nextMembershipNumber() {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(qint64, expected);
        AppContainer app;
        RootAppState root(app.container(), host_->dataDir.path());
        root.registerDependencies();
        // Written under fund 7's key alone, so the read for fund 8 below must still give the
        // starting value 2.
        if (stored)
            runTask(app.preferences->setInt(prefkey::nextMembershipNumber(7), *stored));
        QCOMPARE((*app.container().get<GetNextMembershipNumberUseCase>())(FundId(7)), expected);
        // Another fund's number is its own.
        QCOMPARE((*app.container().get<GetNextMembershipNumberUseCase>())(FundId(8)), qint64(2));
        runTask(root.disposeRoot());
    }

private:
    std::unique_ptr<LoopbackApiHost> host_;
};

PELVORA_TEST(TestRegisteredUseCases)
#include "tst_registered_use_cases.moc"

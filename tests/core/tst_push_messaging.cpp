/*
 * Checks how push topics follow the device token, the permission and the sign-in state, with fakes
 * in place of the push platform and the server. A test builds a fresh Fixture, sets the fakes'
 * fields, runs a coroutine to its end with runTask and then reads what was recorded: the
 * platform's calls in order, the tokens sent to the registrar and the keys left in the
 * preferences. PushMessaging shares its platform and preferences with the test, so values can be
 * planted before a call and inspected after it.
 */
#include <QTest>

#include "core/api_exception.h"
#include "core/memory_preferences.h"
#include "core/push_messaging.h"
#include "support/run_task.h"

using namespace pelvora;

namespace {

class FakePushPlatform : public PushPlatform {
public:
    PushPermission status = PushPermission::authorized;
    PushPermission answer = PushPermission::denied;
    std::optional<QString> token = QStringLiteral("tok-1");
    bool tokenFails = false;
    // Holds the calls in the order they were made, so a test can compare both the calls and their
    // sequence. Reading the status or the token leaves no entry here.
    QStringList calls;

    QCoro::Task<PushPermission> permissionStatus() override { co_return status; }
    QCoro::Task<PushPermission> requestPermission() override {
        calls << QStringLiteral("request");
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> currentToken() override {
        if (tokenFails)
            throw std::runtime_error("no token service");
        co_return token;
    }
    QCoro::Task<void> subscribeTopic(QString topic) override {
        calls << QStringLiteral("sub:") + topic;
        co_return;
    }
    QCoro::Task<void> unsubscribeTopic(QString topic) override {
        calls << QStringLiteral("unsub:") + topic;
        co_return;
    }
    // Records the call before it throws, which lets deleteTokenNeverFails see that the deletion
    // was tried although the platform failed.
    QCoro::Task<void> deleteToken() override {
        calls << QStringLiteral("delete");
        throw std::runtime_error("offline");
    }
};

class RecordingRegistrar : public PushTokenRegistrar {
public:
    QList<std::optional<QString>> sent;
    bool fails = false;
    QCoro::Task<void> registerPushToken(std::optional<QString> token) override {
        // The token is noted before the failure is raised, so a refused registration still counts
        // as sent.
        sent << token;
        if (fails)
            throw ApiException(500, QStringLiteral("خطای 500"));
        co_return;
    }
};

struct Fixture {
    std::shared_ptr<FakePushPlatform> platform = std::make_shared<FakePushPlatform>();
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<PushMessaging> messaging = std::make_shared<PushMessaging>(platform, nullptr, prefs);
    std::shared_ptr<RecordingRegistrar> registrar = std::make_shared<RecordingRegistrar>();
};

} // namespace

class TestPushMessaging : public QObject {
    Q_OBJECT
private slots:
    void subscribeStoresTheTokenOnce() {
        Fixture f;
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("sub:user")});
        QCOMPARE(f.prefs->getString(QStringLiteral("userFcmTopicToken")),
                 std::optional<QString>(u"tok-1"_qs));
        // The stored token equals the platform's "tok-1", so the second subscription makes no call
        // and the list stays at one entry.
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        QCOMPARE(f.platform->calls.size(), 1);
    }

    void refusedPermissionChangesNothing() {
        Fixture f;
        f.platform->status = PushPermission::denied;
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        // Planted so that the following unsubscription would have something to remove; with
        // permission denied the key must survive.
        test::runTask(f.prefs->setString(QStringLiteral("visitorFcmTopicToken"), QStringLiteral("old")));
        test::runTask(f.messaging->unsubscribePushTopic(QStringLiteral("visitor")));
        QVERIFY(f.platform->calls.isEmpty());
        QVERIFY(!f.prefs->contains(QStringLiteral("userFcmTopicToken")));
        QVERIFY(f.prefs->contains(QStringLiteral("visitorFcmTopicToken")));
    }

    void failedTokenFetchCountsAsNoToken() {
        Fixture f;
        f.platform->tokenFails = true;
        QCOMPARE(test::runTask(f.messaging->fetchPushToken()), std::optional<QString>());
        test::runTask(f.prefs->setString(QStringLiteral("userFcmTopicToken"), QStringLiteral("old")));
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        // Without a current token, subscribing turns into the opposite: the topic is left and its
        // stored "old" token is dropped.
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("unsub:user")});
        QVERIFY(!f.prefs->contains(QStringLiteral("userFcmTopicToken")));
    }

    void deleteTokenNeverFails() {
        Fixture f;
        test::runTask(f.messaging->deletePushToken());
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("delete")});
    }

    void refreshMovesTopics_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("registered");
        QTest::newRow("signed in") << true << QStringList{u"unsub:visitor"_qs, u"sub:user"_qs} << 1;
        QTest::newRow("signed out") << false << QStringList{u"unsub:user"_qs, u"sub:visitor"_qs} << 0;
    }
    void refreshMovesTopics() {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, calls);
        QFETCH(int, registered);
        Fixture f;
        f.registrar->fails = true; // a refused registration does not stop the topic move
        // Both topics hold an outdated token, so a stale subscription exists whichever way the
        // user's sign-in state points.
        test::runTask(f.prefs->setString(QStringLiteral("visitorFcmTopicToken"), QStringLiteral("tok-0")));
        test::runTask(f.prefs->setString(QStringLiteral("userFcmTopicToken"), QStringLiteral("tok-0")));
        PushCoordinator coordinator(
            f.messaging, [signedIn] { return signedIn; }, f.registrar);
        test::runTask(coordinator.onPushTokenRefresh(QStringLiteral("tok-1")));
        QCOMPARE(f.platform->calls, calls);
        QCOMPARE(f.registrar->sent.size(), registered);
    }

    void startListensOnlyWithPermission() {
        Fixture f;
        f.platform->status = PushPermission::notDetermined;
        PushCoordinator coordinator(
            f.messaging, [] { return false; }, f.registrar);
        test::runTask(coordinator.start());
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("request")});
        // The request was answered with denied, so no listener may react: after the events are
        // processed the single "request" entry is still alone.
        emit f.platform->tokenRefreshed(QStringLiteral("tok-2"));
        QCoreApplication::processEvents();
        QCOMPARE(f.platform->calls.size(), 1);

        f.platform->answer = PushPermission::provisional;
        test::runTask(coordinator.start());
        emit f.platform->tokenRefreshed(QStringLiteral("tok-2"));
        // The refresh is handled asynchronously after the signal, so the check retries until the
        // call appears. Provisional permission is enough to listen.
        QTRY_COMPARE(f.platform->calls.last(), QStringLiteral("sub:visitor"));
    }

    void syncSendsNullWithoutPushService() {
        Fixture f;
        SyncPushTokenUseCase withoutPush(f.registrar, nullptr);
        test::runTask(withoutPush.syncPushToken());
        SyncPushTokenUseCase withPush(f.registrar, f.messaging);
        f.registrar->fails = true;
        // The registrar throws here, yet the call must complete and the token must have been sent.
        test::runTask(withPush.syncPushToken());
        QCOMPARE(f.registrar->sent, (QList<std::optional<QString>>{std::nullopt, u"tok-1"_qs}));
    }
};

QTEST_GUILESS_MAIN(TestPushMessaging)
#include "tst_push_messaging.moc"

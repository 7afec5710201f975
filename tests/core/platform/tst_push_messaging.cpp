/*
 * Tests push topics, token refresh and token registration against a fake platform that records its
 * calls as text, such as sub:user. PushMessaging keeps the token used for a topic in the
 * preferences, and that stored value decides whether a later call has work to do. PushCoordinator
 * sits above it and picks the user or visitor topic by whether a session exists. Tests set the
 * fakes first, run the task to its end, then compare the recorded calls and the stored keys.
 */
#include <QTest>

#include "api/account/sync_push_token_use_case.h"
#include "core/net/api_exception.h"
#include "core/platform/push_messaging.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/secure_session_store.h"
#include "support/fakes/fake_push_platform.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_registrar.h"
#include "support/harness/run_task.h"

using namespace pelvora;
using pelvora::test::RecordingRegistrar;

namespace {

// Members are initialised in declaration order, so platform and prefs must stay above messaging,
// which is built from them. The shared pointers let a test change or inspect the same objects that
// messaging uses.
struct PushFixture {
    std::shared_ptr<test::FakePushPlatform> platform = std::make_shared<test::FakePushPlatform>();
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<PushMessaging> messaging = std::make_shared<PushMessaging>(platform, nullptr, prefs);
    std::shared_ptr<RecordingRegistrar> registrar = std::make_shared<RecordingRegistrar>();
};

} // namespace

class TestPushMessaging : public QObject {
    Q_OBJECT
private slots:
    void subscribeStoresTheTokenOnce() {
        PushFixture f;
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("sub:user")});
        QCOMPARE(f.prefs->getString(QStringLiteral("userFcmTopicToken")),
                 std::optional<QString>(u"tok-1"_qs));
        // The stored tok-1 matches the platform's token, so the second call has nothing to do and
        // the count stays at 1.
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        QCOMPARE(f.platform->calls.size(), 1);
    }

    void refusedPermissionChangesNothing() {
        PushFixture f;
        f.platform->status = PushPermission::denied;
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        // Written by hand so that the unsubscribe has something it could remove. Without
        // permission the key must survive and the platform must see no call.
        test::runTask(f.prefs->setString(QStringLiteral("visitorFcmTopicToken"), QStringLiteral("old")));
        test::runTask(f.messaging->unsubscribePushTopic(QStringLiteral("visitor")));
        QVERIFY(f.platform->calls.isEmpty());
        QVERIFY(!f.prefs->contains(QStringLiteral("userFcmTopicToken")));
        QVERIFY(f.prefs->contains(QStringLiteral("visitorFcmTopicToken")));
    }

    void failedTokenFetchCountsAsNoToken() {
        PushFixture f;
        f.platform->readToken.error = std::runtime_error("no token service");
        // The failed read comes back as an empty optional and does not throw.
        QCOMPARE(test::runTask(f.messaging->fetchPushToken()), std::optional<QString>());
        // With an old token stored and no current one, subscribing turns into clean-up: the topic
        // is left and its key removed, and no sub:user follows.
        test::runTask(f.prefs->setString(QStringLiteral("userFcmTopicToken"), QStringLiteral("old")));
        test::runTask(f.messaging->subscribePushTopic(QStringLiteral("user")));
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("unsub:user")});
        QVERIFY(!f.prefs->contains(QStringLiteral("userFcmTopicToken")));
    }

    void deleteTokenNeverFails() {
        PushFixture f;
        test::runTask(f.messaging->deletePushToken());
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("delete")});
    }

    void refreshMovesTopics_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("registered");
        // The topic that no longer fits is left before the other is joined. Only a signed-in user
        // has the new token registered, hence 1 and 0.
        QTest::newRow("signed in") << true << QStringList{u"unsub:visitor"_qs, u"sub:user"_qs} << 1;
        QTest::newRow("signed out") << false << QStringList{u"unsub:user"_qs, u"sub:visitor"_qs} << 0;
    }
    void refreshMovesTopics() {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, calls);
        QFETCH(int, registered);
        PushFixture f;
        f.registrar->registration.error = ApiException(
            500, QStringLiteral("خطای 500")); // a refused registration does not stop the topic move
        // Both topics start with tok-0. The one to leave therefore has a subscription to end, and
        // the one to join holds a token that differs from tok-1, so it is subscribed again.
        test::runTask(f.prefs->setString(QStringLiteral("visitorFcmTopicToken"), QStringLiteral("tok-0")));
        test::runTask(f.prefs->setString(QStringLiteral("userFcmTopicToken"), QStringLiteral("tok-0")));
        auto store =
            std::make_shared<SecureSessionStore>(std::make_shared<test::MemoryTokenBackend>(), nullptr);
        // A new store over an empty backend counts as signed out, so only the signed-in row needs
        // a step here.
        if (signedIn)
            test::runTask(store->saveJwt(QStringLiteral("a.b.c")));
        PushCoordinator coordinator(f.messaging, store, f.registrar);
        test::runTask(coordinator.onPushTokenRefresh(QStringLiteral("tok-1")));
        QCOMPARE(f.platform->calls, calls);
        QCOMPARE(f.registrar->registration.calls.size(), registered);
    }

    void startListensOnlyWithPermission() {
        PushFixture f;
        // Permission is still open, so start() asks for it, which is the single request call
        // expected below.
        f.platform->status = PushPermission::notDetermined;
        auto store =
            std::make_shared<SecureSessionStore>(std::make_shared<test::MemoryTokenBackend>(), nullptr);
        PushCoordinator coordinator(f.messaging, store, f.registrar);
        test::runTask(coordinator.start());
        QCOMPARE(f.platform->calls, QStringList{QStringLiteral("request")});
        emit f.platform->tokenRefreshed(QStringLiteral("tok-2"));
        // Gives a handler that was queued by the signal the chance to run. Without this, the
        // unchanged count would prove little.
        QCoreApplication::processEvents();
        QCOMPARE(f.platform->calls.size(), 1);

        // Provisional permission is enough to listen. start() can be called again after an attempt
        // that did not get permission.
        f.platform->answer = PushPermission::provisional;
        test::runTask(coordinator.start());
        emit f.platform->tokenRefreshed(QStringLiteral("tok-2"));
        // The signal starts work that nothing here awaits, so the result is polled. last() has an
        // element to return because the request call is already recorded. Nobody is signed in,
        // hence the visitor topic.
        QTRY_COMPARE(f.platform->calls.last(), QStringLiteral("sub:visitor"));
    }

    void syncSendsNullWithoutPushService() {
        PushFixture f;
        // Without a push service there is no token to read, but the registration is still sent,
        // with an empty value.
        SyncPushTokenUseCase withoutPush(f.registrar, nullptr);
        test::runTask(withoutPush());
        SyncPushTokenUseCase withPush(f.registrar, f.messaging);
        // Set after the first sync, so only the second one meets the error. Its call is still
        // recorded, with tok-1.
        f.registrar->registration.error = ApiException(500, QStringLiteral("خطای 500"));
        test::runTask(withPush());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(f.registrar->registration.calls, (QList<std::optional<QString>>{std::nullopt, u"tok-1"_qs}));
    }
};

PELVORA_GUILESS_TEST(TestPushMessaging)
#include "tst_push_messaging.moc"

/*
 * Drives the program's start-up from a filled container to the first screen, with a loopback HTTP
 * server in place of the real API, and checks what is sent, registered, trusted and torn down.
 * Tests hand a container to a RootApp or RootAppState together with the shared data folder, then
 * compare the requests the server recorded, or the container's log of registrations and lookups,
 * with what is expected. Two pieces of state belong to the whole process: whether a first frame
 * has been painted, and the default TLS configuration. That is why the order of the functions
 * matters and why some of them save and restore this state.
 */
#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/requests/push_streams.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/core_modules.h"
#include "app/startup/root_view.h"
#include "app/startup/toolkit_texts.h"
#include "app/startup/trusted_certificates.h"
#include "app_container_fixture.h"
#include "core/base/clock.h"
#include "core/base/first_frame.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "core/net/connectivity_monitor.h"
#include "core/net/network_access.h"
#include "core/net/plain_get.h"
#include "core/platform/push_messaging.h"
#include "core/platform/update_checker.h"
#include "core/prefs/settings_store.h"
#include "core/session/logout.h"
#include "core/storage/app_database.h"
#include "features/account/user_home_screen_factory.h"
#include "program_run.h"
#include "support/harness/expect_throw.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/own_system_store.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"
#include "ui_kit/navigation/navigator.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtTest>

#include <optional>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// What the container saw, as "+Type" for a registration and "?Type" for a lookup.
struct ContainerLog {
    explicit ContainerLog(DiContainer& c) : container(c) {
        // The callback holds this object's address, so the log has to stay where it was
        // constructed for as long as the observer is set.
        c.setObserver([this](DiContainer::Event event, const std::string& type, const QString&) {
            entries.append(
                (event == DiContainer::Event::registered ? QStringLiteral("+") : QStringLiteral("?")) +
                QString::fromStdString(type).remove(QStringLiteral("pelvora::")));
        });
    }
    // Takes the observer off again, since a later container event would otherwise append to a
    // destroyed list. The log must therefore be destroyed before its container, as declaring it
    // after the container ensures.
    ~ContainerLog() { container.setObserver({}); }
    QStringList lookups() const { return entries.filter(QRegularExpression(QStringLiteral("^\\?"))); }
    // Matches a whole entry, not a part of one, and gives -1 when there is none.
    qsizetype indexOf(const QString& entry) const { return entries.indexOf(entry); }

    DiContainer& container;
    QStringList entries;
};

// Gives each recorded request as "METHOD path". Requests sent side by side can arrive in either
// order, so the lines are sorted: "GET /v1/bank" comes before "PUT /v1/user/session" whichever
// came first. Expected lists have to be written in that order too.
QStringList requestLines(const LoopbackServer& server) {
    QStringList lines;
    for (const RecordedRequest& request : server.requests())
        lines.append(QString::fromLatin1(request.method + ' ' + request.path));
    lines.sort();
    return lines;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and pairs each function with the
// one named after it plus "_data". Moving a slot can change which process-wide state it finds.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The server has to exist before the environment variable is set below, because the API
        // base is made from its URL.
        server_ = std::make_unique<LoopbackServer>();
        server_->reply("PUT", "/v1/user/session", ScriptedReply::json(200, R"({"data":{}})"));
        server_->reply("GET", "/v1/bank", ScriptedReply::json(200, R"({"data":{"banks":[]}})"));
        // Read once by AppConfig, before anything asks for it.
        qputenv("PELVORA_API_BASE", server_->url(QStringLiteral("/v1")).toString().toUtf8());
        dataDir_ = std::make_unique<TempDataDir>();
    }
    void cleanupTestCase() {
        dataDir_.reset();
        server_.reset();
    }

    // First of the functions: nothing has been painted in this process yet.
    void requestsWaitForTheFirstFrame() {
        // The painted flag belongs to the process, so a test placed ahead of this one that shows a
        // window would make this check fail.
        QVERIFY(!firstFramePainted());
        server_->clearRequests();
        server_->reply("GET", "/v1/fund", ScriptedReply::json(200, R"({"data":{"funds":[]}})"));
        AppContainer app;
        DiContainer& c = app.container();
        // A stored token without a passcode makes the user home the first screen, so the factory
        // replaced below is the one start() uses. It also causes the session and bank requests
        // expected at the end.
        runTask(c.get<SessionStore>()->saveJwt(makeJwt(R"({"jti":"00000000000007"})")));
        // The first screen asks for something while it is made.
        std::optional<QCoro::Task<ApiResponse>> screenLoad;
        c.remove<UserHomeScreenFactory>();
        c.registerSingleton<UserHomeScreenFactory>([this, &screenLoad](DiContainer& container) {
            return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{[&, this](bool) {
                screenLoad = container.get<ApiClient>()->get(server_->url(QStringLiteral("/v1/fund")));
                return new QWidget;
            }});
        });
        RootApp root(c, dataDir_->path());
        runTask(root.start());
        // An empty optional here would mean that start() never made the first screen, and the
        // checks that follow would prove nothing about held requests.
        QVERIFY(screenLoad);
        // start() has made the screen but not shown it, so the process is still waiting for a
        // frame and requests are held back.
        QVERIFY(firstFrameAwaited());

        // A client closed while its request waits fails that request without sending it.
        ApiClient other(c.get<Logout>(), c.get<SessionStore>(), nullptr, c.get<ConnectivityMonitor>(),
                        nullptr, QStringLiteral("1.0"));
        // A QCoro task starts running when it is called, so this request is already waiting for
        // the first frame when the client is closed on the next line.
        auto held = other.get(server_->url(QStringLiteral("/v1/fund")));
        other.closeApiClient();
        const std::exception_ptr closed = taskError(std::move(held));
        QVERIFY(closed);
        QVERIFY_THROWS_EXCEPTION(ConnectionException, std::rethrow_exception(closed));

        // Runs the event loop for a moment so that a request that wasn't held back has time to
        // reach the server and be counted.
        QTest::qWait(100);
        QCOMPARE(server_->requestCount(), 0);
        // Showing the window brings the first frame, which releases the screen's own request and
        // the two of the start-up refresh.
        root.show();
        QCOMPARE(runTask(std::move(*screenLoad)).statusCode, 200);
        QVERIFY(!firstFrameAwaited());
        // Three requests are due: the screen's fund load, the bank list and the session update.
        // The wait accepts more than three so that a surplus one shows up in the comparison below
        // and not as a timeout.
        QVERIFY(spinUntil([&] { return server_->requestCount() >= 3; }, 5000));
        QCOMPARE(requestLines(*server_),
                 QStringList({QStringLiteral("GET /v1/bank"), QStringLiteral("GET /v1/fund"),
                              QStringLiteral("PUT /v1/user/session")}));
        runTask(root.dispose());
    }

    // The passcode decides the screen and the token decides the requests. With both, the lock
    // covers the user home, yet the refresh is still sent behind it.
    void firstScreen_data() {
        QTest::addColumn<bool>("passcode");
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("requests");
        // Written in sorted order, because requestLines() sorts what the server recorded.
        const QStringList refresh{QStringLiteral("GET /v1/bank"), QStringLiteral("PUT /v1/user/session")};
        QTest::newRow("passcode, no token: the lock")
            << true << false << "passcodeLockScreen" << QStringList();
        QTest::newRow("token, no passcode: the user home") << false << true << "userHomeScreen" << refresh;
        QTest::newRow("neither: sign-in, nothing sent") << false << false << "loginScreen" << QStringList();
        QTest::newRow("both: the lock, and the refresh") << true << true << "passcodeLockScreen" << refresh;
    }
    void firstScreen() {
        QFETCH(bool, passcode);
        QFETCH(bool, token);
        QFETCH(QString, screen);
        QFETCH(QStringList, requests);
        // The server is shared by all rows, so requests left from an earlier one would be counted
        // here.
        server_->clearRequests();
        AppContainer app;
        // Passcode and token have to be stored before start(), which picks the screen and the
        // requests from them.
        if (passcode)
            runTask(app.container().get<SettingsStore>()->savePasscode(
                QStringLiteral("pbkdf2-sha256$1$c2FsdA$aGFzaA")));
        if (token)
            runTask(app.container().get<SessionStore>()->saveJwt(makeJwt(R"({"jti":"00000000000007"})")));

        // The user home's own loads are not the root view's: a titled page stands in for it.
        app.container().remove<UserHomeScreenFactory>();
        app.container().registerSingleton<UserHomeScreenFactory>([](DiContainer&) {
            return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{[](bool openDefaultFund) {
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("userHomeScreen"));
                page->setProperty("openDefaultFund", openDefaultFund);
                return page;
            }});
        });
        {
            // The inner scope ends the root's life before the container's, and lets the last check
            // of the function count requests after the root is gone.
            RootApp root(app.container(), dataDir_->path());
            runTask(root.start());
            // Stops here if no page was pushed, since the next line goes through top().
            QVERIFY(root.navigator()->top());
            const QWidget* page = root.navigator()->top()->content();
            QCOMPARE(page->objectName(), screen);
            // A user home opened as the first screen is asked to open the default fund.
            if (screen == QStringLiteral("userHomeScreen"))
                QCOMPARE(page->property("openDefaultFund").toBool(), true);
            root.show(); // the refresh waits for a first frame

            // Each started call reaches the server once; with nothing started, the loop runs a while idle.
            spinUntil([&] { return server_->requestCount() >= requests.size() && !requests.isEmpty(); },
                      requests.isEmpty() ? 300 : 5000);
            // Handles what is already queued, so that a request arriving right behind the expected
            // ones is seen by the comparison. With the refresh, the wait above ends as soon as two
            // have come.
            QCoreApplication::processEvents();
            QCOMPARE(requestLines(*server_), requests);
            runTask(root.dispose());
        }
        // Counted again after dispose and destruction: tearing down the root must not send
        // anything.
        QCOMPARE(server_->requestCount(), requests.size());
    }

    // Uses RootAppState directly, without a window, to check that disposeRoot() both closes the
    // database and the client and takes them out of the container.
    void teardownClosesAndRemovesBoth() {
        AppContainer app;
        DiContainer& c = app.container();
        RootAppState state(c, dataDir_->path());
        runTask(state.runStartup());
        // This pointer keeps the database alive after the container has dropped it, so its closed
        // state can still be asked for below.
        const std::shared_ptr<AppDatabase> database = c.getOptional<AppDatabase>();
        QVERIFY(database);
        // Using the database first makes sure that the check after disposeRoot() sees a change
        // from open to closed, not a database that was never opened.
        database->execute("SELECT 1");
        QVERIFY(database->isOpen());
        // Kept for the same reason: a holder that outlives the teardown must get an error from the
        // client, not a request that goes out.
        const std::shared_ptr<ApiClient> client = c.get<ApiClient>();

        runTask(state.disposeRoot());
        QVERIFY(!database->isOpen());
        QVERIFY(!c.isRegistered<AppDatabase>());
        QVERIFY(!c.isRegistered<ApiClient>());
        // A closed client fails a new request with the same exception type as one that was waiting
        // when it closed.
        const std::exception_ptr afterClose =
            taskError(client->get(server_->url(QStringLiteral("/v1/fund"))));
        QVERIFY(afterClose);
        QVERIFY_THROWS_EXCEPTION(ConnectionException, std::rethrow_exception(afterClose));
        // Everything else stays; a new root state registers both afresh.
        QVERIFY(c.isRegistered<SessionStore>());
        // Works on the same container as the first state. If either type had been left registered,
        // registerDependencies() would throw the "already defined" error.
        RootAppState next(c, dataDir_->path());
        next.registerDependencies();
        QVERIFY(c.isRegistered<ApiClient>());
        runTask(next.disposeRoot());
    }

    void clearLetsGoOfTheQObjectSingletons() {
        AppContainer app;
        DiContainer& c = app.container();
        RootAppState state(c, dataDir_->path());
        runTask(state.runStartup());
        // A QPointer turns null when its object is destroyed and doesn't keep it alive. The shared
        // pointer from get() ends with this statement, so the test itself holds no reference that
        // could hide a leak.
        QPointer<ApiClient> client(c.get<ApiClient>().get());
        QPointer<UpdateChecker> updates(c.get<UpdateChecker>().get());
        runTask(state.disposeRoot());
        // The client goes with the root state, while the update checker stays with the container
        // until clear().
        QVERIFY(!client);
        c.clear();
        QVERIFY(!updates);
    }

    void modulesRegisterInTheFixedOrderAndBuildNothing() {
        DiContainer c;
        // Has to be in place before the container is filled, or the first registrations would be
        // missed.
        ContainerLog log(c);
        runTask(fillContainer(c, testPlatformSources(std::make_shared<MemoryPreferences>())));

        // One type of each step, in the order of the steps.
        const QStringList steps{"+CrashReporter",         "+PushPlatform",       "+Preferences",
                                "+ConnectivityMonitor",   "+AppVersionInfo",     "+PushMessaging",
                                "+UserLocalData",         "+LocalStore",         "+ResponseCache",
                                "+SettingsStore",         "+CachedFileClient",   "+BankRepository",
                                "+AuthRepository",        "+SessionStore",       "+UserRepository",
                                "+SessionRepository",     "+FundRepository",     "+FundAccountRepository",
                                "+MemberRepository",      "+DepositRepository",  "+LoanRepository",
                                "+InstallmentRepository", "+LoanTurnRepository", "+IncomeExpenseRepository",
                                "+TransferRepository",    "+RequestRepository",  "+NotificationRepository",
                                "+RecipientRepository",   "+UpdateChecker"};
        qsizetype previous = -1;
        // Each step must be found behind the one before it. A missing entry gives -1, which is
        // never greater than previous, so it fails as well, even for the first step, where
        // previous is -1 too.
        for (const QString& step : steps) {
            const qsizetype at = log.indexOf(step);
            QVERIFY2(at > previous, qPrintable(step + " out of order or missing"));
            previous = at;
        }
        // Registering only stores factories. A lookup in this list would mean that a module builds
        // something while the container is still being filled, when what it needs may not be
        // registered yet.
        QCOMPARE(log.lookups(), QStringList());
        QVERIFY(!c.isBuilt<SettingsStore>());
        // The database and the client are left to the root state, which registers them later and
        // removes them when it is disposed.
        QVERIFY(!c.isRegistered<AppDatabase>());
        QVERIFY(!c.isRegistered<ApiClient>());
        // The one registration under a dependency name: looked up without it, it is not defined.
        QVERIFY(c.isRegistered<SendPasswordRecoveryCodeUseCase>(QStringLiteral("user")));
        QVERIFY(!c.isRegistered<SendPasswordRecoveryCodeUseCase>());
        QVERIFY_THROWS_EXCEPTION(DiError, c.get<SendPasswordRecoveryCodeUseCase>());
    }

    // In both rows the same use case is asked for, and the error has to name the type that is
    // really missing further down. With the module removed that is DepositRepository; otherwise
    // the repository is there, but the ApiClient it needs waits for the root state.
    void lookupsBeforeRegistrationFail_data() {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("undefined");
        QTest::newRow("a use case before its module") << "deposit page, module removed"
                                                      << "DepositRepository";
        QTest::newRow("a repository before the root state") << "deposit page"
                                                            << "ApiClient";
    }
    void lookupsBeforeRegistrationFail() {
        QFETCH(QString, lookup);
        QFETCH(QString, undefined);
        DiContainer c;
        runTask(fillContainer(c, testPlatformSources(std::make_shared<MemoryPreferences>())));
        if (lookup.endsWith(QStringLiteral("module removed")))
            c.remove<DepositRepository>();
        try {
            c.get<FetchDepositPageUseCase>();
            // Reached only if get() returned; the expected path leaves the try block with a
            // DiError.
            QFAIL("the lookup succeeded");
        } catch (const DiError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(QStringLiteral("is not defined")), e.what());
            QVERIFY2(message.contains(undefined), e.what());
        }
        // A failed lookup leaves no half-made instance behind, so the use case can still be built
        // once its dependencies are registered.
        QVERIFY(!c.isBuilt<FetchDepositPageUseCase>());
    }

    void registeringTheClientTwiceFails() {
        DiContainer c;
        runTask(fillContainer(c, testPlatformSources(std::make_shared<MemoryPreferences>())));
        RootAppState first(c, dataDir_->path());
        first.registerDependencies();
        // Two root states on one container are refused at the second registration: the first one
        // has not been disposed, so its database and client are still in place.
        RootAppState second(c, dataDir_->path());
        try {
            second.registerDependencies();
            QFAIL("registered twice");
        } catch (const DiError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("already defined")), e.what());
        }
    }

    // The platform sources used here provide no push, and each type built on it must come out as
    // null instead of failing.
    void absentPushLooksUpNothingElse() {
        DiContainer c;
        runTask(fillContainer(c, testPlatformSources(std::make_shared<MemoryPreferences>())));
        for (const char* asked : {"PushMessaging", "PushCoordinator"}) {
            // A new log for each pass starts with no entries, and the old one has already removed
            // its observer by then.
            ContainerLog log(c);
            // The type looked up is fixed at compile time, so the name in the loop can only choose
            // between two written-out calls.
            const bool present = qstrcmp(asked, "PushMessaging") == 0
                                     ? bool(c.getOptional<PushMessaging>())
                                     : bool(c.getOptional<PushCoordinator>());
            QVERIFY(!present);
            // Each factory asks for the type it depends on and stops at null. PushMessaging and
            // PushPlatform show up again in the second pass because an absent result isn't kept,
            // so the container asks their factories anew.
            const QStringList chain =
                qstrcmp(asked, "PushMessaging") == 0
                    ? QStringList{"?PushMessaging", "?PushPlatform"}
                    : QStringList{"?PushCoordinator", "?PushMessaging", "?PushPlatform"};
            QCOMPARE(log.lookups(), chain);
        }
        // The sync then sends the session a null token.
        QVERIFY(!c.getOptional<PushRequestStream>());
    }

    void brokenCertificateSkipsOnlyItself_data() {
        QTest::addColumn<bool>("firstBroken");
        QTest::addColumn<bool>("secondBroken");
        QTest::addColumn<int>("added");
        QTest::newRow("both good") << false << false << 2;
        QTest::newRow("first broken") << true << false << 1;
        QTest::newRow("both broken") << true << true << 0;
    }
    void brokenCertificateSkipsOnlyItself() {
        QFETCH(bool, firstBroken);
        QFETCH(bool, secondBroken);
        QFETCH(int, added);
        // The default configuration is shared by the whole process. It is saved here and put back
        // at the end so that the next row starts from the same roots.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        // A certificate trusted earlier in the run stays trusted.
        const QSslCertificate earlier = QSslCertificate::fromData(LoopbackServer::testCaPem()).value(0);
        QVERIFY(!earlier.isNull());
        QCOMPARE(addTrustedCertificates(QList<QByteArray>{LoopbackServer::testCaPem()}), 1);
        // The bundled root, then a second certificate (the test server's).
        QList<QByteArray> pems = bundledCertificates();
        // The code below uses index 1 for the server's certificate, which holds only while exactly
        // one root is bundled.
        QCOMPARE(pems.size(), 1);
        QFile serverPem(QStringLiteral(PELVORA_TEST_DATA_DIR "/tls/server.pem"));
        QVERIFY(serverPem.open(QIODevice::ReadOnly));
        pems.append(serverPem.readAll());
        // Parsed before the entry may be emptied, because the last checks need the certificate in
        // every row.
        const QSslCertificate second = QSslCertificate::fromData(pems.at(1)).value(0);
        QVERIFY(!second.isNull());
        if (firstBroken)
            pems[0] =
                QByteArrayLiteral("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
        if (secondBroken)
            pems[1].clear();
        // The result counts the certificates added, not the entries given. With the first entry
        // broken, the second still goes in and the count is 1.
        QCOMPARE(addTrustedCertificates(pems), added);

        const QSslConfiguration after = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> trusted = after.caCertificates();
        QCOMPARE(trusted.contains(second), !secondBroken);
        QVERIFY(trusted.contains(earlier));
        // Adding further certificates must keep the earlier one without listing it a second time.
        QCOMPARE(trusted.count(earlier), 1);
        // Adding roots must not change how strictly peers are verified.
        QCOMPARE(after.peerVerifyMode(), before.peerVerifyMode());
        QSslConfiguration::setDefaultConfiguration(before);
    }

    // Start-up's trust through a system store of its own (a child run of this test in a mount namespace): the
    // test server's CA in the system's store or in the bundle, or in neither. Start-up keeps the system's
    // roots and adds the bundled ones (after the first frame, on a worker), so that a GET outside the API, as
    // the update check and the images send, reaches the server in the first two cases and is refused in the
    // last.
    void trustedThroughTheSystemStoreOrTheBundle_data() {
        QTest::addColumn<bool>("inSystemStore");
        QTest::addColumn<bool>("bundled");
        QTest::newRow("system store") << true << false;
        QTest::newRow("bundled root only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    // Runs in two roles. The parent starts this same program again for the current row with a
    // system store of its own and only looks at the exit code; the child does the real checks.
    void trustedThroughTheSystemStoreOrTheBundle() {
        QFETCH(bool, inSystemStore);
        QFETCH(bool, bundled);
        static constexpr char kChild[] = "PELVORA_TEST_OWN_SYSTEM_STORE";
        // The variable tells the roles apart. It is unset in the parent, which gives its name to
        // the harness for the child run.
        if (!qEnvironmentVariableIsSet(kChild)) {
            const QList<QByteArray> store =
                inSystemStore ? QList<QByteArray>{LoopbackServer::testCaPem()} : QList<QByteArray>{};
            // Qt Test accepts "function:row tag" as an argument, so the child runs only the
            // current row, for instance the one tagged "system store".
            const QString test = QStringLiteral("trustedThroughTheSystemStoreOrTheBundle:") +
                                 QString::fromLatin1(QTest::currentDataTag());
            const OwnSystemStoreRun run =
                runWithOwnSystemStore(store, QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("tst_startup"), test}, kChild);
            // Not every machine allows a mount namespace. That skips the row, while a child that
            // ran and failed fails it below.
            if (!run.ran)
                QSKIP(qPrintable(QStringLiteral("no mount namespace here: ") + run.output));
            QVERIFY2(run.exitCode == 0, qPrintable(run.output));
            return;
        }
        // The child: the system store is the folder mounted over /etc/ssl/certs.
        LoopbackServer server(LoopbackServer::Transport::https);
        server.reply("GET", "/app/version.json", ScriptedReply::json(200, R"({"windows":{"version":1}})"));
        // Captures the flag by value, as the list is asked for later, when the certificates are
        // added.
        const auto certificates = [bundled] {
            QList<QByteArray> pems = bundledCertificates();
            if (bundled)
                pems.append(LoopbackServer::testCaPem());
            return pems;
        };
        // Order matters from here on: a frame is announced as expected, the trust work is queued
        // behind it, and nothing is held until the frame is reported. From then on requests wait
        // for the worker.
        expectFirstFrame();
        trustAfterFirstFrame(certificates);
        QVERIFY(!tlsTrustHeld());
        noteFirstFramePainted();
        QVERIFY(tlsTrustHeld()); // the requests wait for the worker
        const bool trusted = inSystemStore || bundled;
        // Started while trust is still held. If it didn't wait, the row with only the bundled root
        // could be refused because the root wasn't added yet.
        auto fetching = plainGet(networkAccessManager(), server.url(QStringLiteral("/app/version.json")),
                                 std::chrono::seconds(20));
        if (trusted)
            QCOMPARE(runTask(std::move(fetching)).statusCode, 200);
        else
            (void)expectThrow<TransferError>(std::move(fetching));
        QVERIFY(!tlsTrustHeld());
        // When the certificate is refused the connection ends before any HTTP request is sent, so
        // the server has recorded none.
        QCOMPARE(server.requestCount(), trusted ? 1 : 0);
        // The bundled root is among the trusted ones whatever the system holds.
        const QSslCertificate bundledRoot =
            QSslCertificate::fromData(bundledCertificates().value(0)).value(0);
        QVERIFY(!bundledRoot.isNull());
        QVERIFY(trustedCertificates().contains(bundledRoot));
        // Sets the first-frame state back, as it is shared by the process.
        forgetFirstFrame();
    }

    // The first size and the smallest, each cut to the room on the screen.
    void windowSizesFitTheRoom_data() {
        // Width and height are cut separately: each is the smaller of the room and the wanted size
        // (1024×720 first, 640×480 minimum), but at least 1. A room of 600×1000 gives 600×720 and
        // 600×480, and a room of 0×-4 gives 1×1 for both.
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("large screen") << QSize(1920, 1040) << QSize(1024, 720) << QSize(640, 480);
        QTest::newRow("scale 2 on 1280x800") << QSize(634, 370) << QSize(634, 370) << QSize(634, 370);
        QTest::newRow("between the sizes") << QSize(900, 600) << QSize(900, 600) << QSize(640, 480);
        QTest::newRow("narrow and tall") << QSize(600, 1000) << QSize(600, 720) << QSize(600, 480);
        QTest::newRow("no room") << QSize(0, -4) << QSize(1, 1) << QSize(1, 1);
    }
    void windowSizesFitTheRoom() {
        QFETCH(QSize, room);
        QFETCH(QSize, first);
        QFETCH(QSize, minimum);
        const WindowSizes sizes = windowSizesFor(room);
        QCOMPARE(sizes.first, first);
        QCOMPARE(sizes.minimum, minimum);
    }

    // On a screen smaller than the first size (the offscreen one is 800×600) the window opens whole on it,
    // its minimum met.
    void windowOpensOnTheScreen() {
        QWidget window;
        applyWindowLimits(window);
        const QRect available = window.screen()->availableGeometry();
        // On a wider screen the window would fit without being cut, and the checks below would
        // pass without testing anything.
        QVERIFY2(available.width() < preferredWindowSize.width(),
                 "the screen leaves less than the first size");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frame geometry includes the title bar and borders, which have to fit on the screen
        // as well. It is read only after the window is exposed, since the frame isn't known before
        // that.
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1 %2 in %3 %4")
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        QVERIFY(window.minimumWidth() <= available.width() && window.minimumHeight() <= available.height());
    }

    // Every bundled certificate is in force and has more than 90 days left: the time to replace one.
    void bundledCertificatesOutlastNinetyDays() {
        const QList<QByteArray> pems = bundledCertificates();
        // With an empty list the loop below would pass without checking a certificate.
        QVERIFY(!pems.isEmpty());
        const QDateTime now = Clock::instance().now();
        for (const QByteArray& pem : pems) {
            const QList<QSslCertificate> parsed = QSslCertificate::fromData(pem, QSsl::Pem);
            // Each entry must hold exactly one certificate. This also makes first() valid on the
            // next line.
            QCOMPARE(parsed.size(), 1);
            const QSslCertificate& certificate = parsed.first();
            const QString name = certificate.subjectDisplayName();
            QVERIFY2(certificate.effectiveDate() <= now, qPrintable(name));
            // The comparison is strict: with exactly 90 days left the test already fails. In a
            // common year, a certificate ending at midnight on 1 April fails from midnight on 1
            // January.
            QVERIFY2(
                now.addDays(90) < certificate.expiryDate(),
                qPrintable(name + QStringLiteral(" ends ") + certificate.expiryDate().toString(Qt::ISODate)));
        }
    }

    // The TLS backend is not loaded for the first frame: the bundled root is trusted from just after it,
    // ahead of the requests held for it.
    void bundledRootTrustedAfterTheFirstFrame() {
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const QSslCertificate bundled = QSslCertificate::fromData(bundledCertificates().value(0)).value(0);
        QVERIFY(!bundled.isNull());
        // Takes the bundled root out of the defaults first. An earlier function may have added it,
        // and then the check at the frame couldn't tell when it became trusted.
        QSslConfiguration without = before;
        QList<QSslCertificate> roots = before.caCertificates();
        roots.removeAll(bundled);
        without.setCaCertificates(roots);
        QSslConfiguration::setDefaultConfiguration(without);
        // Windows shown by earlier functions have set the painted state, so it is reset for the
        // program run below to have a first frame again.
        forgetFirstFrame();
        // Starts empty so that a callback that never ran differs from one that found the root not
        // trusted. The comparison below accepts only the latter.
        std::optional<bool> trustedAtTheFrame;
        afterFirstFrame([&] {
            trustedAtTheFrame = QSslConfiguration::defaultConfiguration().caCertificates().contains(bundled);
        });

        ProgramRun run;
        QVERIFY(run.start());
        QVERIFY(spinUntil([] { return firstFramePainted(); }, ProgramRun::kWaitMs));
        QCOMPARE(trustedAtTheFrame, std::optional<bool>(false));
        // Added on a worker, while the requests wait.
        QVERIFY(spinUntil([] { return !tlsTrustHeld(); }, ProgramRun::kWaitMs));
        QVERIFY(QSslConfiguration::defaultConfiguration().caCertificates().contains(bundled));
        // The program has to end before the saved configuration is put back.
        QVERIFY(run.quit());
        QSslConfiguration::setDefaultConfiguration(before);
    }

    void licenceTexts() {
        // The text starts with an invisible right-to-left mark, U+200F, so the number begins at
        // index 1. That is why mid(1, 2) finds "12" below.
        const QString three = PersianToolkitTexts::licenceCount(3);
        QCOMPARE(three, QString(QChar(0x200F)) + QStringLiteral("3 لایسنس"));
        QCOMPARE(PersianToolkitTexts::licenceCount(12).mid(1, 2), QStringLiteral("12"));
        QCOMPARE(PersianToolkitTexts::licencesPageTitle(), QStringLiteral("لایسنس\u200cها"));

        const LicenceEntry font = embeddedFontLicence();
        QVERIFY(font.text.contains(QStringLiteral("Vazirmatn")));
        QVERIFY(font.text.contains(QStringLiteral("SIL OPEN FONT LICENSE Version 1.1")));
    }

private:
    // Both are made in initTestCase() and shared by the functions. They are released in
    // cleanupTestCase(), the folder before the server.
    std::unique_ptr<LoopbackServer> server_;
    std::unique_ptr<TempDataDir> dataDir_;
};

// The moc output is included after this line because a class with Q_OBJECT in a .cpp file needs
// its meta-object code in the same translation unit.
PELVORA_TEST(TestStartup)
#include "tst_startup.moc"

/*
 * Checks a SiteUpdateChecker against a scripted loopback HTTP server, covering the answer, the
 * stored version, the change signal and the addresses handed to the opener. Each case builds an
 * UpdateFixture, which wires the checker to in-memory preferences, a fake connectivity monitor and
 * a recording opener. The server outlives the fixtures, so the constructor resets it before a case
 * scripts its own reply. A normal check reports failure by an exception whose text failureMessage
 * extracts, while a silent check of the same failure gives an empty answer.
 */
#include "core/base/first_frame.h"
#include "core/net/api_exception.h"
#include "core/platform/site_update_checker.h"
#include "core/platform/url_opener.h"
#include "core/prefs/memory_preferences.h"
#include "support/fakes/failing_preferences.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/recording_opener.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

using namespace pelvora;
using namespace std::chrono_literals;
using pelvora::test::FailingPreferences;
using pelvora::test::RecordingOpener;

namespace {

// Failure texts are compared with these three character for character, so a changed wording in the
// checker has to be changed here too.
const QString kNoConnection = QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید.");
const QString kTimedOut = QStringLiteral("ارتباط با سرور برقرار نشد.");
const QString kFetchFailed = QStringLiteral("خطا در دریافت اطلاعات");

struct UpdateFixture {
    // Passing the same store to two fixtures imitates a restart of the program; a null one gives
    // the case a fresh, empty store.
    explicit UpdateFixture(const QString& build = "56", std::shared_ptr<MemoryPreferences> prefs = nullptr)
        : preferences(prefs ? prefs : std::make_shared<MemoryPreferences>()) {
        // The server is shared, so requests logged by an earlier case would otherwise spoil exact
        // counts such as the zero expected in noConnection().
        server.clearRequests();
        server.script("GET", "/app/version.json", {});
        // Only the site's root is given; the checker adds /app/version.json itself, the path that
        // serve() scripts.
        checker = make(build, QUrl(server.url("").toString()));
    }
    // Builds a further checker on the fixture's own preferences, connectivity and opener, for
    // cases that need another site or a shorter timeout. It receives a plain pointer to network,
    // so it must not outlive the fixture.
    std::unique_ptr<SiteUpdateChecker> make(const QString& build, const QUrl& site,
                                            std::chrono::milliseconds timeout = 2000ms) {
        return std::make_unique<SiteUpdateChecker>(preferences, connectivity, build, site, &network, opener,
                                                   timeout);
    }
    // One call covers repeated checks: answers() checks twice after a single serve().
    void serve(const QByteArray& body, int status = 200, const QByteArray& type = "application/json") {
        server.reply("GET", "/app/version.json", {status, {}, body, type});
    }
    // No value means that nothing was ever stored, which differs from a stored 0.
    std::optional<qint64> lastVersion() const { return preferences->getInt("lastVersion"); }

    // One server for the whole run: starting and stopping one per case is slow.
    static test::LoopbackServer& sharedServer() {
        // Built when the first fixture asks for it, not during static initialisation.
        static test::LoopbackServer instance;
        return instance;
    }
    test::LoopbackServer& server = sharedServer();
    QNetworkAccessManager network;
    std::shared_ptr<MemoryPreferences> preferences;
    std::shared_ptr<test::FakeConnectivityMonitor> connectivity =
        std::make_shared<test::FakeConnectivityMonitor>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Declared last so that it is destroyed first, while the network manager it was given a
    // pointer to still exists.
    std::unique_ptr<SiteUpdateChecker> checker;
};

// Turns the outcome of a check into text, so that one comparison covers the exception's type,
// status and message. An exception carrying status 404 would give "<status 404>" and fail a
// comparison with kFetchFailed, so the 404 row also shows that the status is not passed on.
QString failureMessage(QCoro::Task<std::optional<QString>> task) {
    const std::exception_ptr error = test::taskError(std::move(task));
    if (!error)
        return QStringLiteral("<no failure>");
    // An exception_ptr cannot be inspected directly; rethrowing it is the way to reach its type
    // and fields.
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionException& e) {
        return e.statusCode == 0 ? e.message : QStringLiteral("<status %1>").arg(e.statusCode);
    } catch (...) {
        return QStringLiteral("<another exception>");
    }
}

} // namespace

using OptionalText = std::optional<QString>;
// The macro specialises a global Qt template and has to stand outside any namespace, which is why
// the unnamed namespace closes above and opens again below.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// The running build, the server's reply, and the check's answer, stored version and verdict.
struct UpdateAnswerCase {
    QString build;
    QByteArray body;
    QByteArray contentType;
    // Empty when the server has nothing newer, "web" when it has but names no address, otherwise
    // the address itself.
    OptionalText answer;
    // The version the server named, stored whether or not it is newer than the build.
    qint64 stored;
    bool newer;
};

} // namespace

Q_DECLARE_METATYPE(UpdateAnswerCase)

class TestUpdateChecker : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void newerVersionSurvivesRestart();
    void failures_data();
    void failures();
    void noConnection();
    void timeOut();
    void refusedManifestAddress_data();
    void refusedManifestAddress();
    void failedPreferenceWrite();
    void requestCarriesNoApiHeaders();
    void waitsForTheFirstFrame_data();
    void waitsForTheFirstFrame();
    void openDownloadAddress_data();
    void openDownloadAddress();
};

void TestUpdateChecker::answers_data() {
    QTest::addColumn<UpdateAnswerCase>("c");

    const QByteArray json = "application/json";
    const QByteArray withUrl = R"({"windows":{"version":57,"url":"https://dl.example/pelvora-57.exe"}})";
    // 57 is above the running 56, so the answer is the address from the manifest.
    QTest::newRow("newer") << UpdateAnswerCase{.build = "56",
                                               .body = withUrl,
                                               .contentType = json,
                                               .answer = OptionalText("https://dl.example/pelvora-57.exe"),
                                               .stored = 57,
                                               .newer = true};
    // The comparison is strict: 56 against 56 gives no answer although an address is present, yet
    // 56 is still stored.
    QTest::newRow("same") << UpdateAnswerCase{
        .build = "56",
        .body = QByteArray(R"({"windows":{"version":56,"url":"https://dl.example/x"}})"),
        .contentType = json,
        .answer = OptionalText(),
        .stored = 56,
        .newer = false};
    // The stored number follows the server even below the running build; it is not a running
    // maximum.
    QTest::newRow("older") << UpdateAnswerCase{.build = "56",
                                               .body = QByteArray(R"({"windows":{"version":55}})"),
                                               .contentType = json,
                                               .answer = OptionalText(),
                                               .stored = 55,
                                               .newer = false};
    // Without an address the answer is the word "web", which openDownloadAddress() turns into the
    // site itself.
    QTest::newRow("newer without url")
        << UpdateAnswerCase{.build = "56",
                            .body = QByteArray(R"({"windows":{"version":60}})"),
                            .contentType = json,
                            .answer = OptionalText("web"),
                            .stored = 60,
                            .newer = true};
    // A JSON null counts as a missing address, whereas a number there fails the whole check, as
    // the "url not text" row shows.
    QTest::newRow("null url") << UpdateAnswerCase{.build = "56",
                                                  .body =
                                                      QByteArray(R"({"windows":{"url":null,"version":60}})"),
                                                  .contentType = json,
                                                  .answer = OptionalText("web"),
                                                  .stored = 60,
                                                  .newer = true};
    // If the 99 under "android" were read, the answer would be "web" instead of empty.
    QTest::newRow("other platforms ignored") << UpdateAnswerCase{
        .build = "56",
        .body = QByteArray(R"({"android":{"version":99},"windows":{"version":56},"extra":[1]})"),
        .contentType = json,
        .answer = OptionalText(),
        .stored = 56,
        .newer = false};
    // "2.3.1" is not a whole decimal number, so the build counts as 0 and even version 1 is newer.
    QTest::newRow("build not decimal counts 0")
        << UpdateAnswerCase{.build = "2.3.1",
                            .body = QByteArray(R"({"windows":{"version":1}})"),
                            .contentType = json,
                            .answer = OptionalText("web"),
                            .stored = 1,
                            .newer = true};
    // 0 against 0 is not newer, but 0 is a valid version and is stored as such.
    QTest::newRow("empty build counts 0")
        << UpdateAnswerCase{.build = "",
                            .body = QByteArray(R"({"windows":{"version":0}})"),
                            .contentType = json,
                            .answer = OptionalText(),
                            .stored = 0,
                            .newer = false};

    // This encoder writes no byte order mark by default, so the charset in the content type is
    // what announces the encoding.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // encode() returns a lazy proxy; naming QByteArray as the type runs the conversion while the
    // temporary string is still alive.
    const QByteArray utf16Body = utf16.encode(QString::fromUtf8(withUrl));
    QTest::newRow("utf-16 charset") << UpdateAnswerCase{
        .build = "56",
        .body = utf16Body,
        .contentType = QByteArray("application/json; charset=UTF-16LE"),
        .answer = OptionalText("https://dl.example/pelvora-57.exe"),
        .stored = 57,
        .newer = true};
    // The content type alone does not disqualify a reply: JSON sent as text/plain gives the same
    // answer as the first row.
    QTest::newRow("text/plain without charset")
        << UpdateAnswerCase{.build = "56",
                            .body = withUrl,
                            .contentType = QByteArray("text/plain"),
                            .answer = OptionalText("https://dl.example/pelvora-57.exe"),
                            .stored = 57,
                            .newer = true};
}

void TestUpdateChecker::answers() {
    QFETCH(UpdateAnswerCase, c);

    UpdateFixture f(c.build);
    f.serve(c.body, 200, c.contentType);
    // Attached before the first check, so the counts below include every notification.
    QSignalSpy changed(f.checker.get(), &UpdateChecker::changed);
    // The store is fresh, so there is nothing to compare the build with until a check has run.
    QVERIFY(!f.checker->hasNewerVersion());
    QCOMPARE(test::runTask(f.checker->checkForUpdate()), c.answer);
    QCOMPARE(f.lastVersion(), std::optional<qint64>(c.stored));
    // The signal marks a completed check, not a newer version: it also comes in the "same" and
    // "older" rows.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.checker->hasNewerVersion(), c.newer);
    // A silent check answers the same and notifies again.
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), c.answer);
    QCOMPARE(changed.count(), 2);
}

// Shares one store between three fixtures, so that only the preferences carry over from one
// program run to the next.
void TestUpdateChecker::newerVersionSurvivesRestart() {
    auto prefs = std::make_shared<MemoryPreferences>();
    {
        UpdateFixture f("56", prefs);
        f.serve(R"({"windows":{"version":57}})");
        QCOMPARE(test::runTask(f.checker->checkForUpdate()), OptionalText("web"));
    }
    UpdateFixture restarted("56", prefs);
    // Offline, the verdict has to rest on the stored 57 against build 56.
    restarted.connectivity->setConnected(false);
    QVERIFY(restarted.checker->hasNewerVersion());
    // The updated program reaches the stored build.
    UpdateFixture updated("57", prefs);
    // 57 is not above 57, so the notice goes away without another check.
    QVERIFY(!updated.checker->hasNewerVersion());
}

void TestUpdateChecker::failures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    const QByteArray json = "application/json";
    // A body that would succeed with status 200, so the 404 and 500 rows fail because of their
    // status alone.
    const QByteArray good = R"({"windows":{"version":57}})";
    QTest::newRow("404") << 404 << good << json;
    QTest::newRow("500") << 500 << good << json;
    // A success status is not enough when no manifest comes with it.
    QTest::newRow("204") << 204 << QByteArray() << json;
    QTest::newRow("html page") << 200 << QByteArray("<html><body>maintenance</body></html>")
                               << QByteArray("text/html");
    QTest::newRow("empty body") << 200 << QByteArray() << json;
    // The object inside is valid, but the top level has to be an object itself.
    QTest::newRow("array") << 200 << QByteArray(R"([{"windows":{"version":57}}])") << json;
    QTest::newRow("no windows") << 200 << QByteArray(R"({"version":57})") << json;
    QTest::newRow("windows not object") << 200 << QByteArray(R"({"windows":57})") << json;
    QTest::newRow("no version") << 200 << QByteArray(R"({"windows":{"url":"https://x"}})") << json;
    // Text is not converted to a number, even when it consists of digits only; the next two rows
    // refuse a fraction and a bool in the same way.
    QTest::newRow("version text") << 200 << QByteArray(R"({"windows":{"version":"57"}})") << json;
    QTest::newRow("version fraction") << 200 << QByteArray(R"({"windows":{"version":57.5}})") << json;
    QTest::newRow("version bool") << 200 << QByteArray(R"({"windows":{"version":true}})") << json;
    // This is 2^64 - 1, above the largest qint64, 9223372036854775807; it must fail rather than
    // wrap or be clamped.
    QTest::newRow("version too large")
        << 200 << QByteArray(R"({"windows":{"version":18446744073709551615}})") << json;
    // A bad address fails the whole reply although the version beside it is valid.
    QTest::newRow("url not text") << 200 << QByteArray(R"({"windows":{"version":57,"url":5}})") << json;
    QTest::newRow("truncated") << 200 << QByteArray(R"({"windows":{"version":57)") << json;
    // The bytes FF and FE never occur in UTF-8. Decoding must fail here rather than replace them
    // and carry on with a damaged address.
    QTest::newRow("bad utf-8") << 200 << QByteArray("{\"windows\":{\"version\":57,\"url\":\"\xff\xfe\"}}")
                               << json;
    // The body is readable UTF-8, but an unknown charset name must not fall back to it.
    QTest::newRow("unknown charset") << 200 << good << QByteArray("application/json; charset=x-no-such");
}

void TestUpdateChecker::failures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    UpdateFixture f;
    // Seeding 40 lets the case tell an untouched store from one that a failed check overwrote or
    // cleared.
    test::runTask(f.preferences->setInt("lastVersion", 40));
    f.serve(body, status, contentType);
    QSignalSpy changed(f.checker.get(), &UpdateChecker::changed);

    QCOMPARE(failureMessage(f.checker->checkForUpdate()), kFetchFailed);
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), OptionalText());
    QCOMPARE(f.lastVersion(), std::optional<qint64>(40));
    QCOMPARE(changed.count(), 0);
}

void TestUpdateChecker::noConnection() {
    UpdateFixture f;
    // A good reply is ready, so the zero requests below show that both checks stop before the
    // network.
    f.serve(R"({"windows":{"version":57}})");
    f.connectivity->setConnected(false);
    QCOMPARE(failureMessage(f.checker->checkForUpdate()), kNoConnection);
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), OptionalText());
    QVERIFY(f.server.requestCount() == 0);
    QVERIFY(!f.lastVersion().has_value());
}

void TestUpdateChecker::timeOut() {
    UpdateFixture f;
    f.server.reply("GET", "/app/version.json", {200, {}, "{}", "application/json", 60000});
    // The 100 ms limit keeps the case short: two checks wait about 200 ms in all, against 4 s with
    // the default of 2000 ms.
    auto quick = f.make("56", QUrl(f.server.url("").toString()), 100ms);
    QCOMPARE(failureMessage(quick->checkForUpdate()), kTimedOut);
    QCOMPARE(test::runTask(quick->checkForUpdate(true)), OptionalText());
}

// Each address is refused with the general fetch message; there is no text of its own for a bad
// site address.
void TestUpdateChecker::refusedManifestAddress_data() {
    QTest::addColumn<QUrl>("site");
    QTest::newRow("plain http") << QUrl("http://pelvora.example");
    QTest::newRow("ftp") << QUrl("ftp://pelvora.example");
    QTest::newRow("empty") << QUrl();
}

void TestUpdateChecker::refusedManifestAddress() {
    QFETCH(QUrl, site);
    UpdateFixture f;
    auto checker = f.make("56", site);
    QCOMPARE(failureMessage(checker->checkForUpdate()), kFetchFailed);
    QCOMPARE(test::runTask(checker->checkForUpdate(true)), OptionalText());
    QVERIFY(!f.lastVersion().has_value());
}

void TestUpdateChecker::failedPreferenceWrite() {
    auto prefs = std::make_shared<FailingPreferences>();
    // Reading still works, so the case can look at the store after the refused write.
    prefs->failWrites = true;
    UpdateFixture f("56", prefs);
    f.serve(R"({"windows":{"version":57}})");
    QSignalSpy changed(f.checker.get(), &UpdateChecker::changed);
    // A good reply that cannot be stored counts as a failed check.
    QCOMPARE(failureMessage(f.checker->checkForUpdate()), kFetchFailed);
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), OptionalText());
    // The signal must follow a successful write; listeners would otherwise read the old version
    // from the store.
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.lastVersion().has_value());
    // The verdict must not be kept in the checker's memory either, or it would disagree with the
    // store.
    QVERIFY(!f.checker->hasNewerVersion());
}

void TestUpdateChecker::requestCarriesNoApiHeaders() {
    UpdateFixture f;
    f.serve(R"({"windows":{"version":57}})");
    test::runTask(f.checker->checkForUpdate());
    const auto seen = f.server.requests();
    // Returns from the case on a mismatch, so seen[0] below is read only when exactly one request
    // exists.
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].path, QByteArray("/app/version.json"));
    // The name goes in as the message, so a failure tells which header was sent.
    for (const char* name : {"Authorization", "App-Version", "Cookie"})
        QVERIFY2(!seen[0].header(name).has_value(), name);
}

void TestUpdateChecker::waitsForTheFirstFrame_data() {
    QTest::addColumn<bool>("checkerGone");
    QTest::newRow("checked after the frame") << false;
    QTest::newRow("checker gone before the frame") << true;
}

void TestUpdateChecker::waitsForTheFirstFrame() {
    QFETCH(bool, checkerGone);
    // The first-frame state is global. The guard clears it on every way out, including the early
    // returns of a failed QCOMPARE, so that later cases do not wait for a frame.
    const auto forget = qScopeGuard([] { forgetFirstFrame(); });
    UpdateFixture f;
    f.serve(R"({"windows":{"version":57}})");
    // Has to come before the check starts; without it a check runs at once, as in the other cases.
    expectFirstFrame();
    // Two layers: the outer optional tells whether the task delivered a result, the inner one is
    // the check's own answer.
    std::optional<OptionalText> answer;
    std::exception_ptr error;
    bool done = false;
    // Starts the check without blocking and reports through the three pointers, so those variables
    // are declared before driver and outlive it.
    auto driver = test::detail::drive(f.checker->checkForUpdate(), &answer, &error, &done);
    // Runs the event loop long enough for a premature request to reach the server and be counted.
    QTest::qWait(100);
    QVERIFY(!done);
    QCOMPARE(f.server.requestCount(), 0);
    // Destroys the checker while its task is still suspended; once resumed, the task has to fail
    // instead of using the object.
    if (checkerGone)
        f.checker.reset();

    noteFirstFramePainted();
    test::detail::spin(done, 5000);
    if (checkerGone) {
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const ConnectionException& e) {
            QCOMPARE(e.message, kFetchFailed);
        }
        QCOMPARE(f.server.requestCount(), 0);
    } else {
        QVERIFY(!error);
        QCOMPARE(*answer, OptionalText("web"));
        QCOMPARE(f.server.requestCount(), 1);
        QCOMPARE(f.lastVersion(), std::optional<qint64>(57));
    }
}

// In the rows that expect a refusal the opener is set to succeed, so a false result can only come
// from the checker's own decision.
void TestUpdateChecker::openDownloadAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("succeed");
    QTest::addColumn<QString>("opened"); // empty: nothing opened
    QTest::addColumn<bool>("result");
    QTest::newRow("https") << "https://dl.example/p-57.exe" << true << "https://dl.example/p-57.exe" << true;
    // "web" stands for the site that the checker was built with, not for an address.
    QTest::newRow("web opens the site") << "web" << true << "https://pelvora.example" << true;
    // The address is acceptable and reaches the opener; only the opener's failure makes the result
    // false.
    QTest::newRow("opener fails") << "https://dl.example/p.exe" << false << "https://dl.example/p.exe"
                                  << false;
    QTest::newRow("http") << "http://dl.example/p.exe" << true << "" << false;
    // Loopback gets no exception here: a download address has to be https.
    QTest::newRow("loopback http") << "http://127.0.0.1/p.exe" << true << "" << false;
    QTest::newRow("file") << "file:///tmp/p.exe" << true << "" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << true << "" << false;
    QTest::newRow("empty") << "" << true << "" << false;
    // The third slash starts the path, so this https address has an empty host.
    QTest::newRow("no host") << "https:///p.exe" << true << "" << false;
}

void TestUpdateChecker::openDownloadAddress() {
    QFETCH(QString, address);
    QFETCH(bool, succeed);
    QFETCH(QString, opened);
    QFETCH(bool, result);
    UpdateFixture f;
    auto checker = f.make("56", QUrl("https://pelvora.example"));
    f.opener->succeed = succeed;
    QCOMPARE(checker->openDownloadAddress(address), result);
    if (opened.isEmpty())
        QVERIFY(f.opener->opened.isEmpty());
    else
        QCOMPARE(f.opener->opened, QList<QUrl>{QUrl(opened)});
}

PELVORA_GUILESS_TEST(TestUpdateChecker)
#include "tst_update_checker.moc"

#include "core/net/api_exception.h"
#include "core/platform/site_update_checker.h"
#include "core/platform/url_opener.h"
#include "core/prefs/memory_preferences.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

using namespace pelvora;
using namespace std::chrono_literals;

namespace {

const QString kNoConnection = QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید.");
const QString kTimedOut = QStringLiteral("ارتباط با سرور برقرار نشد.");
const QString kFetchFailed = QStringLiteral("خطا در دریافت اطلاعات");

class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool succeed = true;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return succeed;
    }
};

// Preferences whose writes fail to persist.
class FailingPreferences : public MemoryPreferences {
protected:
    QCoro::Task<void> persist() override {
        throw std::runtime_error("disk full");
        co_return;
    }
};

struct Fixture {
    explicit Fixture(const QString& build = "56", std::shared_ptr<MemoryPreferences> prefs = nullptr)
        : preferences(prefs ? prefs : std::make_shared<MemoryPreferences>()) {
        server.clearRequests();
        server.script("GET", "/app/version.json", {});
        checker = make(build, QUrl(server.url("").toString()));
    }
    std::unique_ptr<SiteUpdateChecker> make(const QString& build, const QUrl& site,
                                            std::chrono::milliseconds timeout = 2000ms) {
        return std::make_unique<SiteUpdateChecker>(preferences, connectivity, build, site, &network, opener,
                                                   timeout);
    }
    void serve(const QByteArray& body, int status = 200, const QByteArray& type = "application/json") {
        server.reply("GET", "/app/version.json", {status, {}, body, type});
    }
    std::optional<qint64> lastVersion() const { return preferences->getInt("lastVersion"); }

    // One server for the whole run: starting and stopping one per case is slow.
    static test::LoopbackServer& sharedServer() {
        static test::LoopbackServer instance;
        return instance;
    }
    test::LoopbackServer& server = sharedServer();
    QNetworkAccessManager network;
    std::shared_ptr<MemoryPreferences> preferences;
    std::shared_ptr<test::FakeConnectivityMonitor> connectivity =
        std::make_shared<test::FakeConnectivityMonitor>();
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::unique_ptr<SiteUpdateChecker> checker;
};

QString failureMessage(QCoro::Task<std::optional<QString>> task) {
    const std::exception_ptr error = test::taskError(std::move(task));
    if (!error)
        return QStringLiteral("<no failure>");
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
Q_DECLARE_METATYPE(OptionalText)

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
    void openDownloadAddress_data();
    void openDownloadAddress();
};

void TestUpdateChecker::answers_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<OptionalText>("answer");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<bool>("newer");

    const QByteArray json = "application/json";
    const QByteArray withUrl = R"({"windows":{"version":57,"url":"https://dl.example/pelvora-57.exe"}})";
    QTest::newRow("newer") << "56" << withUrl << json << OptionalText("https://dl.example/pelvora-57.exe")
                           << qint64(57) << true;
    QTest::newRow("same") << "56" << QByteArray(R"({"windows":{"version":56,"url":"https://dl.example/x"}})")
                          << json << OptionalText() << qint64(56) << false;
    QTest::newRow("older") << "56" << QByteArray(R"({"windows":{"version":55}})") << json << OptionalText()
                           << qint64(55) << false;
    QTest::newRow("newer without url") << "56" << QByteArray(R"({"windows":{"version":60}})") << json
                                       << OptionalText("web") << qint64(60) << true;
    QTest::newRow("null url") << "56" << QByteArray(R"({"windows":{"url":null,"version":60}})") << json
                              << OptionalText("web") << qint64(60) << true;
    QTest::newRow("other platforms ignored")
        << "56" << QByteArray(R"({"android":{"version":99},"windows":{"version":56},"extra":[1]})") << json
        << OptionalText() << qint64(56) << false;
    QTest::newRow("build not decimal counts 0") << "2.3.1" << QByteArray(R"({"windows":{"version":1}})")
                                                << json << OptionalText("web") << qint64(1) << true;
    QTest::newRow("empty build counts 0")
        << "" << QByteArray(R"({"windows":{"version":0}})") << json << OptionalText() << qint64(0) << false;

    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray utf16Body = utf16.encode(QString::fromUtf8(withUrl));
    QTest::newRow("utf-16 charset") << "56" << utf16Body << QByteArray("application/json; charset=UTF-16LE")
                                    << OptionalText("https://dl.example/pelvora-57.exe") << qint64(57)
                                    << true;
    QTest::newRow("text/plain without charset")
        << "56" << withUrl << QByteArray("text/plain") << OptionalText("https://dl.example/pelvora-57.exe")
        << qint64(57) << true;
}

void TestUpdateChecker::answers() {
    QFETCH(QString, build);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(OptionalText, answer);
    QFETCH(qint64, stored);
    QFETCH(bool, newer);

    Fixture f(build);
    f.serve(body, 200, contentType);
    QSignalSpy changed(f.checker.get(), &UpdateChecker::changed);
    QVERIFY(!f.checker->hasNewerVersion());
    QCOMPARE(test::runTask(f.checker->checkForUpdate()), answer);
    QCOMPARE(f.lastVersion(), std::optional<qint64>(stored));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.checker->hasNewerVersion(), newer);
    // A silent check answers the same and notifies again.
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), answer);
    QCOMPARE(changed.count(), 2);
}

void TestUpdateChecker::newerVersionSurvivesRestart() {
    auto prefs = std::make_shared<MemoryPreferences>();
    {
        Fixture f("56", prefs);
        f.serve(R"({"windows":{"version":57}})");
        QCOMPARE(test::runTask(f.checker->checkForUpdate()), OptionalText("web"));
    }
    Fixture restarted("56", prefs);
    restarted.connectivity->setConnected(false);
    QVERIFY(restarted.checker->hasNewerVersion());
    // The updated program reaches the stored build.
    Fixture updated("57", prefs);
    QVERIFY(!updated.checker->hasNewerVersion());
}

void TestUpdateChecker::failures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    const QByteArray json = "application/json";
    const QByteArray good = R"({"windows":{"version":57}})";
    QTest::newRow("404") << 404 << good << json;
    QTest::newRow("500") << 500 << good << json;
    QTest::newRow("204") << 204 << QByteArray() << json;
    QTest::newRow("html page") << 200 << QByteArray("<html><body>maintenance</body></html>")
                               << QByteArray("text/html");
    QTest::newRow("empty body") << 200 << QByteArray() << json;
    QTest::newRow("array") << 200 << QByteArray(R"([{"windows":{"version":57}}])") << json;
    QTest::newRow("no windows") << 200 << QByteArray(R"({"version":57})") << json;
    QTest::newRow("windows not object") << 200 << QByteArray(R"({"windows":57})") << json;
    QTest::newRow("no version") << 200 << QByteArray(R"({"windows":{"url":"https://x"}})") << json;
    QTest::newRow("version text") << 200 << QByteArray(R"({"windows":{"version":"57"}})") << json;
    QTest::newRow("version fraction") << 200 << QByteArray(R"({"windows":{"version":57.5}})") << json;
    QTest::newRow("version bool") << 200 << QByteArray(R"({"windows":{"version":true}})") << json;
    QTest::newRow("version too large")
        << 200 << QByteArray(R"({"windows":{"version":18446744073709551615}})") << json;
    QTest::newRow("url not text") << 200 << QByteArray(R"({"windows":{"version":57,"url":5}})") << json;
    QTest::newRow("truncated") << 200 << QByteArray(R"({"windows":{"version":57)") << json;
    QTest::newRow("bad utf-8") << 200 << QByteArray("{\"windows\":{\"version\":57,\"url\":\"\xff\xfe\"}}")
                               << json;
    QTest::newRow("unknown charset") << 200 << good << QByteArray("application/json; charset=x-no-such");
}

void TestUpdateChecker::failures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    Fixture f;
    test::runTask(f.preferences->setInt("lastVersion", 40));
    f.serve(body, status, contentType);
    QSignalSpy changed(f.checker.get(), &UpdateChecker::changed);

    QCOMPARE(failureMessage(f.checker->checkForUpdate()), kFetchFailed);
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), OptionalText());
    QCOMPARE(f.lastVersion(), std::optional<qint64>(40));
    QCOMPARE(changed.count(), 0);
}

void TestUpdateChecker::noConnection() {
    Fixture f;
    f.serve(R"({"windows":{"version":57}})");
    f.connectivity->setConnected(false);
    QCOMPARE(failureMessage(f.checker->checkForUpdate()), kNoConnection);
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), OptionalText());
    QVERIFY(f.server.requestCount() == 0);
    QVERIFY(!f.lastVersion().has_value());
}

void TestUpdateChecker::timeOut() {
    Fixture f;
    f.server.reply("GET", "/app/version.json", {200, {}, "{}", "application/json", 60000});
    auto quick = f.make("56", QUrl(f.server.url("").toString()), 100ms);
    QCOMPARE(failureMessage(quick->checkForUpdate()), kTimedOut);
    QCOMPARE(test::runTask(quick->checkForUpdate(true)), OptionalText());
}

void TestUpdateChecker::refusedManifestAddress_data() {
    QTest::addColumn<QUrl>("site");
    QTest::newRow("plain http") << QUrl("http://pelvora.example");
    QTest::newRow("ftp") << QUrl("ftp://pelvora.example");
    QTest::newRow("empty") << QUrl();
}

void TestUpdateChecker::refusedManifestAddress() {
    QFETCH(QUrl, site);
    Fixture f;
    auto checker = f.make("56", site);
    QCOMPARE(failureMessage(checker->checkForUpdate()), kFetchFailed);
    QCOMPARE(test::runTask(checker->checkForUpdate(true)), OptionalText());
    QVERIFY(!f.lastVersion().has_value());
}

void TestUpdateChecker::failedPreferenceWrite() {
    auto prefs = std::make_shared<FailingPreferences>();
    Fixture f("56", prefs);
    f.serve(R"({"windows":{"version":57}})");
    QSignalSpy changed(f.checker.get(), &UpdateChecker::changed);
    QCOMPARE(failureMessage(f.checker->checkForUpdate()), kFetchFailed);
    QCOMPARE(test::runTask(f.checker->checkForUpdate(true)), OptionalText());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.lastVersion().has_value());
    QVERIFY(!f.checker->hasNewerVersion());
}

void TestUpdateChecker::requestCarriesNoApiHeaders() {
    Fixture f;
    f.serve(R"({"windows":{"version":57}})");
    test::runTask(f.checker->checkForUpdate());
    const auto seen = f.server.requests();
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].path, QByteArray("/app/version.json"));
    for (const char* name : {"Authorization", "App-Version", "Cookie"})
        QVERIFY2(!seen[0].header(name).has_value(), name);
}

void TestUpdateChecker::openDownloadAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("succeed");
    QTest::addColumn<QString>("opened"); // empty: nothing opened
    QTest::addColumn<bool>("result");
    QTest::newRow("https") << "https://dl.example/p-57.exe" << true << "https://dl.example/p-57.exe" << true;
    QTest::newRow("web opens the site") << "web" << true << "https://pelvora.example" << true;
    QTest::newRow("opener fails") << "https://dl.example/p.exe" << false << "https://dl.example/p.exe"
                                  << false;
    QTest::newRow("http") << "http://dl.example/p.exe" << true << "" << false;
    QTest::newRow("loopback http") << "http://127.0.0.1/p.exe" << true << "" << false;
    QTest::newRow("file") << "file:///tmp/p.exe" << true << "" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << true << "" << false;
    QTest::newRow("empty") << "" << true << "" << false;
    QTest::newRow("no host") << "https:///p.exe" << true << "" << false;
}

void TestUpdateChecker::openDownloadAddress() {
    QFETCH(QString, address);
    QFETCH(bool, succeed);
    QFETCH(QString, opened);
    QFETCH(bool, result);
    Fixture f;
    auto checker = f.make("56", QUrl("https://pelvora.example"));
    f.opener->succeed = succeed;
    QCOMPARE(checker->openDownloadAddress(address), result);
    if (opened.isEmpty())
        QVERIFY(f.opener->opened.isEmpty());
    else
        QCOMPARE(f.opener->opened, QList<QUrl>{QUrl(opened)});
}

QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_update_checker.moc"

/*
 * Tests a client that downloads files over HTTP and keeps their bytes in a database-backed cache,
 * so they can be read again without the network. Most tests script a reply on a loopback server,
 * fetch its URL, then read the bytes back through the client or look at the database row directly.
 * A 200 stores the body under the URL's path, a 404 yields no value and drops the stored row, and
 * the other failures tested here throw. The cached copy is checked after failures, because a bad
 * fetch must not damage a good file.
 */
#include "core/client/network_cached_file_client.h"
#include "core/net/api_exception.h"
#include "core/net/network_access.h"
#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"
#include "support/harness/expect_throw.h"
#include "support/harness/run_task.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace pelvora;
using namespace std::chrono_literals;

namespace {

// Members are built in declaration order and destroyed in reverse, so the order matters: the
// database needs the directory's path, the cache needs the database, and the client holds a
// pointer to the network manager, which must outlive it.
struct CachedFileFixture {
    test::TempDataDir dir;
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.path());
    std::shared_ptr<DbResponseCache> cache = std::make_shared<DbResponseCache>(db);
    QNetworkAccessManager network;
    test::LoopbackServer server;
    NetworkCachedFileClient client{&network, cache, 2000ms};

    // Runs the asynchronous task to its end and hands back its result, so a test reads as
    // straight-line code. Tests that expect an exception call the client directly and pass the
    // task to a throw helper.
    std::optional<QByteArray> fetch(const QString& url) {
        return test::runTask(client.fetchCachedFileBytes(url));
    }
    std::optional<QByteArray> read(const QString& url) {
        return test::runTask(client.readCachedFileBytes(url));
    }
    // Goes past the client to the stored row. It takes the bare path rather than a URL, so it
    // shows which key the client really wrote.
    std::optional<CachedResponse> row(const QString& path, const QString& query = "") {
        return test::runTask(cache->readCachedResponse(path, query));
    }
};

} // namespace

// Qt Test runs the private slots as tests and calls a slot with a matching _data function once per
// row. Each test builds its own fixture or local objects, so no cached row carries over. Because
// the class is declared in a .cpp file, the moc output has to be included at the end.
class TestCachedFileClient : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. Without the test
    // CA, the TLS handshake in fetchOverHttps would be rejected.
    void initTestCase() { QVERIFY(addTrustedCertificates(test::LoopbackServer::testCaPem()) > 0); }
    void fetchOverHttps();
    void fetchStoresUnderPathAlone();
    void fetchSendsNoHeadersOfOurs();
    void readWorksOffline();
    void notFoundClearsTheCachedFile();
    void otherStatusRaisesApiException_data();
    void otherStatusRaisesApiException();
    void transferFailures();
    void oversizedImage();
    void refusedAddresses_data();
    void refusedAddresses();
    void worksWithoutCache();
};

void TestCachedFileClient::fetchOverHttps() {
    CachedFileFixture f;
    test::LoopbackServer tls(test::LoopbackServer::Transport::https);
    tls.reply("GET", "/logo.png", {200, {}, "tls logo", "image/png"});
    const QString url = tls.url("/logo.png").toString();
    QVERIFY(url.startsWith("https://"));
    QCOMPARE(*f.fetch(url), QByteArray("tls logo"));
    QCOMPARE(*f.read(url), QByteArray("tls logo"));
}

void TestCachedFileClient::fetchStoresUnderPathAlone() {
    CachedFileFixture f;
    // The length is given because the data holds a zero byte: without it the array would end after
    // 8 of the 11 bytes, and the test could not show that binary bodies survive storage.
    const QByteArray png("\x89PNG\r\n\x1a\n\x00\x01\x02", 11);
    f.server.reply("GET", "/logos/12.png", {200, {}, png, "image/png"});
    const auto bytes = f.fetch(f.server.url("/logos/12.png?X-Signature=abc&expires=99").toString());
    QVERIFY(bytes.has_value());
    QCOMPARE(*bytes, png);
    // One row, under the path with the empty query.
    QCOMPARE(f.db->execute("SELECT path, query FROM get_response_table").size(), size_t(1));
    QCOMPARE(f.row("/logos/12.png")->bodyBytes, png);
    // Another signature, another host: the same cached file.
    QCOMPARE(*f.read(f.server.url("/logos/12.png?X-Signature=other").toString()), png);
    QCOMPARE(*f.read("https://cdn.example/logos/12.png"), png);
    QVERIFY(!f.read(f.server.url("/logos/13.png").toString()).has_value());
}

void TestCachedFileClient::fetchSendsNoHeadersOfOurs() {
    CachedFileFixture f;
    f.server.reply("GET", "/a.jpg", {200, {}, "jpeg", "image/jpeg"});
    f.fetch(f.server.url("/a.jpg?x=1").toString());
    const auto seen = f.server.requests();
    QCOMPARE(seen.size(), size_t(1));
    // The query is left out of the cache key but must still reach the server, since a signed URL
    // depends on it.
    QCOMPARE(seen[0].query, QByteArray("x=1"));
    for (const char* name : {"Authorization", "App-Version", "Cookie", "jwt"})
        QVERIFY2(!seen[0].header(name).has_value(), name);
}

// Builds its own objects instead of the fixture because the server has to be destroyed while the
// client and cache live on.
void TestCachedFileClient::readWorksOffline() {
    test::TempDataDir dir;
    auto db = std::make_shared<AppDatabase>(dir.path());
    auto cache = std::make_shared<DbResponseCache>(db);
    QNetworkAccessManager network;
    NetworkCachedFileClient client(&network, cache, 2000ms);
    QString url;
    {
        test::LoopbackServer server;
        server.reply("GET", "/avatar/7.jpg", {200, {}, "avatar bytes", "image/jpeg"});
        url = server.url("/avatar/7.jpg").toString();
        QCOMPARE(*test::runTask(client.fetchCachedFileBytes(url)), QByteArray("avatar bytes"));
    }
    // The server is gone: the read needs no network, the fetch fails.
    QCOMPARE(*test::runTask(client.readCachedFileBytes(url)), QByteArray("avatar bytes"));
    // The second read below shows that this failed fetch leaves the stored row alone.
    QVERIFY(test::taskError(client.fetchCachedFileBytes(url)) != nullptr);
    QCOMPARE(*test::runTask(client.readCachedFileBytes(url)), QByteArray("avatar bytes"));
}

void TestCachedFileClient::notFoundClearsTheCachedFile() {
    CachedFileFixture f;
    f.server.reply("GET", "/logo.png", {200, {}, "old logo", "image/png"});
    QVERIFY(f.fetch(f.server.url("/logo.png").toString()).has_value());
    f.server.reply("GET", "/logo.png", {404, {}, "gone", "text/plain"});
    // The 404 comes from a URL with a different query, yet it clears the row stored by the first
    // fetch, as both share the path /logo.png.
    QVERIFY(!f.fetch(f.server.url("/logo.png?sig=2").toString()).has_value());
    QVERIFY(!f.read(f.server.url("/logo.png").toString()).has_value());
    QVERIFY(!f.row("/logo.png").has_value());
}

void TestCachedFileClient::otherStatusRaisesApiException_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("201") << 201;
    // 200 and 404 are absent because they have outcomes of their own; even 201, a success code,
    // counts as an error here.
    QTest::newRow("304") << 304;
    QTest::newRow("400") << 400;
    QTest::newRow("403") << 403;
    QTest::newRow("407") << 407;
    QTest::newRow("418") << 418;
    QTest::newRow("500") << 500;
    QTest::newRow("503") << 503;
}

void TestCachedFileClient::otherStatusRaisesApiException() {
    QFETCH(int, status);
    CachedFileFixture f;
    f.server.reply("GET", "/logo.png", {200, {}, "cached logo", "image/png"});
    f.fetch(f.server.url("/logo.png").toString());
    // A 304 reply carries no body in HTTP, so that row sends none.
    f.server.reply("GET", "/logo.png", {status, {}, status == 304 ? "" : "<html>error</html>", "text/html"});
    // Exactly an ApiException: not a ConnectionException nor another derived type.
    const auto e =
        test::exactThrow<ApiException>(f.client.fetchCachedFileBytes(f.server.url("/logo.png").toString()));
    QCOMPARE(e.statusCode, status);
    // The message is just the status as text, for example "503" for 503.
    QCOMPARE(e.message, QString::number(status));
    // The cached image stays in place.
    QCOMPARE(*f.read(f.server.url("/logo.png").toString()), QByteArray("cached logo"));
}

void TestCachedFileClient::transferFailures() {
    CachedFileFixture f;
    f.server.reply("GET", "/slow.png", {200, {}, "late", "image/png", 60000});
    // Shares the fixture's network and cache and differs only in its 100 ms limit, far shorter
    // than the delay scripted for the reply.
    NetworkCachedFileClient quick(&f.network, f.cache, 100ms);
    const auto timedOut = test::expectThrow<ConnectionException>(
        quick.fetchCachedFileBytes(f.server.url("/slow.png").toString()));
    QCOMPARE(timedOut.statusCode, 0);
    QVERIFY(timedOut.message.contains("timed out"));

    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/logo.png").arg(test::refusingPort());
    const auto refused = test::expectThrow<ConnectionException>(f.client.fetchCachedFileBytes(refusedUrl));
    // Status 0 means that no HTTP status was received, which tells a transfer failure from a
    // server's answer.
    QCOMPARE(refused.statusCode, 0);
    QVERIFY(!refused.message.isEmpty());
    QVERIFY(!f.row("/logo.png").has_value());
    QVERIFY(!f.row("/slow.png").has_value());
}

void TestCachedFileClient::oversizedImage() {
    CachedFileFixture f;
    f.server.reply("GET", "/logo.png", {200, {}, "cached logo", "image/png"});
    // The last argument caps the body at 100 bytes, and the cap is inclusive: 101 bytes throw and
    // leave the old logo cached, while exactly 100 are accepted.
    NetworkCachedFileClient capped(&f.network, f.cache, 2000ms, 100);
    const QString url = f.server.url("/logo.png").toString();
    QCOMPARE(*test::runTask(capped.fetchCachedFileBytes(url)), QByteArray("cached logo"));
    f.server.reply("GET", "/logo.png", {200, {}, QByteArray(101, 'x'), "image/png"});
    const auto e = test::expectThrow<ConnectionException>(capped.fetchCachedFileBytes(url));
    QCOMPARE(e.statusCode, 0);
    QCOMPARE(*f.read(url), QByteArray("cached logo"));
    f.server.reply("GET", "/logo.png", {200, {}, QByteArray(100, 'y'), "image/png"});
    QCOMPARE(*test::runTask(capped.fetchCachedFileBytes(url)), QByteArray(100, 'y'));
}

void TestCachedFileClient::refusedAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("plain http") << QStringLiteral("http://cdn.example/logo.png");
    QTest::newRow("ftp") << QStringLiteral("ftp://cdn.example/logo.png");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("no scheme") << QStringLiteral("/logo.png");
    QTest::newRow("empty") << QString();
    // The bracket of the IPv6 host is never closed, so the URL cannot be parsed.
    QTest::newRow("garbage") << QStringLiteral("http://[::1");
}

void TestCachedFileClient::refusedAddresses() {
    QFETCH(QString, url);
    CachedFileFixture f;
    const auto e = test::expectThrow<ConnectionException>(f.client.fetchCachedFileBytes(url));
    QCOMPARE(e.statusCode, 0);
    QVERIFY(f.server.requestCount() == 0);
    // Reading such an address gives no value instead of throwing.
    QVERIFY(!f.read(url).has_value());
}

void TestCachedFileClient::worksWithoutCache() {
    QNetworkAccessManager network;
    test::LoopbackServer server;
    server.reply("GET", "/b.png", {200, {}, "bank", "image/png"});
    server.reply("GET", "/gone.png", {404, {}, "", "text/plain"});
    // With a null cache, fetches still return the body or, on 404, no value, but nothing is kept,
    // so the later read of /b.png finds nothing.
    NetworkCachedFileClient client(&network, nullptr, 2000ms);
    QCOMPARE(*test::runTask(client.fetchCachedFileBytes(server.url("/b.png").toString())),
             QByteArray("bank"));
    QVERIFY(!test::runTask(client.fetchCachedFileBytes(server.url("/gone.png").toString())).has_value());
    QVERIFY(!test::runTask(client.readCachedFileBytes(server.url("/b.png").toString())).has_value());
}

PELVORA_GUILESS_TEST(TestCachedFileClient)
#include "tst_cached_file_client.moc"

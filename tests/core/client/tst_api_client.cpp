#include "api/account/user_local_data.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "core/net/api_messages.h"
#include "core/net/cache_key.h"
#include "core/net/fire_and_forget.h"
#include "core/net/network_access.h"
#include "core/net/transport_failure.h"
#include "core/platform/crash_report_client.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/fakes/tee_reporter.h"
#include "support/harness/expect_throw.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QHttpMultiPart>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString kToken = makeJwt(R"({"jti":"abcdefghijk42","secret":"TOKEN-SECRET-1"})");
const QString kFreshToken = makeJwt(R"({"jti":"abcdefghijk42","secret":"TOKEN-SECRET-2"})");
const QByteArray kSecretQuery = "nationalCode=0012345678";

// Everything the crash reporters of this binary received, scanned at the end.
QStringList& allReports() {
    static QStringList reports;
    return reports;
}

// The real crash-report client behind every fixture: its log and what its endpoint received are scanned too.
struct CrashSink {
    QTemporaryDir dir;
    LoopbackServer collector;
    std::shared_ptr<CrashReportClient> client;
    CrashSink() {
        collector.reply("POST", "/crash", ScriptedReply::json(200, "{}"));
        client = std::make_shared<CrashReportClient>(dir.filePath("crash.log"), collector.url("/crash"));
    }
};
CrashSink& crashSink() {
    static CrashSink sink;
    return sink;
}

// A gzip stream of `pieces`, each flushed on its own; the last piece is repeated `repeat` times (an empty
// one: an empty block each time), then the stream ends.
QByteArray gzipInFlushedPieces(const QByteArrayList& pieces, int repeat) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    QByteArray buffer(4096, Qt::Uninitialized);
    const auto feed = [&](QByteArray piece, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(piece.data());
        z.avail_in = static_cast<uInt>(piece.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(z.avail_out));
        } while (z.avail_out == 0);
    };
    for (int i = 0; i + 1 < pieces.size(); ++i)
        feed(pieces[i], Z_SYNC_FLUSH);
    // zlib writes nothing for a flush without input: an empty stored block is written by hand (the stream
    // is at a byte boundary after each flush).
    static const QByteArray emptyBlock("\x00\x00\x00\xff\xff", 5);
    for (int i = 0; i < repeat; ++i) {
        if (pieces.last().isEmpty())
            out += emptyBlock;
        else
            feed(pieces.last(), Z_SYNC_FLUSH);
    }
    feed(QByteArray("]"), Z_FINISH);
    deflateEnd(&z);
    return out;
}

struct Fixture {
    explicit Fixture(LoopbackServer::Transport transport = LoopbackServer::Transport::http,
                     std::optional<QUrl> apiBase = std::nullopt)
        : server(transport) {
        prefs->values_insert(QStringLiteral("defaultFund"), 7);
        tokens->stored = SecureSessionStore::obfuscate(kToken);
        // A head that is meant to come has all the time a loaded machine needs (a TLS handshake under the
        // sanitizers can take seconds); a test of the head's limit sets a short one of its own.
        timing.headTimeoutMs = 20000;
        timing.transferTimeoutMs = 3000;
        timing.retryUnitMs = 5;
        timing.onRetryWait = [this](int, int ms) { waits.append(ms); };
        client = std::make_unique<ApiClient>(logout, session, cache, connectivity, tee, "2.3.1", timing,
                                             nullptr, apiBase.value_or(server.url("/v1")));
    }
    ~Fixture() { allReports().append(reporter->allText()); }

    QUrl url(const QString& pathAndQuery) const { return server.url(pathAndQuery); }

    // A new client over the same services; an empty apiBase is the server's /v1.
    void rebuild(ApiTiming t, QUrl apiBase = {}, QUrl importBase = QUrl("https://import.pelvora.example")) {
        client =
            std::make_unique<ApiClient>(logout, session, cache, connectivity, tee, "2.3.1", std::move(t),
                                        nullptr, apiBase.isEmpty() ? server.url("/v1") : apiBase, importBase);
    }

    struct Prefs : MemoryPreferences {
        void values_insert(const QString& k, qint64 v) { values_.insert(k, QVariant(v)); }
    };

    LoopbackServer server;
    std::shared_ptr<Prefs> prefs = std::make_shared<Prefs>();
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<CrashReporter> tee = std::make_shared<TeeReporter>(reporter, crashSink().client);
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, tee);
    std::shared_ptr<MemoryResponseCache> cache = std::make_shared<MemoryResponseCache>();
    std::shared_ptr<FakeConnectivityMonitor> connectivity = std::make_shared<FakeConnectivityMonitor>();
    std::shared_ptr<Logout> logout =
        std::make_shared<Logout>(session, std::make_shared<UserLocalData>(prefs), cache);
    ApiTiming timing;
    QList<int> waits;
    std::unique_ptr<ApiClient> client;
};

// A GET read as a call reads it: the count of `data.items`, which must be an array.
int readItemCount(const Json& body) {
    return static_cast<int>(requiredArray(replyData(body), "items").size());
}

// A GET whose body is read as any JSON object (and so replaces the cached copy).
ApiResponse getRead(ApiClient& client, const QUrl& url) {
    ApiResponse response = runTask(client.get(url));
    runTask(readFreshReply<bool>(response, [](const Json&) { return true; }));
    return response;
}

const CachedResponse* cachedOf(const ApiException& e) {
    return std::any_cast<CachedResponse>(&e.cached);
}

// The lines of the network log written while it lives.
class NetLogCapture {
public:
    NetLogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler(&NetLogCapture::handle);
    }
    ~NetLogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (context.category && QByteArray(context.category) == "pelvora.net")
            lines().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

QHttpMultiPart* backupParts(const QByteArray& bytes) {
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(R"(form-data; name="file"; filename="backup.db")"));
    file.setBody(bytes);
    parts->append(file);
    return parts;
}

// A response cache whose writes fail.
struct FailingWriteCache : MemoryResponseCache {
    QCoro::Task<void> putCachedResponse(QString, QString, QByteArray) override {
        throw std::runtime_error("disk full");
        co_return;
    }
};

// A failed GET: the reply, the message raised, whether the cached row stays and the error has data.
struct FailedGetCase {
    int status;
    QByteArray body;
    QByteArray contentType;
    QString message;
    bool keepsCache;
    bool hasData;
};

} // namespace

Q_DECLARE_METATYPE(FailedGetCase)

class TestApiClient : public QObject {
    Q_OBJECT
private slots:
    void transportFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no connectivity") << "offline" << api_messages::noConnection << false;
        QTest::newRow("refused port") << "refused" << api_messages::connectFailed << true;
        QTest::newRow("no head in time") << "slow" << api_messages::timedOut << false;
        QTest::newRow("body stalls") << "stall" << api_messages::timedOut << false;
        QTest::newRow("untrusted certificate") << "tls" << api_messages::untrustedServer << true;
    }
    void transportFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, reported);
        Fixture f(kind == "tls" ? LoopbackServer::Transport::https : LoopbackServer::Transport::http);
        const QString path = QStringLiteral("/v1/fund/3/deposit?") + QString::fromLatin1(kSecretQuery);
        QUrl url = f.url(path);
        if (kind == "offline")
            f.connectivity->setConnected(false);
        if (kind == "refused")
            url.setPort(refusingPort());
        ScriptedReply reply = ScriptedReply::json(200, QByteArray(4000, ' '));
        if (kind == "slow") {
            reply.delayMs = 3000;
            ApiTiming t = f.timing;
            t.headTimeoutMs = 300;
            f.rebuild(t);
        }
        if (kind == "stall") {
            reply.stallAfterBytes = 10;
            f.client =
                std::make_unique<ApiClient>(f.logout, f.session, f.cache, f.connectivity, f.tee, "2.3.1",
                                            ApiTiming{5000, 200, 5, {}}, nullptr, f.url("/v1"));
        }
        f.server.reply("GET", "/v1/fund/3/deposit", reply);
        f.server.reply("POST", "/v1/fund/3/deposit", reply);
        const auto [cachePath, cacheQuery] = cacheKeyOf(url);
        f.cache->rows.insert({cachePath, cacheQuery}, "stale body");

        const auto get = expectThrow<ConnectionException>(f.client->get(url));
        QCOMPARE(get.statusCode, 0);
        QCOMPARE(get.message, message);
        QVERIFY(!get.data);
        QVERIFY(cachedOf(get));
        QCOMPARE(cachedOf(get)->bodyBytes, QByteArray("stale body"));
        QCOMPARE(f.reporter->reports.size(), reported ? 1 : 0);
        if (reported) {
            const auto& r = f.reporter->reports.first();
            QCOMPARE(r.hint, reportableUrl(url));
            QVERIFY(!r.hint->contains('?'));
        }

        const auto post = expectThrow<ConnectionException>(f.client->post(url, QByteArray("{}")));
        QCOMPARE(post.message, message);
        QVERIFY(!post.cached.has_value());
        if (kind == "offline")
            QCOMPARE(f.server.requestCount(), 0);
    }

    void unauthorizedFiveTimesSignsOut() {
        Fixture f;
        int told = 0;
        f.logout->addRefusedSessionListener([&told] { ++told; });
        f.server.reply("GET", "/v1/me", ScriptedReply::json(401, R"({"message":"no"})"));
        f.cache->rows.insert({"/v1/x", ""}, "cached");
        const auto e = expectThrow<UnauthorizedException>(f.client->get(f.url("/v1/me")));
        QCOMPARE(e.statusCode, 401);
        QCOMPARE(e.message, api_messages::unauthorized);
        QVERIFY(!e.cached.has_value());
        QCOMPARE(f.server.requestCount(), 5);
        QCOMPARE(f.waits, (QList<int>{5, 10, 15, 20}));
        QVERIFY(!f.tokens->stored);
        QVERIFY(f.cache->rows.isEmpty());
        QVERIFY(!f.prefs->contains("defaultFund"));
        QVERIFY(f.reporter->reports.isEmpty());
        QCOMPARE(told, 1); // the program's screens give way to the sign-in page
    }

    // A GET held by the server while the user signs out (and, in some rows, another user signs in): when its
    // answer lands, nothing of it is kept: no cached copy, no refreshed token; a 401 of the ended session
    // neither resends nor signs anybody out.
    void answerOfAnEndedSessionKeepsNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("anotherUserSignsIn");
        for (const int status : {200, 401})
            for (const bool another : {false, true})
                QTest::addRow("%d, %s", status, another ? "another user signed in" : "signed out")
                    << status << another;
    }
    void answerOfAnEndedSessionKeepsNothing() {
        QFETCH(int, status);
        QFETCH(bool, anotherUserSignsIn);
        Fixture f;
        auto released = std::make_shared<std::atomic<bool>>(false);
        ScriptedReply answer = ScriptedReply::json(status, R"({"data":{"items":[1,2,3]}})");
        answer.headers.append({"jwt", kFreshToken.toUtf8()});
        f.server.setHandler([released, answer](const RecordedRequest&) -> std::optional<ScriptedReply> {
            while (!*released)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return answer;
        });
        const QString otherToken = makeJwt(R"({"jti":"abcdefghijk77","secret":"TOKEN-SECRET-3"})");

        std::optional<int> items;
        std::exception_ptr failure;
        bool done = false;
        auto call = staleFallback<int>(f.client->get(f.url("/v1/user/inbox?limit=20")), readItemCount);
        auto driving = pelvora::test::detail::drive<int>(std::move(call), &items, &failure, &done);
        QVERIFY(spinUntil([&] { return f.server.requestCount() == 1; }));
        int told = 0;
        f.logout->addRefusedSessionListener([&told] { ++told; });
        QVERIFY(runTask(f.logout->logout()));
        if (anotherUserSignsIn)
            runTask(f.session->saveJwt(otherToken));
        *released = true;
        QVERIFY(spinUntil([&] { return done; }));
        QCoreApplication::processEvents();
        QCOMPARE(told, 0); // the user's own sign-out navigates by itself; the late 401 signs nobody out

        QVERIFY(f.cache->rows.isEmpty());
        QCOMPARE(runTask(f.session->readJwt()),
                 anotherUserSignsIn ? std::optional<QString>(otherToken) : std::optional<QString>());
        QCOMPARE(f.server.requestCount(), 1);
        QVERIFY(f.waits.isEmpty());
        if (status == 200) {
            QVERIFY(!failure);
            QCOMPARE(items, std::optional<int>(3)); // the caller still gets its answer
        } else {
            QVERIFY(failure);
            QVERIFY_THROWS_EXCEPTION(UnauthorizedException, std::rethrow_exception(failure));
        }
    }

    void unauthorizedTwiceThenSuccess() {
        Fixture f;
        f.server.script("GET", "/v1/me",
                        {ScriptedReply::json(401, "{}"), ScriptedReply::json(401, "{}"),
                         ScriptedReply::json(200, R"({"id":1})")});
        const auto response = runTask(f.client->get(f.url("/v1/me")));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.body, QByteArray(R"({"id":1})"));
        QCOMPARE(f.server.requestCount(), 3);
        QCOMPARE(f.waits, (QList<int>{5, 10}));
        QVERIFY(f.tokens->stored); // still signed in
        QVERIFY(f.prefs->contains("defaultFund"));
        QVERIFY(f.reporter->reports.isEmpty());
    }

    void resendUsesTokenSavedDuringWait() {
        Fixture f;
        f.server.script("GET", "/v1/me", {ScriptedReply::json(401, "{}"), ScriptedReply::json(200, "{}")});
        auto session = f.session;
        f.client = std::make_unique<ApiClient>(
            f.logout, f.session, f.cache, f.connectivity, f.tee, "2.3.1",
            ApiTiming{20000, 3000, 5,
                      [session](int, int) { fireAndForget(session->saveJwt(kFreshToken), "save"); }},
            nullptr, f.url("/v1"));
        runTask(f.client->get(f.url("/v1/me")));
        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), size_t(2));
        QCOMPARE(requests[0].header("Authorization"), std::optional<QByteArray>("Bearer " + kToken.toUtf8()));
        QCOMPARE(requests[1].header("Authorization"),
                 std::optional<QByteArray>("Bearer " + kFreshToken.toUtf8()));
    }

    void multipartUnauthorizedSignsOutAtOnce() {
        Fixture f;
        f.server.reply("POST", "/v1/import", ScriptedReply::json(401, "{}"));
        auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QVariant(R"(form-data; name="file"; filename="backup.db")"));
        file.setBody("backup bytes");
        parts->append(file);
        int told = 0;
        f.logout->addRefusedSessionListener([&told] { ++told; });
        expectThrow<UnauthorizedException>(f.client->sendMultipart(f.url("/v1/import"), parts));
        QCOMPARE(told, 1);
        QCOMPARE(f.server.requestCount(), 1);
        QVERIFY(f.waits.isEmpty());
        QVERIFY(!f.tokens->stored);
        const auto request = f.server.requests().front();
        QVERIFY(request.header("Content-Type").value_or("").startsWith("multipart/form-data; boundary="));
        QCOMPARE(request.multipartFiles, 1);
    }

    // A refreshed token comes only from a successful reply of the API's origin and only when it reads as a
    // token; any other is refused (logged without its value) and the stored one stays.
    void refreshedTokenOnlyFromTheApiItself_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("otherOrigin");
        QTest::addColumn<QByteArray>("jwt");
        QTest::addColumn<bool>("taken");
        const QByteArray fresh = kFreshToken.toUtf8();
        QTest::newRow("200") << 200 << false << fresh << true;
        QTest::newRow("201") << 201 << false << fresh << true;
        QTest::newRow("500") << 500 << false << fresh << true;
        QTest::newRow("403") << 403 << false << fresh << true;
        QTest::newRow("302") << 302 << false << fresh << true;
        QTest::newRow("another origin") << 200 << true << fresh << false;
        QTest::newRow("403 from another origin") << 403 << true << fresh << false;
        QTest::newRow("422, not a token") << 422 << false << QByteArray("junk!!not-a-token") << false;
        QTest::newRow("not a token") << 200 << false << QByteArray("junk!!not-a-token") << false;
        QTest::newRow("two parts") << 200 << false << fresh.left(fresh.lastIndexOf('.')) << false;
        QTest::newRow("payload not JSON")
            << 200 << false << QByteArray("eyJhbGciOi.bm90IGpzb24.c2ln") << false;
    }
    void refreshedTokenOnlyFromTheApiItself() {
        QFETCH(int, status);
        QFETCH(bool, otherOrigin);
        QFETCH(QByteArray, jwt);
        QFETCH(bool, taken);
        Fixture f;
        LoopbackServer other;
        ScriptedReply reply = ScriptedReply::json(status, R"({"message":"نه"})");
        reply.headers.append({"JWT", jwt});
        (otherOrigin ? other : f.server).reply("POST", "/v1/fund", reply);
        f.server.reply("GET", "/v1/me", ScriptedReply::json(200, "{}"));
        NetLogCapture log;
        auto call =
            f.client->post((otherOrigin ? other.url("/v1/fund") : f.url("/v1/fund")), QByteArray("{}"));
        if (status < 300)
            runTask(std::move(call));
        else
            QCOMPARE(expectThrow<ApiException>(std::move(call)).statusCode, status);
        const QString expected = taken ? kFreshToken : kToken;
        QCOMPARE(runTask(f.session->readJwt()), std::optional<QString>(expected));
        QCOMPARE(f.tokens->stored, std::optional<QByteArray>(SecureSessionStore::obfuscate(expected)));
        runTask(f.client->get(f.url("/v1/me")));
        QCOMPARE(f.server.requests().back().header("Authorization"),
                 std::optional<QByteArray>("Bearer " + expected.toUtf8()));
        const QString lines = log.lines().join('\n');
        QCOMPARE(lines.contains("refreshed token refused"), !taken);
        if (!jwt.isEmpty())
            QVERIFY(!lines.contains(QString::fromUtf8(jwt)));
    }

    void failedGetAndTheCache_data() {
        QTest::addColumn<FailedGetCase>("c");
        const QByteArray json = "application/json";
        const QByteArray withData = R"({"message":"پیام سرور","data":{"field":"x"}})";
        QTest::newRow("404 forgets") << FailedGetCase{.status = 404,
                                                      .body = QByteArray("{}"),
                                                      .contentType = json,
                                                      .message = "خطای 404",
                                                      .keepsCache = false,
                                                      .hasData = false};
        QTest::newRow("400 forgets, no data") << FailedGetCase{.status = 400,
                                                               .body = withData,
                                                               .contentType = json,
                                                               .message = "پیام سرور",
                                                               .keepsCache = false,
                                                               .hasData = false};
        for (int status : {408, 429, 444, 499, 500})
            QTest::newRow(qPrintable(QString::number(status))) << FailedGetCase{.status = status,
                                                                                .body = withData,
                                                                                .contentType = json,
                                                                                .message = "پیام سرور",
                                                                                .keepsCache = true,
                                                                                .hasData = true};
        QTest::newRow("302 keeps") << FailedGetCase{.status = 302,
                                                    .body = QByteArray(),
                                                    .contentType = json,
                                                    .message = "خطای 302",
                                                    .keepsCache = true,
                                                    .hasData = false};
        QTest::newRow("502 html") << FailedGetCase{.status = 502,
                                                   .body =
                                                       QByteArray("<html><body>Bad gateway</body></html>"),
                                                   .contentType = QByteArray("text/html"),
                                                   .message = "خطای 502",
                                                   .keepsCache = true,
                                                   .hasData = false};
        QTest::newRow("503 maintenance") << FailedGetCase{.status = 503,
                                                          .body = withData,
                                                          .contentType = json,
                                                          .message = api_messages::maintenance,
                                                          .keepsCache = true,
                                                          .hasData = true};
        QTest::newRow("message not text") << FailedGetCase{.status = 500,
                                                           .body = QByteArray(R"({"message":5,"data":[1]})"),
                                                           .contentType = json,
                                                           .message = "خطای 500",
                                                           .keepsCache = true,
                                                           .hasData = false};
        // A proxy asking for credentials: judged by the status, not as a failed connection.
        QTest::newRow("407 keeps") << FailedGetCase{.status = 407,
                                                    .body = withData,
                                                    .contentType = json,
                                                    .message = "پیام سرور",
                                                    .keepsCache = true,
                                                    .hasData = true};
        QTest::newRow("404 nested too deep")
            << FailedGetCase{.status = 404,
                             .body = QByteArray(100000, '[') + QByteArray(100000, ']'),
                             .contentType = json,
                             .message = "خطای 404",
                             .keepsCache = false,
                             .hasData = false};
        QTest::newRow("latin-1 charset named")
            << FailedGetCase{.status = 500,
                             .body = QByteArray("{\"message\":\"caf\xe9\"}"),
                             .contentType = QByteArray("application/json; charset=ISO-8859-1"),
                             .message = QString::fromUtf8("caf\xc3\xa9"),
                             .keepsCache = true,
                             .hasData = false};
    }
    void failedGetAndTheCache() {
        QFETCH(FailedGetCase, c);
        Fixture f;
        ApiTiming t = f.timing;
        t.headTimeoutMs = 10000; // the large bodies of a loaded machine
        f.rebuild(t);
        ScriptedReply reply{c.status, {}, c.body, c.contentType};
        f.server.reply("GET", "/v1/fund/5", reply);
        f.cache->rows.insert({"/v1/fund/5", "a=1"}, "cached fund");
        const auto e = exactThrow<ApiException>(f.client->get(f.url("/v1/fund/5?a=1")));
        QCOMPARE(e.statusCode, c.status);
        QCOMPARE(e.message, c.message);
        QCOMPARE(e.data.has_value(), c.hasData);
        if (c.hasData)
            QCOMPARE(e.data->dump(), std::string(R"({"field":"x"})"));
        QCOMPARE(f.cache->rows.contains({"/v1/fund/5", "a=1"}), c.keepsCache);
        QCOMPARE(cachedOf(e) != nullptr, c.keepsCache);
        if (!c.keepsCache) {
            f.connectivity->setConnected(false);
            const auto offline = expectThrow<ConnectionException>(f.client->get(f.url("/v1/fund/5?a=1")));
            QVERIFY(!offline.cached.has_value());
        }
        QVERIFY(f.reporter->reports.isEmpty());
    }

    void successfulGetIsCachedUnderPathAndQuery() {
        Fixture f;
        ScriptedReply ok = ScriptedReply::json(200, R"({"n":1})");
        ok.headers.append({"jwt", kFreshToken.toUtf8()});
        f.server.reply("GET", "/v1/a%20b/c", ok);
        const QUrl url = f.url("/v1/a%20b/c?filter=%7B%22x%22%3A1%7D&q=%D8%A7");
        const auto response = getRead(*f.client, url);
        QCOMPARE(response.body, QByteArray(R"({"n":1})"));
        const auto sent = f.server.requests().front();
        const auto key = cacheKeyOf(url);
        QCOMPARE(key.first.toUtf8(), sent.path);
        QCOMPARE(key.second.toUtf8(), sent.query);
        QCOMPARE(f.cache->rows.value(key), QByteArray(R"({"n":1})"));
        QCOMPARE(runTask(f.session->readJwt()), std::optional<QString>(kFreshToken));
    }

    void cacheKeyIgnoresTheHost() {
        QUrl a(QStringLiteral("https://one.example/v1/fund?x=%2B1"));
        QUrl b(QStringLiteral("http://127.0.0.1:8080/v1/fund?x=%2B1"));
        QCOMPARE(cacheKeyOf(a), cacheKeyOf(b));
        QCOMPARE(cacheKeyOf(a), std::make_pair(QStringLiteral("/v1/fund"), QStringLiteral("x=%2B1")));
        QCOMPARE(cacheKeyOf(QUrl("https://h.example")), std::make_pair(QStringLiteral("/"), QString()));

        Fixture f;
        f.server.reply("GET", "/v1/fund", ScriptedReply::json(200, "{}"));
        QUrl viaName = f.url("/v1/fund?x=1");
        viaName.setHost("localhost");
        getRead(*f.client, viaName);
        f.connectivity->setConnected(false);
        const auto e = expectThrow<ConnectionException>(f.client->get(f.url("/v1/fund?x=1")));
        QVERIFY(cachedOf(e));
        QCOMPARE(cachedOf(e)->bodyBytes, QByteArray("{}"));
    }

    void headers_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray("application/json") << QByteArray();
        QTest::newRow("POST json") << QByteArray("POST") << QByteArray("text/plain; charset=utf-8")
                                   << QByteArray(R"({"name":"صندوق"})");
        QTest::newRow("PUT json") << QByteArray("PUT") << QByteArray("text/plain; charset=utf-8")
                                  << QByteArray(R"({"a":1})");
        QTest::newRow("PATCH bodiless")
            << QByteArray("PATCH") << QByteArray("application/json") << QByteArray();
        QTest::newRow("DELETE bodiless")
            << QByteArray("DELETE") << QByteArray("application/json") << QByteArray();
        QTest::newRow("POST jpeg") << QByteArray("JPEG") << QByteArray("image/jpeg")
                                   << QByteArray("\xff\xd8\xff");
    }
    void headers() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        Fixture f;
        const QByteArray wireMethod = method == "JPEG" ? QByteArray("POST") : method;
        f.server.reply(wireMethod, "/v1/r", ScriptedReply::json(200, "{}"));
        const QUrl url = f.url("/v1/r");
        const std::optional<QByteArray> json = body.isEmpty() ? std::nullopt : std::optional(body);
        if (method == "GET")
            runTask(f.client->get(url));
        else if (method == "POST")
            runTask(f.client->post(url, json));
        else if (method == "PUT")
            runTask(f.client->put(url, json));
        else if (method == "PATCH")
            runTask(f.client->patch(url, json));
        else if (method == "DELETE")
            runTask(f.client->deleteResource(url, json));
        else
            runTask(f.client->postBytes(url, body, "image/jpeg"));
        const auto r = f.server.requests().front();
        QCOMPARE(r.method, wireMethod);
        QCOMPARE(r.header("Authorization"), std::optional<QByteArray>("Bearer " + kToken.toUtf8()));
        const QByteArray agent = "Pelvora/2.3.1 (" + QSysInfo::prettyProductName().toUtf8() + ")";
        QCOMPARE(r.header("User-Agent"), std::optional(agent));
        QCOMPARE(f.client->userAgent().toUtf8(), agent);
        QCOMPARE(r.header("App-Version"), std::optional<QByteArray>("Windows 2.3.1"));
        QCOMPARE(r.header("Content-Type"), std::optional(contentType));
        QCOMPARE(r.body, body);
    }

    void tokenGoesOnlyToTheApiOrigin() {
        Fixture f(LoopbackServer::Transport::http, QUrl("https://api.pelvora.example/v1"));
        f.server.reply("GET", "/v1/r", ScriptedReply::json(200, "{}"));
        runTask(f.client->get(f.url("/v1/r")));
        QVERIFY(!f.server.requests().front().header("Authorization"));

        Fixture signedOut;
        signedOut.tokens->stored.reset();
        signedOut.server.reply("GET", "/v1/r", ScriptedReply::json(200, "{}"));
        runTask(signedOut.client->get(signedOut.url("/v1/r")));
        QVERIFY(!signedOut.server.requests().front().header("Authorization"));
    }

    void errorBodiesWithoutCharsetAreUtf8() {
        Fixture f;
        const QString persian = QStringLiteral("مبلغ وارد شده بیش از موجودی است");
        f.server.reply(
            "POST", "/v1/deposit",
            ScriptedReply{422, {}, R"({"message":")" + persian.toUtf8() + R"("})", "application/json"});
        const auto e = expectThrow<ApiException>(f.client->post(f.url("/v1/deposit"), QByteArray("{}")));
        QCOMPARE(e.message, persian);
        QVERIFY(!e.cached.has_value());
    }

    void uploadToAddress_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << "ok" << 200 << QString();
        QTest::newRow("201") << "ok" << 201 << QString();
        QTest::newRow("202") << "ok" << 202 << QString();
        QTest::newRow("203") << "status" << 203 << api_messages::uploadFailed;
        QTest::newRow("500") << "status" << 500 << api_messages::uploadFailed;
        QTest::newRow("refused") << "refused" << 0 << api_messages::connectFailed;
        QTest::newRow("slow") << "slow" << 0 << api_messages::timedOut;
        QTest::newRow("plain http elsewhere") << "insecure" << 0 << api_messages::uploadFailed;
    }
    void uploadToAddress() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        LoopbackServer server;
        ScriptedReply reply = ScriptedReply::json(status, "");
        if (kind == "slow")
            reply.delayMs = 3000;
        server.reply("PUT", "/upload/logo.jpg", reply);
        QUrl url = server.url("/upload/logo.jpg?signature=abc");
        if (kind == "refused")
            url.setPort(refusingPort());
        if (kind == "insecure")
            url = QUrl("http://uploads.example/logo.jpg");
        const auto error = taskError(putJpegToUploadUrl(url, "\xff\xd8jpeg", kind == "slow" ? 300 : 20000));
        if (kind == "ok") {
            QVERIFY(!error);
            const auto r = server.requests().front();
            QCOMPARE(r.header("Content-Type"), std::optional<QByteArray>("image/jpeg"));
            QVERIFY(!r.header("Authorization"));
            // Qt always sends its generic agent; ours must not appear.
            QVERIFY(!r.header("User-Agent").value_or("").startsWith("Pelvora"));
            QVERIFY(!r.header("App-Version"));
            QCOMPARE(r.body, QByteArray("\xff\xd8jpeg"));
            return;
        }
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, status);
            QCOMPARE(e.message, message);
            QVERIFY(!e.cached.has_value());
        }
        if (kind == "insecure")
            QCOMPARE(server.requestCount(), 0);
    }

    // One line per request (each resend too): method, the URL without its query, the status (0 without a
    // response head) and the time; never the token, the query or a body.
    void requestLog_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("success") << "ok" << QStringList{"GET /v1/fund/3/deposit 200"};
        QTest::newRow("refused by the server") << "refusal" << QStringList{"POST /v1/fund/3/deposit 422"};
        QTest::newRow("no server") << "refused" << QStringList{"GET /v1/fund/3/deposit 0"};
        QTest::newRow("resent after 401")
            << "unauthorized" << QStringList{"GET /v1/fund/3/deposit 401", "GET /v1/fund/3/deposit 200"};
        QTest::newRow("upload") << "upload" << QStringList{"PUT /upload/logo 201"};
    }
    void requestLog() {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        Fixture f;
        const QByteArray path = "/v1/fund/3/deposit";
        QUrl url = f.url(QString::fromLatin1(path + "?" + kSecretQuery));
        if (kind == "refused")
            url.setPort(refusingPort());
        if (kind == "unauthorized")
            f.server.script("GET", path, {ScriptedReply::json(401, "{}"), ScriptedReply::json(200, "{}")});
        else
            f.server.reply(
                kind == "refusal" ? "POST" : "GET", path,
                ScriptedReply::json(kind == "refusal" ? 422 : 200, R"({"message":"BODY-SECRET"})"));
        f.server.reply("PUT", "/upload/logo", ScriptedReply::json(201, ""));
        NetLogCapture capture;
        if (kind == "refusal")
            expectThrow<ApiException>(f.client->post(url, QByteArray(R"({"note":"BODY-SECRET"})")));
        else if (kind == "refused")
            expectThrow<ConnectionException>(f.client->get(url));
        else if (kind == "upload")
            runTask(putJpegToUploadUrl(f.url("/upload/logo?signature=" + QString::fromLatin1(kSecretQuery)),
                                       QByteArray("\xff\xd8jpeg")));
        else
            runTask(f.client->get(url));
        // Crash reports of earlier rows may still be on their way to the collector.
        QStringList lines = NetLogCapture::lines();
        lines.removeIf([](const QString& line) { return line.contains(QLatin1String("/crash ")); });
        QVERIFY2(lines.size() == expected.size(), qPrintable(lines.join(" | ")));
        const QString origin = url.toString(QUrl::RemovePath | QUrl::RemoveQuery);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList want = expected[i].split(' ');
            const QRegularExpression form(QStringLiteral("^%1 %2%3 %4 \\d+ ms$")
                                              .arg(want[0], QRegularExpression::escape(origin),
                                                   QRegularExpression::escape(want[1]), want[2]));
            QVERIFY2(form.match(lines[i]).hasMatch(), qPrintable(lines[i]));
        }
        const QString all = lines.join('\n');
        QVERIFY(!all.contains(QString::fromLatin1(kSecretQuery)));
        QVERIFY(!all.contains("BODY-SECRET"));
        QVERIFY(!all.contains("Bearer") && !all.contains("TOKEN-SECRET"));
    }

    void closeAbortsRequestsInFlight() {
        Fixture f;
        ScriptedReply slow = ScriptedReply::json(200, "{}");
        slow.delayMs = 3000;
        f.server.reply("GET", "/v1/slow", slow);
        f.client = std::make_unique<ApiClient>(f.logout, f.session, f.cache, f.connectivity, f.tee, "2.3.1",
                                               ApiTiming{}, nullptr, f.url("/v1"));
        auto* client = f.client.get();
        QTimer::singleShot(50, client, [client] { client->closeApiClient(); });
        const auto e = expectThrow<ConnectionException>(f.client->get(f.url("/v1/slow")));
        QCOMPARE(e.statusCode, 0);
        expectThrow<ConnectionException>(f.client->get(f.url("/v1/slow")));
    }

    // Runs after the plain failures: it adds the test CA to the process's trusted set.
    void trustedTestCaMakesTlsWork() {
        Fixture f(LoopbackServer::Transport::https);
        f.server.reply("GET", "/v1/t", ScriptedReply::json(200, "{}"));
        expectThrow<ConnectionException>(f.client->get(f.url("/v1/t")));
        QCOMPARE(addTrustedCertificates(LoopbackServer::testCaPem()), 1);
        QCOMPARE(runTask(f.client->get(f.url("/v1/t"))).statusCode, 200);
    }

    // Which origins receive the token: "%1" stands for the server's port, "%2" for another port.
    void tokenOrigins_data() {
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("importBase");
        QTest::addColumn<QString>("requestHost");
        QTest::addColumn<bool>("sendsToken");
        const QString api = QStringLiteral("https://api.pelvora.example/v1");
        const QString import = QStringLiteral("https://import.pelvora.example");
        QTest::newRow("API origin") << "http://127.0.0.1:%1/v1" << import << "127.0.0.1" << true;
        QTest::newRow("import origin") << api << "http://127.0.0.1:%1"
                                       << "127.0.0.1" << true;
        QTest::newRow("API host, another port") << "http://127.0.0.1:%2/v1" << import << "127.0.0.1" << false;
        QTest::newRow("import host, another port") << api << "http://127.0.0.1:%2"
                                                   << "127.0.0.1" << false;
        QTest::newRow("https API, http request")
            << "https://127.0.0.1:%1/v1" << import << "127.0.0.1" << false;
        QTest::newRow("https import, http request") << api << "https://127.0.0.1:%1"
                                                    << "127.0.0.1" << false;
        QTest::newRow("another host") << "http://localhost:%1/v1" << import << "127.0.0.1" << false;
        QTest::newRow("host case") << "http://LocalHost:%1/v1" << import << "localhost" << true;
        QTest::newRow("neither") << api << import << "127.0.0.1" << false;
    }
    void tokenOrigins() {
        QFETCH(QString, apiBase);
        QFETCH(QString, importBase);
        QFETCH(QString, requestHost);
        QFETCH(bool, sendsToken);
        Fixture f;
        const QString port = QString::number(f.server.port());
        const QString otherPort = QString::number(refusingPort());
        const auto at = [&](QString base) { return QUrl(base.replace("%1", port).replace("%2", otherPort)); };
        f.rebuild(f.timing, at(apiBase), at(importBase));
        f.server.reply("GET", "/v1/r", ScriptedReply::json(200, "{}"));
        f.server.reply("POST", "/import", ScriptedReply::json(200, "{}"));
        QUrl get = f.url("/v1/r");
        QUrl upload = f.url("/import");
        get.setHost(requestHost);
        upload.setHost(requestHost);
        runTask(f.client->get(get));
        runTask(f.client->sendMultipart(upload, backupParts("backup bytes")));
        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), size_t(2));
        const std::optional<QByteArray> expected =
            sendsToken ? std::optional<QByteArray>("Bearer " + kToken.toUtf8()) : std::nullopt;
        for (const auto& r : requests)
            QCOMPARE(r.header("Authorization"), expected);
    }

    // A multipart upload: no head time-out and no limit while the server works on a sent body.
    void multipartWaitsForTheAnswer() {
        Fixture f;
        ApiTiming t = f.timing;
        t.headTimeoutMs = 100;
        t.transferTimeoutMs = 200;
        f.rebuild(t);
        ScriptedReply slow = ScriptedReply::json(200, R"({"imported":true})");
        slow.delayMs = 800;
        f.server.reply("POST", "/v1/import", slow);
        const auto response =
            runTask(f.client->sendMultipart(f.url("/v1/import"), backupParts(QByteArray(200000, 'b'))));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.body, QByteArray(R"({"imported":true})"));
        QCOMPARE(f.server.requests().front().multipartFiles, 1);
        QVERIFY(f.reporter->reports.isEmpty());
    }

    // An upload whose body stops moving (the peer reads nothing) fails after the inactivity limit.
    void multipartStalledUploadTimesOut() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> accepted; // kept open; reads nothing past a small buffer
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* socket = silent.nextPendingConnection()) {
                socket->setReadBufferSize(1024);
                accepted.append(socket);
            }
        });
        Fixture f;
        ApiTiming t = f.timing;
        t.transferTimeoutMs = 300;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/v1/import").arg(silent.serverPort()));
        f.rebuild(t, url.resolved(QUrl("/v1")));
        const auto e = expectThrow<ConnectionException>(
            f.client->sendMultipart(url, backupParts(QByteArray(8 * 1024 * 1024, 'b'))));
        QCOMPARE(e.message, api_messages::timedOut);
        QVERIFY(f.reporter->reports.isEmpty());
        QVERIFY(!accepted.isEmpty());
    }

    // A fresh body replaces the cached copy only once the call's reader has read it; otherwise the copy stays
    // and is what the call shows, under a message of its own.
    void freshReplyReplacesTheCopyOnlyOnceRead_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("readable");
        QTest::newRow("the reader's shape")
            << QByteArray(R"({"data":{"items":[1,2,3]}})") << QByteArray("application/json") << true;
        QTest::newRow("captive portal page") << QByteArray("<html><body>Sign in to the Wi-Fi</body></html>")
                                             << QByteArray("text/html") << false;
        QTest::newRow("items an object")
            << QByteArray(R"({"data":{"items":{"0":1}}})") << QByteArray("application/json") << false;
        QTest::newRow("nextCursor where data is")
            << QByteArray(R"({"data":7,"nextCursor":3})") << QByteArray("application/json") << false;
        QTest::newRow("bare array") << QByteArray("[1,2,3]") << QByteArray("application/json") << false;
        QTest::newRow("cut-off JSON")
            << QByteArray(R"({"data":{"items":[)") << QByteArray("application/json") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray("application/json") << false;
        QTest::newRow("nested too deep")
            << QByteArray(100000, '[') + QByteArray(100000, ']') << QByteArray("application/json") << false;
    }
    void freshReplyReplacesTheCopyOnlyOnceRead() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, readable);
        Fixture f;
        ApiTiming t = f.timing;
        t.headTimeoutMs = 10000; // the large bodies of a loaded machine
        f.rebuild(t);
        f.server.reply("GET", "/v1/fund", ScriptedReply{200, {}, body, contentType});
        const QByteArray good = R"({"data":{"items":[1]}})";
        f.cache->rows.insert({"/v1/fund", ""}, good);
        auto call = staleFallback<int>(f.client->get(f.url("/v1/fund")), readItemCount);
        if (readable) {
            QCOMPARE(runTask(std::move(call)), 3);
            QCOMPARE(f.cache->rows.value({"/v1/fund", ""}), body);
            QVERIFY(f.reporter->reports.isEmpty());
            return;
        }
        const auto e = expectThrow<ApiException>(std::move(call));
        QCOMPARE(e.statusCode, 0);
        QCOMPARE(e.message, api_messages::unreadableReply);
        QVERIFY(std::any_cast<int>(&e.cached));
        QCOMPARE(std::any_cast<int>(e.cached), 1);
        QCOMPARE(f.cache->rows.value({"/v1/fund", ""}), good);
        QCOMPARE(f.reporter->reports.size(), 1);
        QCOMPARE(f.reporter->reports.first().hint, reportableUrl(f.url("/v1/fund")));

        // Offline afterwards, the good copy is still there.
        f.connectivity->setConnected(false);
        const auto offline = expectThrow<ConnectionException>(f.client->get(f.url("/v1/fund")));
        QVERIFY(cachedOf(offline));
        QCOMPARE(cachedOf(offline)->bodyBytes, good);

        // Without a copy the reader's own failure stands, and nothing is cached.
        f.connectivity->setConnected(true);
        f.cache->rows.clear();
        auto uncached = staleFallback<int>(f.client->get(f.url("/v1/fund")), readItemCount);
        expectThrow<ParseError>(std::move(uncached));
        QVERIFY(f.cache->rows.isEmpty());
    }

    // A body over the cap and a body that never ends: a reported connection failure, nothing cached.
    void bodyLimits_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("method");
        QTest::newRow("GET over the cap") << "large"
                                          << "GET";
        QTest::newRow("POST over the cap") << "large"
                                           << "POST";
        QTest::newRow("multipart over the cap") << "large"
                                                << "multipart";
        QTest::newRow("GET trickling") << "trickle"
                                       << "GET";
        QTest::newRow("POST trickling") << "trickle"
                                        << "POST";
    }
    void bodyLimits() {
        QFETCH(QString, kind);
        QFETCH(QString, method);
        Fixture f;
        ApiTiming t = f.timing;
        t.maxBodyBytes = 1000;
        t.headTimeoutMs = 5000;
        t.overallTimeoutMs = 500; // the inactivity limit (3 s) never runs out between trickled bytes
        f.rebuild(t);
        ScriptedReply reply = ScriptedReply::json(200, "[" + QByteArray(1200, ' ') + "]");
        if (kind == "trickle") {
            reply.body = "[" + QByteArray(100, ' ') + "]";
            reply.trickleMs = 50;
        }
        f.server.reply(method == "GET" ? "GET" : "POST", "/v1/fund", reply);
        f.cache->rows.insert({"/v1/fund", ""}, "[1]");
        auto call = method == "GET"    ? f.client->get(f.url("/v1/fund"))
                    : method == "POST" ? f.client->post(f.url("/v1/fund"), QByteArray("{}"))
                                       : f.client->sendMultipart(f.url("/v1/fund"), backupParts("b"));
        const auto e = expectThrow<ConnectionException>(std::move(call));
        QCOMPARE(e.statusCode, 0);
        QCOMPARE(e.message, api_messages::connectFailed);
        QCOMPARE(f.cache->rows.value({"/v1/fund", ""}), QByteArray("[1]"));
        QCOMPARE(cachedOf(e) != nullptr, method == "GET");
        if (method == "GET")
            QCOMPARE(cachedOf(e)->bodyBytes, QByteArray("[1]"));
        QCOMPARE(f.reporter->reports.size(), 1);
        QCOMPARE(f.reporter->reports.first().hint, reportableUrl(f.url("/v1/fund")));
    }

    // A body that moves on only by JSON white space, or a compressed stream that adds only empty blocks,
    // keeps the wire busy but the body still: it ends at the inactivity limit (a time-out, not reported), not
    // at the overall limit. A body that gains content in every byte keeps going.
    void stillBodyEndsAtTheInactivityLimit_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("white space") << "[" + QByteArray(400, ' ') + "]" << false << false;
        QTest::newRow("gzip of white space")
            << gzipInFlushedPieces({"[", QByteArray(400, ' ')}, 200) << true << false;
        QTest::newRow("gzip of empty blocks")
            << gzipInFlushedPieces({"[", QByteArray()}, 200) << true << false;
        QTest::newRow("content in every byte") << "[" + QByteArray("1,").repeated(50) + "1]" << false << true;
    }
    void stillBodyEndsAtTheInactivityLimit() {
        QFETCH(QByteArray, body);
        QFETCH(bool, gzip);
        QFETCH(bool, arrives);
        Fixture f;
        ApiTiming t = f.timing;
        t.headTimeoutMs = 5000;
        t.transferTimeoutMs = 1000; // the wire is never quiet that long: a byte every 20 ms
        t.overallTimeoutMs = 60000;
        f.rebuild(t);
        ScriptedReply reply = ScriptedReply::json(200, body);
        reply.trickleMs = 20;
        if (gzip)
            reply.headers = {{"Content-Encoding", "gzip"}};
        f.server.reply("GET", "/v1/fund", reply);
        f.cache->rows.insert({"/v1/fund", ""}, "[1]");
        if (arrives) {
            QCOMPARE(runTask(f.client->get(f.url("/v1/fund"))).body, body);
            return;
        }
        const auto e = expectThrow<ConnectionException>(f.client->get(f.url("/v1/fund")));
        QCOMPARE(e.message, api_messages::timedOut);
        QVERIFY(cachedOf(e));
        QCOMPARE(cachedOf(e)->bodyBytes, QByteArray("[1]"));
        QVERIFY(f.reporter->reports.isEmpty()); // a time-out, as the wire's own
    }

    // A successful body arrives as UTF-8 whatever charset it was sent in; the cache holds the UTF-8 too.
    void successfulBodyCharset_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("wire");
        const QString text = QStringLiteral("{\"name\":\"صندوق café\"}");
        QTest::newRow("none named") << QByteArray("application/json") << text.toUtf8();
        QTest::newRow("UTF-8 named") << QByteArray("application/json; charset=utf-8") << text.toUtf8();
        QTest::newRow("UTF-16LE, quoted")
            << QByteArray(R"(application/json; charset="UTF-16LE")")
            << QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("latin-1") << QByteArray("application/json;charset=ISO-8859-1")
                                 << QByteArray("{\"name\":\"caf\xe9\"}");
    }
    void successfulBodyCharset() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, wire);
        Fixture f;
        f.server.reply("GET", "/v1/fund/1", ScriptedReply{200, {}, wire, contentType});
        const auto response = getRead(*f.client, f.url("/v1/fund/1"));
        const QString expected = contentType.contains("ISO-8859-1")
                                     ? QStringLiteral("{\"name\":\"café\"}")
                                     : QStringLiteral("{\"name\":\"صندوق café\"}");
        QCOMPARE(response.body, expected.toUtf8());
        QCOMPARE(f.cache->rows.value({"/v1/fund/1", ""}), expected.toUtf8());
    }

    void jwtOfA401IsIgnored() {
        Fixture f;
        ScriptedReply refused = ScriptedReply::json(401, "{}");
        refused.headers.append({"jwt", kFreshToken.toUtf8()});
        f.server.script("GET", "/v1/me", {refused, ScriptedReply::json(200, "{}")});
        runTask(f.client->get(f.url("/v1/me")));
        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), size_t(2));
        QCOMPARE(requests[1].header("Authorization"), std::optional<QByteArray>("Bearer " + kToken.toUtf8()));
        QCOMPARE(runTask(f.session->readJwt()), std::optional<QString>(kToken));
    }

    void failedCacheWriteStillReturnsTheResponse() {
        Fixture f;
        auto failing = std::make_shared<FailingWriteCache>();
        f.client = std::make_unique<ApiClient>(f.logout, f.session, failing, f.connectivity, f.tee, "2.3.1",
                                               f.timing, nullptr, f.url("/v1"));
        f.server.reply("GET", "/v1/fund", ScriptedReply::json(200, R"({"n":1})"));
        const auto response = getRead(*f.client, f.url("/v1/fund?" + QString::fromLatin1(kSecretQuery)));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.body, QByteArray(R"({"n":1})"));
        QCOMPARE(f.reporter->reports.size(), 1);
        QCOMPARE(f.reporter->reports.first().hint, reportableUrl(f.url("/v1/fund")));
    }

    // Two requests in flight that both end in a final 401: both sign out, both raise, nothing else fails.
    void parallelFinal401s() {
        Fixture f;
        f.server.reply("GET", "/v1/a", ScriptedReply::json(401, "{}"));
        f.server.reply("GET", "/v1/b", ScriptedReply::json(401, "{}"));
        f.cache->rows.insert({"/v1/x", ""}, "cached");
        int told = 0;
        f.logout->addRefusedSessionListener([&told] { ++told; });
        auto first = f.client->get(f.url("/v1/a"));
        auto second = f.client->get(f.url("/v1/b"));
        const auto a = expectThrow<UnauthorizedException>(std::move(first));
        const auto b = expectThrow<UnauthorizedException>(std::move(second));
        QCOMPARE(a.statusCode, 401);
        QCOMPARE(b.statusCode, 401);
        QCOMPARE(told, 1); // one sign-out, one sign-in page
        // Once one has signed out, the other sends nothing more: its resends end with the session.
        QVERIFY2(f.server.requestCount() > 5 && f.server.requestCount() <= 10,
                 qPrintable(QString::number(f.server.requestCount())));
        QVERIFY(!f.tokens->stored);
        QVERIFY(f.cache->rows.isEmpty());
        QVERIFY(!f.prefs->contains("defaultFund"));
        QVERIFY(f.reporter->reports.isEmpty());
    }

    void cleanupTestCase() {
        auto& sink = crashSink();
        QFile log(sink.client->logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        allReports().append(QString::fromUtf8(log.readAll()));
        QTRY_VERIFY(sink.collector.requestCount() > 0);
        for (const auto& request : sink.collector.requests())
            allReports().append(QString::fromUtf8(request.body));
        const QString all = allReports().join('\n');
        QVERIFY(!all.isEmpty());
        QVERIFY(!all.contains("TOKEN-SECRET"));
        QVERIFY(!all.contains(kToken.section('.', 1, 1)));
        QVERIFY(!all.contains(kFreshToken.section('.', 1, 1)));
        QVERIFY(!all.contains(QString::fromLatin1(kSecretQuery)));
        QVERIFY(!all.contains("Bearer"));
    }
};

PELVORA_TEST(TestApiClient)
#include "tst_api_client.moc"

/*
 * Runs the shared network manager, the connectivity rule and the two waits on a reply, with a
 * loopback server as the other end. The HTTP cases go through fetch(), which waits for the head,
 * then for the end of the reply, and returns both results as one Outcome. The TLS case adds a
 * certificate authority for the whole process, so the order of the slots matters.
 */
#include "core/net/network_access.h"
#include "core/net/network_connectivity_monitor.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QtTest>

#include <memory>

using namespace pelvora;
using pelvora::test::LoopbackServer;
using pelvora::test::ScriptedReply;

namespace {

// status is 0 when no HTTP response came, since an unset attribute converts to 0.
struct Outcome {
    HeadWait head;
    int status;
    QNetworkReply::NetworkError error;
    QByteArray body;
};

// The URL is taken by value because the coroutine can suspend, and a reference to the caller's
// temporary could dangle by then. The reply lives in the coroutine frame and is destroyed when the
// task ends, so everything needed is copied into the Outcome first.
QCoro::Task<Outcome> fetch(QUrl url, int headTimeoutMs) {
    std::unique_ptr<QNetworkReply> reply(networkAccessManager().get(QNetworkRequest(url)));
    auto headWait = awaitReplyHead(reply.get(), headTimeoutMs);
    const auto head = co_await std::move(headWait);
    // A timed-out reply is still running. abort() ends it before the unique_ptr deletes it, and
    // leaves OperationCanceledError as its error.
    if (head == HeadWait::timedOut) {
        reply->abort();
        co_return Outcome{head, 0, reply->error(), {}};
    }
    auto bodyWait = awaitReplyFinished(reply.get());
    co_await std::move(bodyWait);
    co_return Outcome{head, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->error(), reply->readAll()};
}

} // namespace

class TestNetworkAccess : public QObject {
    Q_OBJECT
private slots:
    void oneManagerWithManualRedirects() {
        // Compares addresses: two calls must give the same object.
        QCOMPARE(&networkAccessManager(), &networkAccessManager());
        QCOMPARE(networkAccessManager().redirectPolicy(), QNetworkRequest::ManualRedirectPolicy);
    }

    void connectivityCountsUnknownAsConnected() {
        using Reachability = QNetworkInformation::Reachability;
        // The lambda captures this variable by reference, so each assignment below changes what
        // the one monitor sees. Only Disconnected counts as no connection.
        std::optional<Reachability> reachability; // no backend
        NetworkConnectivityMonitor monitor([&reachability] { return reachability; });
        QVERIFY(monitor.hasConnection());
        reachability = Reachability::Unknown;
        QVERIFY(monitor.hasConnection());
        reachability = Reachability::Disconnected;
        QVERIFY(!monitor.hasConnection());
        reachability = Reachability::Local;
        QVERIFY(monitor.hasConnection());
        reachability = Reachability::Site;
        QVERIFY(monitor.hasConnection());
        reachability = Reachability::Online;
        QVERIFY(monitor.hasConnection());
    }

    void headArrivesAndBodyIsRead() {
        LoopbackServer server;
        server.reply("GET", "/a", ScriptedReply::json(201, R"({"x":1})"));
        // The script is registered for the bare path, so the query plays no part in finding it.
        // The query must reach the server still encoded, as q=%20b.
        const auto out = test::runTask(fetch(server.url("/a?q=%20b"), 5000));
        QCOMPARE(out.head, HeadWait::arrived);
        QCOMPARE(out.status, 201);
        QCOMPARE(out.body, QByteArray(R"({"x":1})"));
        const auto requests = server.requests();
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].path, QByteArray("/a"));
        QCOMPARE(requests[0].query, QByteArray("q=%20b"));
    }

    void slowHeadTimesOut() {
        LoopbackServer server;
        ScriptedReply slow = ScriptedReply::json(200, "{}");
        // The server waits 5000 ms and the client 100 ms, which leaves a wide margin on a slow
        // machine.
        slow.delayMs = 5000;
        server.reply("GET", "/slow", slow);
        const auto out = test::runTask(fetch(server.url("/slow"), 100));
        QCOMPARE(out.head, HeadWait::timedOut);
    }

    void refusedPortFinishesWithError() {
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(test::refusingPort()));
        const auto out = test::runTask(fetch(url, 5000));
        // A refused connection has no head, yet the wait reports arrived because the reply
        // finished before the limit. The error tells this case from a real response.
        QCOMPARE(out.head, HeadWait::arrived);
        QCOMPARE(out.error, QNetworkReply::ConnectionRefusedError);
    }

    // Runs last: it changes the process's default TLS configuration.
    void tlsNeedsTheTestCa() {
        LoopbackServer server(LoopbackServer::Transport::https);
        server.reply("GET", "/t", ScriptedReply::json(200, "{}"));
        // This fetch must come before the certificate is added: it shows that the same server is
        // rejected until then.
        const auto before = test::runTask(fetch(server.url("/t"), 5000));
        QCOMPARE(before.error, QNetworkReply::SslHandshakeFailedError);
        // The return value is the number of certificates added: 0 for text that holds none, 1 for
        // the test authority.
        QCOMPARE(addTrustedCertificates("not a certificate"), 0);
        QCOMPARE(addTrustedCertificates(LoopbackServer::testCaPem()), 1);
        const auto after = test::runTask(fetch(server.url("/t"), 5000));
        QCOMPARE(after.error, QNetworkReply::NoError);
        QCOMPARE(after.status, 200);
    }
};

PELVORA_TEST(TestNetworkAccess)
#include "tst_network_access.moc"

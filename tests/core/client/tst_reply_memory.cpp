#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "core/net/api_messages.h"
#include "support/harness/api_client_set.h"
#include "support/harness/expect_throw.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QFile>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

#if defined(__SANITIZE_ADDRESS__)
// Freed buffers held back by the address sanitizer would count as the client's memory.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}
#endif

namespace {

// The peak resident memory of this process since the last reset, in bytes.
qint64 peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// The resident memory of this process now, in bytes.
qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

void resetPeakResident() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

constexpr qint64 kMiB = 1024 * 1024;
// A type that the server sends as it is (it would gzip a JSON stream for a client that accepts it).
const QByteArray kUncompressed = "application/octet-stream";

} // namespace

// A reply body far over the cap is refused before it costs more than a small multiple of the cap.
class TestReplyMemory : public QObject {
    Q_OBJECT
private slots:
    void oversizedBodiesStayBounded_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("declared");
        QTest::newRow("3 GB with its length") << 3LL * 1024 * kMiB << true;
        QTest::newRow("3 GB streamed without a length") << 3LL * 1024 * kMiB << false;
        QTest::newRow("300 MiB streamed without a length") << 300 * kMiB << false;
    }
    void oversizedBodiesStayBounded() {
        QFETCH(qint64, bytes);
        QFETCH(bool, declared);
        LoopbackServer server;
        ScriptedReply reply;
        reply.generatedBytes = bytes;
        reply.declareLength = declared;
        reply.contentType = kUncompressed;
        server.reply("GET", "/v1/fund", reply);
        ApiClientSet set(server.url("/v1"), 30000);
        resetPeakResident();
        const auto e = expectThrow<ConnectionException>(set.client->get(server.url("/v1/fund")));
        QCOMPARE(e.message, api_messages::connectFailed);
        QCOMPARE(set.reporter->reports.size(), 1);
        QCOMPARE(set.reporter->reports.first().error.type, QStringLiteral("ResponseTooLarge"));
        const qint64 peak = peakResidentBytes();
        QVERIFY(peak > 0);
        qInfo("peak %lld MiB", peak / kMiB);
        QVERIFY2(peak < 256 * kMiB, qPrintable(QStringLiteral("peak %1 MiB").arg(peak / kMiB)));
    }

    // A body just under the cap arrives whole, costing over what the process held before the request about
    // itself, with a declared length or streamed without one (kept in pieces joined at the end, or grown by
    // an allocator that copies a block as it grows, it would cost twice itself).
    void acceptedBodyNearTheCapStaysBounded_data() {
        QTest::addColumn<bool>("declared");
        QTest::newRow("with its length") << true;
        QTest::newRow("streamed without a length") << false;
    }
    void acceptedBodyNearTheCapStaysBounded() {
        QFETCH(bool, declared);
        constexpr qint64 bytes = 63 * 1000 * 1000;
        LoopbackServer server;
        ScriptedReply reply;
        reply.generatedBytes = bytes;
        reply.declareLength = declared;
        reply.contentType = kUncompressed;
        server.reply("GET", "/v1/fund", reply);
        ApiClientSet set(server.url("/v1"), 60000);
        const qint64 before = residentBytes();
        resetPeakResident();
        const ApiResponse response = runTask(set.client->get(server.url("/v1/fund")), 120000);
        const qint64 growth = peakResidentBytes() - before;
        QCOMPARE(response.body.size(), bytes);
        qInfo("peak growth %lld MiB for a body of %lld MiB", growth / kMiB, bytes / kMiB);
        // Beside the body: Qt's own buffers, a few MiB, and the sanitizer's.
        const qint64 bound = bytes + bytes / 4;
        QVERIFY2(growth < bound, qPrintable(QStringLiteral("%1 MiB").arg(growth / kMiB)));
    }

    // A body arrives whole and in order whatever road it takes into the client's buffer: the declared
    // length, a streamed body small enough to grow as it comes, one that outgrows what Qt reads ahead, and
    // a compressed one whose declared length is shorter than the decoded body.
    void bodiesArriveWhole_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("deflated");
        // Numbers one after another: no stretch of the body repeats another, and it compresses.
        QByteArray numbers;
        for (int i = 0; numbers.size() < 6 * kMiB; ++i)
            numbers += QByteArray::number(i) + ',';
        QTest::newRow("6 MiB with its length") << numbers << true << false;
        QTest::newRow("6 MiB streamed") << numbers << false << false;
        QTest::newRow("200 KiB streamed") << numbers.left(200 * 1024) << false << false;
        QTest::newRow("6 MiB deflated, its compressed length declared") << numbers << true << true;
        QTest::newRow("6 MiB deflated, streamed") << numbers << false << true;
    }
    void bodiesArriveWhole() {
        QFETCH(QByteArray, body);
        QFETCH(bool, declared);
        QFETCH(bool, deflated);
        LoopbackServer server;
        ScriptedReply reply;
        reply.body = deflated ? qCompress(body).mid(4) : body; // a zlib stream, its length prefix taken off
        reply.declareLength = declared;
        reply.contentType = kUncompressed;
        if (deflated)
            reply.headers = {{"Content-Encoding", "deflate"}};
        server.reply("GET", "/v1/fund", reply);
        ApiClientSet set(server.url("/v1"), 30000);
        const ApiResponse response = runTask(set.client->get(server.url("/v1/fund")));
        QCOMPARE(response.body.size(), body.size());
        QVERIFY(response.body == body);
        QVERIFY(set.reporter->reports.isEmpty());
    }
};

PELVORA_TEST(TestReplyMemory)
#include "tst_reply_memory.moc"

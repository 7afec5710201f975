// The import upload on real sockets: the address, the one multipart part, where the token goes, and a cancel
// while the body is stuck.

#include "core/net/api_exception.h"
#include "core/session/secure_session_store.h"
#include "import/backup/import_v1_api.h"
#include "support/harness/api_client_set.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString token = makeJwt(R"({"jti":"import42","secret":"IMPORT-SECRET"})");

// One part of a multipart body. partsOf trims and lowercases the headers for easy comparison but
// leaves the body's bytes untouched.
struct Part {
    QList<QByteArray> headers;
    QByteArray body;
};

// A server on a real socket that keeps each request as the bytes it received and answers 201.
class RawServer : public QObject {
public:
    RawServer() {
        // No port is given, so the system picks a free one and url() reads it back. Tests need no
        // fixed port.
        listen.listen(QHostAddress::LocalHost);
        connect(&listen, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them all.
            while (QTcpSocket* socket = listen.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    QUrl url(const QString& path = QString()) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(listen.serverPort()) + path);
    }
    QList<QByteArray> requests;

private:
    // A request can arrive in several pieces, so the bytes are held per socket until the head and
    // the announced body are complete. With a head of 100 bytes and a length of 20, it waits for
    // 124, the blank line's 4 included.
    void read(QTcpSocket* socket) {
        QByteArray& held = pending[socket];
        held += socket->readAll();
        const qsizetype headEnd = held.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Header names may come in any case, so the search runs on a lowercase copy while the
        // original bytes are what gets kept. The 15 below is the length of "content-length:".
        const QByteArray lower = held.left(headEnd).toLower();
        const qsizetype at = lower.indexOf("content-length:");
        const qint64 length =
            at < 0 ? 0 : lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        if (held.size() < headEnd + 4 + length)
            return;
        requests.append(held);
        // Emptied so that a further request on the same connection starts afresh.
        held.clear();
        socket->write(
            "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    }
    QTcpServer listen;
    QHash<QTcpSocket*, QByteArray> pending;
};

// Looks only at the head, never the body. A header that is absent gives an empty array, which is
// how the test sees that no token was sent.
QByteArray headerOf(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.left(request.indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// The parts of a multipart/form-data body, by the boundary its content type names.
QList<Part> partsOf(const QByteArray& request) {
    const QByteArray type = headerOf(request, "Content-Type");
    const int at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data;") || at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    // The boundary may be quoted in the header, but the delimiters in the body carry it without
    // quotes.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    const QByteArray rest = request.mid(request.indexOf("\r\n\r\n") + 4);
    qsizetype from = rest.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        // Two dashes right after the delimiter mark the end of the body.
        if (rest.mid(from, 2) == "--")
            break;
        // The line break before a delimiter belongs to the delimiter, not to the part. Searching
        // for both together keeps it out of the body, which must match the JSON exactly.
        const qsizetype next = rest.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray chunk = rest.mid(from + 2, next - from - 2);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        Part part;
        part.headers = chunk.left(split).split('\n');
        for (QByteArray& h : part.headers)
            h = h.trimmed().toLower();
        part.body = chunk.mid(split + 4);
        parts.append(part);
        // Skips that line break, so the next round starts on the delimiter itself.
        from = next + 2;
    }
    return parts;
}

// A real ApiClient with a stored token. The caller picks the API and import addresses separately,
// which is what decides where the token may go.
struct Client {
    Client(const QUrl& apiBase, const QUrl& importBase, int transferTimeoutMs = 5000) {
        tokens->stored = SecureSessionStore::obfuscate(token);
        ApiTiming timing;
        timing.headTimeoutMs = 5000;
        timing.transferTimeoutMs = transferTimeoutMs;
        timing.retryUnitMs = 1;
        client = std::make_shared<ApiClient>(set.logout, session, set.cache, set.connectivity, set.reporter,
                                             "2.0.0", timing, nullptr, apiBase, importBase);
    }
    // Members are initialized in this order: session uses tokens and set, so it must come after
    // both. The client is built last, in the constructor's body.
    ApiClientSet set{QUrl(QStringLiteral("http://127.0.0.1:1/v1")), 1000};
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, set.reporter);
    std::shared_ptr<ApiClient> client;
};

} // namespace

class TestImportV1Api : public QObject {
    Q_OBJECT
private slots:
    void oneTextPart_data() {
        QTest::addColumn<bool>("importOrigin");
        QTest::newRow("the import host") << true;
        QTest::newRow("another host") << false;
    }
    void oneTextPart() {
        QFETCH(bool, importOrigin);
        RawServer server;
        // The token goes to the import origin; an import address elsewhere gets none.
        Client c(QUrl(QStringLiteral("http://127.0.0.1:1/v1")),
                 importOrigin ? server.url() : QUrl(QStringLiteral("http://127.0.0.1:2")));
        // The address has a path and a final slash. The request must keep the path and must not
        // double the slash.
        ImportV1Api api(c.client, server.url(QStringLiteral("/base/")));
        const QByteArray json = QStringLiteral(R"({"m":[{"f":"علی"}],"ie":[]})").toUtf8();
        runTask(api.uploadImportedData(12, 7, json, nullptr));

        QCOMPARE(server.requests.size(), 1);
        const QByteArray& r = server.requests.front();
        // The call takes the account first and then the fund, while the path names the fund first:
        // (12, 7) becomes fund/7/account/12.
        QVERIFY(r.startsWith("POST /base/v1/fund/7/account/12/import/1 HTTP/1.1\r\n"));
        QCOMPARE(headerOf(r, "Authorization"), importOrigin ? "Bearer " + token.toUtf8() : QByteArray());
        const QList<Part> parts = partsOf(r);
        QCOMPARE(parts.size(), 1);
        QVERIFY(parts[0].headers.contains(QByteArray(R"(content-disposition: form-data; name="data")")));
        QVERIFY(parts[0].headers.contains(QByteArray("content-type: text/plain; charset=utf-8")));
        // A file name would make the part a file upload instead of a plain text field.
        for (const QByteArray& header : parts[0].headers)
            QVERIFY2(!header.contains("filename"), header.constData());
        QCOMPARE(parts[0].body, json);
    }

    void refusedUpload() {
        LoopbackServer server;
        // The body's message must reach the caller as the exception's text, along with the status.
        server.reply("POST", "/v1/fund/7/account/12/import/1",
                     ScriptedReply::json(409, R"({"message":"اطلاعات این صندوق قبلا منتقل شده است."})"));
        Client c(QUrl(QStringLiteral("http://127.0.0.1:1/v1")), server.url());
        ImportV1Api api(c.client, server.url());
        try {
            runTask(api.uploadImportedData(12, 7, "{}", nullptr));
            QFAIL("accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.statusCode, 409);
            QCOMPARE(e.message, QStringLiteral("اطلاعات این صندوق قبلا منتقل شده است."));
        }
    }

    // A peer that reads nothing: the cancel ends the upload long before the inactivity limit would.
    void cancelWhileStuck() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> accepted;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* socket = silent.nextPendingConnection()) {
                // Once the small buffer is full, Qt stops taking data from the socket. The 8 MiB
                // body then cannot drain, and the upload hangs while sending.
                socket->setReadBufferSize(1024);
                accepted.append(socket);
            }
        });
        const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        // The inactivity limit is ten minutes, while runTask waits one. Only the cancel after 300
        // ms can end the upload with UploadCancelled in time.
        Client c(QUrl(QStringLiteral("http://127.0.0.1:1/v1")), base, 600000);
        ImportV1Api api(c.client, base);
        auto upload = std::make_shared<ImportUpload>();
        // The lambda shares ownership of the upload, so the object is still there when the timer
        // fires.
        QTimer::singleShot(300, upload.get(), [upload] { upload->cancel(); });
        try {
            runTask(api.uploadImportedData(1, 2, QByteArray(8 * 1024 * 1024, 'j'), upload), 60000);
            QFAIL("accepted");
        } catch (const UploadCancelled&) {
        }
        QVERIFY(upload->cancelled());
        QVERIFY(!upload->answered());
    }

    // Cancelled before it started: nothing is sent.
    void cancelledFirst() {
        LoopbackServer server;
        Client c(QUrl(QStringLiteral("http://127.0.0.1:1/v1")), server.url());
        ImportV1Api api(c.client, server.url());
        auto upload = std::make_shared<ImportUpload>();
        // The flag is set before the upload gets the handle, so the call must check it before it
        // opens a request.
        upload->cancel();
        QVERIFY_THROWS_EXCEPTION(UploadCancelled, runTask(api.uploadImportedData(1, 2, "{}", upload)));
        QCOMPARE(server.requestCount(), 0);
    }
};

PELVORA_GUILESS_TEST(TestImportV1Api)
#include "tst_import_v1_api.moc"

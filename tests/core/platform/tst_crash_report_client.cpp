/*
 * Exercises error reporting from the caught exception to the written event. Each report becomes
 * one JSON line in a local log and, when an endpoint is given, a POST of the event to it. Secrets
 * have to be removed before either copy is made, so the tests read back the raw log and the body
 * the collector received. The last test covers how an exception turns into the type name that an
 * event carries.
 */
#include "core/platform/crash_report_client.h"
#include "support/fakes/test_clock.h"
#include "support/harness/run_task.h"
#include "support/servers/loopback_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace pelvora;
using namespace pelvora::test;

namespace {
// Reads one JSON event per line. A log that cannot be opened gives an empty list, so the size
// checks in the callers fail instead of passing by accident.
QList<Json> logEvents(const QString& path) {
    QFile file(path);
    QList<Json> events;
    if (!file.open(QIODevice::ReadOnly))
        return events;
    // A newline at the end of the log leaves an empty last piece after the split, which must not
    // reach the parser.
    for (const auto& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            events.append(parseJson(line));
    return events;
}
} // namespace

class TestCrashReportClient : public QObject {
    Q_OBJECT
private slots:
    void eventShape_data() {
        QTest::addColumn<bool>("withHint");
        QTest::addColumn<bool>("withTrace");
        QTest::newRow("hint and trace") << true << true;
        QTest::newRow("hint only") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void eventShape() {
        QFETCH(bool, withHint);
        QFETCH(bool, withTrace);
        TestClock clock;
        QTemporaryDir dir;
        CrashReportClient client(dir.filePath("crash.log"));
        const auto hint = withHint ? std::optional<QString>("https://api.example/v1/fund/3") : std::nullopt;
        const auto trace = withTrace ? std::optional<QString>("#0 main") : std::nullopt;
        runTask(client.reportError(ReportedError::label("saveJwt error"), trace, hint));
        const auto events = logEvents(client.logFilePath());
        // QCOMPARE returns from the test on a mismatch, so first() below is not reached with an
        // empty list.
        QCOMPARE(events.size(), 1);
        const Json& e = events.first();
        QCOMPARE(e["level"], Json("error"));
        QCOMPARE(e["exception"]["type"], Json("saveJwt error"));
        // Absent values must leave the key out altogether, not write it as null.
        QCOMPARE(e.contains("hint"), withHint);
        if (withHint) {
            // The hint is wrapped in an object with a single key, also called hint.
            QCOMPARE(e["hint"].size(), size_t(1));
            QCOMPARE(e["hint"]["hint"], Json("https://api.example/v1/fund/3"));
        }
        QCOMPARE(e.contains("stacktrace"), withTrace);
    }

    void secretsAreScrubbed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::newRow("bearer") << "header Authorization: Bearer abc.def.ghi sent"
                                << "abc.def";
        QTest::newRow("jwt") << "token eyJhbGciOi.eyJzdWIiOjF9.c2ln here"
                             << "eyJzdWIiOjF9";
        // The secret here is the parameter's name, not its value, so removing only 0012 would
        // fail: the name has to go too.
        QTest::newRow("query") << "Error transferring https://h.example/v1/m?nationalCode=0012 - refused"
                               << "nationalCode";
    }
    void secretsAreScrubbed() {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QVERIFY(!CrashReportClient::scrub(text).contains(secret));
        QTemporaryDir dir;
        CrashReportClient client(dir.filePath("crash.log"));
        // The same text goes in as description, trace and hint, so a field that skips the
        // scrubbing shows up in the log.
        runTask(client.reportError({"std::runtime_error", text}, text, text));
        QFile log(client.logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray all = log.readAll();
        // An empty log would pass the next check without proving anything.
        QVERIFY(!all.isEmpty());
        QVERIFY(!all.contains(secret.toUtf8()));
        // Masks out all but the read bits for group and others. Both must be clear, as the log is
        // meant for its owner alone.
        QCOMPARE(log.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    void postsEachEventToTheEndpoint() {
        LoopbackServer collector;
        collector.reply("POST", "/api/7/store", ScriptedReply::json(200, "{}"));
        QTemporaryDir dir;
        CrashReportClient client(dir.filePath("crash.log"), collector.url("/api/7/store"));
        runTask(
            client.reportError({"pelvora::ParseError", "bad page"}, std::nullopt, "https://h/v1/x?q=secret"));
        // The request may arrive after the task has ended, so this keeps the event loop running
        // until the count is 1 or the time limit passes.
        QTRY_COMPARE(collector.requestCount(), 1);
        const auto request = collector.requests().front();
        QCOMPARE(request.header("Content-Type"), std::optional<QByteArray>("application/json"));
        const Json event = parseJson(request.body);
        QCOMPARE(event["exception"]["value"], Json("bad page"));
        QCOMPARE(event["hint"]["hint"], Json("https://h/v1/x"));
    }

    void plainHttpEndpointElsewhereIsRefused() {
        QTemporaryDir dir;
        // Plain http to another machine. Refusing the endpoint must not cost the local log entry.
        CrashReportClient client(dir.filePath("crash.log"), QUrl("http://crash.example/api"));
        runTask(client.reportError(ReportedError::label("x")));
        QCOMPARE(logEvents(client.logFilePath()).size(), 1); // logged locally, sent nowhere
    }

    void reportedErrorNamesTheType() {
        // The expected type is the readable C++ name, not the mangled one that typeid may give.
        const auto fromException = ReportedError::fromException(std::runtime_error("boom"));
        QCOMPARE(fromException.type, QStringLiteral("std::runtime_error"));
        QCOMPARE(fromException.description, QStringLiteral("boom"));
        ReportedError current;
        try {
            throw std::out_of_range("range");
        } catch (...) {
            // Has to be called inside the handler, because the current exception exists only while
            // it is being handled.
            current = ReportedError::fromCurrentException();
        }
        QCOMPARE(current.type, QStringLiteral("std::out_of_range"));
        try {
            // An int has no what() and does not derive from std::exception, so this covers the
            // path that can rely on the type alone.
            throw 42;
        } catch (...) {
            current = ReportedError::fromCurrentException();
        }
        QCOMPARE(current.type, QStringLiteral("int"));
        // The handler above has ended, so there is no current exception and a fixed text takes the
        // place of the type.
        QCOMPARE(ReportedError::fromCurrentException().type, QStringLiteral("no exception"));
    }
};

PELVORA_TEST(TestCrashReportClient)
#include "tst_crash_report_client.moc"

/*
 * Table tests for how a Qt network error becomes a failure kind, and how that kind decides the
 * user's message and whether the failure is reported. A second table covers the earlier question
 * of whether a reply is judged by its HTTP status or by its Qt error. Both work on plain values,
 * so no request is sent.
 */
#include "core/net/api_messages.h"
#include "core/net/transport_failure.h"

#include <QtTest>

using namespace pelvora;

using E = QNetworkReply::NetworkError;
// QTest::addColumn needs a type known to the meta-type system. Qt already registers NetworkError,
// so E needs no such line.
Q_DECLARE_METATYPE(TransportFailure)

class TestTransportFailure : public QObject {
    Q_OBJECT
private slots:
    // Every failure kind appears with its own message or report flag, so that two swapped rows fail.
    void mapping_data() {
        QTest::addColumn<E>("error");
        QTest::addColumn<TransportFailure>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reported");
        const auto timedOut = TransportFailure::timedOut;
        const auto quiet = TransportFailure::socketQuiet;
        const auto refused = TransportFailure::connectionRefused;
        const auto socket = TransportFailure::socketOther;
        const auto other = TransportFailure::other;
        const QString check = api_messages::checkConnection;
        const QString failed = api_messages::connectFailed;
        QTest::newRow("time-out") << E::TimeoutError << timedOut << api_messages::timedOut << false;
        // abort() leaves this error on a reply, which is how a wait that gave up looks afterwards.
        // It therefore counts as a time-out.
        QTest::newRow("aborted") << E::OperationCanceledError << timedOut << api_messages::timedOut << false;
        // A lost network shows the same message as the other socket failures below but is not
        // reported. The flag is what separates the two kinds.
        QTest::newRow("network went away") << E::TemporaryNetworkFailureError << quiet << check << false;
        QTest::newRow("session failed") << E::NetworkSessionFailedError << quiet << check << false;
        QTest::newRow("refused") << E::ConnectionRefusedError << refused << failed << true;
        QTest::newRow("host not found") << E::HostNotFoundError << socket << check << true;
        QTest::newRow("closed by the peer") << E::RemoteHostClosedError << socket << check << true;
        QTest::newRow("unknown network") << E::UnknownNetworkError << socket << check << true;
        QTest::newRow("untrusted certificate")
            << E::SslHandshakeFailedError << TransportFailure::untrustedServer
            << api_messages::untrustedServer << true;
        // These two rows share message and flag with a refused connection, so the failure column
        // tells them apart. A refusing proxy says nothing about the server itself.
        QTest::newRow("proxy refused") << E::ProxyConnectionRefusedError << other << failed << true;
        QTest::newRow("protocol") << E::ProtocolFailure << other << failed << true;
    }
    void mapping() {
        QFETCH(E, error);
        QFETCH(TransportFailure, failure);
        QFETCH(QString, message);
        QFETCH(bool, reported);
        QCOMPARE(classifyNetworkError(error), failure);
        QCOMPARE(apiFailureMessage(failure), message);
        // API calls and uploads must give the same text for the same failure, so one column serves
        // both.
        QCOMPARE(uploadFailureMessage(failure), message);
        QCOMPARE(isReportedApiFailure(failure), reported);
    }

    // From 400 a reply is judged by its status whatever error Qt raised for it; below, an error is a failure.
    void statusBeforeQtError_data() {
        QTest::addColumn<E>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("byStatus");
        QTest::newRow("200 complete") << E::NoError << 200 << true;
        // The head came with 200, but the connection closed before the end. The body may be
        // incomplete, so the error wins over the status.
        QTest::newRow("200 cut off") << E::RemoteHostClosedError << 200 << false;
        // A redirect without an error is an ordinary answer here and is left to the status.
        QTest::newRow("302") << E::NoError << 302 << true;
        // The lowest status at which the error stops counting: 400 with an error gives true, while
        // 200 with an error gives false.
        QTest::newRow("400") << E::ProtocolInvalidOperationError << 400 << true;
        QTest::newRow("404") << E::ContentNotFoundError << 404 << true;
        // Qt files this under proxy errors, yet the status still decides because 407 is at least
        // 400.
        QTest::newRow("407") << E::ProxyAuthenticationRequiredError << 407 << true;
        QTest::newRow("418") << E::ProtocolInvalidOperationError << 418 << true;
        QTest::newRow("503") << E::ServiceUnavailableError << 503 << true;
        // Without a response the status is 0, which is below 400, so the error makes it a
        // transport failure.
        QTest::newRow("no head") << E::ConnectionRefusedError << 0 << false;
    }
    void statusBeforeQtError() {
        QFETCH(E, error);
        QFETCH(int, status);
        QFETCH(bool, byStatus);
        QCOMPARE(isStatusError(error, status), byStatus);
    }
};

PELVORA_GUILESS_TEST(TestTransportFailure)
#include "tst_transport_failure.moc"

/*
 * Table tests for two URL rules: when two addresses share an origin, and which base addresses the
 * app accepts from its settings. Origins are compared by scheme, host and effective port, so path
 * and query do not count. Base addresses must use https, except that plain http is accepted for
 * the local machine. Each _data slot fills the rows, and the slot of the same name runs once per
 * row.
 */
#include "core/base/app_config.h"
#include "core/net/remote_url_policy.h"

#include <QtTest>

using namespace pelvora;

class TestRemoteUrlPolicy : public QObject {
    Q_OBJECT
private slots:
    void sameOrigin_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("same origin, other path") << "https://api.example/v1"
                                                 << "https://api.example/x?y=1" << true;
        // A missing port stands for the scheme's default, so no port and :443 are equal under
        // https, as no port and :80 are under http.
        QTest::newRow("default https port") << "https://api.example/v1"
                                            << "https://api.example:443/v1" << true;
        QTest::newRow("default http port") << "http://127.0.0.1/v1"
                                           << "http://127.0.0.1:80/v1" << true;
        // QUrl lower-cases scheme and host while parsing, so these two rows compare equal text by
        // the time the rule sees them.
        QTest::newRow("host case") << "https://API.Example/v1"
                                   << "https://api.example/v1" << true;
        QTest::newRow("scheme case") << "HTTPS://api.example/v1"
                                     << "https://api.example/v1" << true;
        QTest::newRow("another port") << "https://api.example/v1"
                                      << "https://api.example:8443/v1" << false;
        QTest::newRow("http against https") << "http://api.example/v1"
                                            << "https://api.example/v1" << false;
        // Both sides use port 443 on the same host, so the scheme alone makes the difference. In
        // the row above, the default ports 80 and 443 differ as well.
        QTest::newRow("http 443 against https") << "http://api.example:443/v1"
                                                << "https://api.example/v1" << false;
        QTest::newRow("another host") << "https://api.example/v1"
                                      << "https://cdn.api.example/v1" << false;
        // The two URLs are equal, but an empty one has no origin to share, so the answer is false.
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void sameOrigin() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(isSameOrigin(QUrl(a), QUrl(b)), same);
        // The rule must be symmetric, so each pair is also tried the other way round.
        QCOMPARE(isSameOrigin(QUrl(b), QUrl(a)), same);
    }

    void hostSettings_data() {
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("importBase");
        // Otherwise it holds the name of the variable that the refusal text has to mention.
        QTest::addColumn<QString>("refusedVariable"); // empty: accepted
        const QString api = QStringLiteral("https://api.pelvora.example/v1");
        const QString import = QStringLiteral("https://import.pelvora.example");
        QTest::newRow("https remote") << api << import << QString();
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/v1"
                                        << "http://127.0.0.1:8081" << QString();
        // The brackets belong to the URL syntax. QUrl::host() returns the address without them, as
        // ::1.
        QTest::newRow("http ::1") << "http://[::1]:8080/v1" << import << QString();
        QTest::newRow("http localhost") << "http://localhost:8080/v1"
                                        << "http://LOCALHOST:9" << QString();
        // The other address in a refused row is acceptable, so the refusal can only come from the
        // one under test.
        QTest::newRow("http remote API") << "http://api.pelvora.example/v1" << import << "PELVORA_API_BASE";
        // A private network address is still another machine, so http is refused for it.
        QTest::newRow("http remote import") << api << "http://10.0.0.5:8080"
                                            << "PELVORA_IMPORT_BASE";
        // The host starts with localhost but is a different name. A comparison by prefix would
        // accept it.
        QTest::newRow("http look-alike")
            << "http://localhost.evil.example/v1" << import << "PELVORA_API_BASE";
        QTest::newRow("ftp") << "ftp://api.pelvora.example/v1" << import << "PELVORA_API_BASE";
        // An unset API address is refused too, as an empty URL has no https scheme.
        QTest::newRow("empty") << QString() << import << "PELVORA_API_BASE";
    }
    void hostSettings() {
        QFETCH(QString, apiBase);
        QFETCH(QString, importBase);
        QFETCH(QString, refusedVariable);
        AppConfig config;
        config.apiBase = QUrl(apiBase);
        config.importBase = QUrl(importBase);
        const QString refusal = refusedHostSetting(config);
        if (refusedVariable.isEmpty()) {
            // On failure the refusal text itself is printed, which shows the setting that was
            // turned down.
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            return;
        }
        // Only the variable name and the word https are required, so the rest of the wording can
        // change without breaking the test.
        QVERIFY(refusal.contains(refusedVariable));
        QVERIFY(refusal.contains(QStringLiteral("https")));
    }
};

PELVORA_GUILESS_TEST(TestRemoteUrlPolicy)
#include "tst_remote_url_policy.moc"

/*
 * Checks which external addresses count as openable, how a handler is looked up for a MIME type,
 * and how a local file is handed to the opener. The lookup cases build configuration and
 * application folders inside a temporary directory and pass them to hasMimeHandler. The running
 * desktop comes from the environment instead, so init() sets it again before each case, because
 * desktopSpecificLists() changes it.
 */
#include "core/platform/url_opener.h"
#include "support/fakes/recording_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pelvora;
using pelvora::test::RecordingOpener;

namespace {

// Creates the parent folders first, since QFile::open does not. The file is closed on return, so a
// lookup that follows sees the whole text. A failed QVERIFY leaves only this helper, not the
// calling case.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Has no MimeType line on purpose: a match in mimeHandlers() can then come only from the lists or
// the cache.
const QByteArray kSmsApp = "[Desktop Entry]\nType=Application\nName=Sms\nExec=sms %u\n";

} // namespace

class UrlOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("XDG_CURRENT_DESKTOP", "GNOME"); }

    void openableAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://example.org/help" << true;
        QTest::newRow("sms with number and body") << "sms:09121234567?body=%D8%B3%20a" << true;
        // An sms address may leave the number out, unlike tel, where the row without a number is
        // refused.
        QTest::newRow("sms without number") << "sms:?body=x" << true;
        // body is the only parameter accepted, and a valid one does not excuse a second beside it.
        QTest::newRow("sms with a second parameter") << "sms:0912?body=x&to=0935" << false;
        QTest::newRow("sms to a non-number") << "sms:evil?body=x" << false;
        QTest::newRow("sms with another query") << "sms:0912?cc=1" << false;
        QTest::newRow("tel with digits") << "tel:09121234567" << true;
        QTest::newRow("tel with a plus") << "tel:+989121234567" << true;
        QTest::newRow("tel with letters") << "tel:0912;ext=evil" << false;
        QTest::newRow("tel with a query") << "tel:0912?call=1" << false;
        // The digits sit in the path, but the host in front of them is enough to refuse it.
        QTest::newRow("tel with a host") << "tel://evil.example/0912" << false;
        QTest::newRow("tel without a number") << "tel:" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "myapp://x" << false;
    }
    void openableAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(isOpenableExternalUrl(QUrl(url)), openable);
    }

    // The desktop's MIME defaults decide; a named application counts only when it is installed.
    void mimeHandlers_data() {
        QTest::addColumn<QByteArray>("configList");
        QTest::addColumn<QByteArray>("cache");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("expected");
        // The application is installed but claims no type, so its presence alone is not a match.
        QTest::newRow("nothing registered") << QByteArray() << QByteArray() << true << false;
        QTest::newRow("default application")
            << QByteArray("[Default Applications]\nx-scheme-handler/sms=smsapp.desktop\n") << QByteArray()
            << true << true;
        // The list names an application whose desktop file does not exist in the given folders.
        QTest::newRow("default application not installed")
            << QByteArray("[Default Applications]\nx-scheme-handler/sms=smsapp.desktop\n") << QByteArray()
            << false << false;
        QTest::newRow("added association")
            << QByteArray("[Added Associations]\nx-scheme-handler/sms=smsapp.desktop;\n") << QByteArray()
            << true << true;
        QTest::newRow("from the cache")
            << QByteArray() << QByteArray("[MIME Cache]\nx-scheme-handler/sms=smsapp.desktop;\n") << true
            << true;
        // The user's removal wins over the cache, although the application is installed.
        QTest::newRow("removed for the user")
            << QByteArray("[Removed Associations]\nx-scheme-handler/sms=smsapp.desktop;\n")
            << QByteArray("[MIME Cache]\nx-scheme-handler/sms=smsapp.desktop;\n") << true << false;
        QTest::newRow("another type only")
            << QByteArray("[Default Applications]\nx-scheme-handler/tel=smsapp.desktop\n") << QByteArray()
            << true << false;
    }
    void mimeHandlers() {
        QFETCH(QByteArray, configList);
        QFETCH(QByteArray, cache);
        QFETCH(bool, installed);
        QFETCH(bool, expected);
        QTemporaryDir root;
        const QString config = root.filePath("config");
        const QString apps = root.filePath("share/applications");
        QDir().mkpath(config);
        QDir().mkpath(apps);
        // An empty column leaves the file out altogether instead of writing an empty one.
        if (!configList.isEmpty())
            writeFile(config + "/mimeapps.list", configList);
        if (!cache.isEmpty())
            writeFile(apps + "/mimeinfo.cache", cache);
        if (installed)
            writeFile(apps + "/smsapp.desktop", kSmsApp);
        QCOMPARE(hasMimeHandler("x-scheme-handler/sms", {config}, {apps}), expected);
    }

    // With no lists at all, the MimeType line of an installed desktop file is enough. image/png
    // stands second there, so the whole list has to be searched.
    void desktopFileMimeTypeCounts() {
        QTemporaryDir root;
        writeFile(root.filePath("apps/viewer.desktop"),
                  "[Desktop Entry]\nType=Application\nMimeType=image/jpeg;image/png;\n");
        QVERIFY(hasMimeHandler("image/png", {}, {root.filePath("apps")}));
        QVERIFY(!hasMimeHandler("x-scheme-handler/sms", {}, {root.filePath("apps")}));
        // This entry names the wanted type, but Hidden=true makes it count as not installed.
        writeFile(root.filePath("apps/hidden.desktop"),
                  "[Desktop Entry]\nHidden=true\nMimeType=x-scheme-handler/sms;\n");
        QVERIFY(!hasMimeHandler("x-scheme-handler/sms", {}, {root.filePath("apps")}));
    }

    // A desktop-specific list of the running desktop counts; another desktop's does not.
    void desktopSpecificLists() {
        QTemporaryDir root;
        writeFile(root.filePath("apps/smsapp.desktop"), kSmsApp);
        writeFile(root.filePath("config/kde-mimeapps.list"),
                  "[Default Applications]\nx-scheme-handler/sms=smsapp.desktop\n");
        // init() set GNOME, so the list with the kde- prefix is ignored.
        QVERIFY(!hasMimeHandler("x-scheme-handler/sms", {root.filePath("config")}, {root.filePath("apps")}));
        // The variable holds several names split by colons. KDE is second and in capitals, so the
        // lookup must try each name and lower its case to match the file's prefix.
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:KDE");
        QVERIFY(hasMimeHandler("x-scheme-handler/sms", {root.filePath("config")}, {root.filePath("apps")}));
    }

    void openFileWithSystem_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("succeed");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("opened");
        QTest::newRow("opened") << true << true << true << true << 1;
        QTest::newRow("no application") << true << false << true << false << 0;
        // The opener is called once and its failure is passed on, whereas the rows around it with
        // 0 never reach the opener.
        QTest::newRow("opening fails") << true << true << false << false << 1;
        QTest::newRow("missing file") << false << true << true << false << 0;
    }
    void openFileWithSystem() {
        QFETCH(bool, exists);
        QFETCH(bool, canOpen);
        QFETCH(bool, succeed);
        QFETCH(bool, expected);
        QFETCH(int, opened);
        QTemporaryDir root;
        const QString path = root.filePath("picture.png");
        if (exists)
            writeFile(path, "png");
        RecordingOpener opener;
        opener.canOpen = canOpen;
        opener.succeed = succeed;
        QCOMPARE(pelvora::openFileWithSystem(opener, path), expected);
        QCOMPARE(opener.opened.size(), opened);
        // first() needs a filled list. The path has to arrive as a file URL, a scheme that
        // isOpenableExternalUrl refuses for external addresses.
        if (opened)
            QCOMPARE(opener.opened.first(), QUrl::fromLocalFile(path));
    }
};

PELVORA_TEST(UrlOpenerTest)
#include "tst_url_opener.moc"

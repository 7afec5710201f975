#include "core/base/private_files.h"
#include "core/prefs/json_file_preferences.h"
#include "core/session/token_backend.h"
#include "core/storage/app_database.h"
#include "support/harness/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The mode bits of a path as the file system holds them; -1 when it is missing.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Each store that keeps personal data in the data folder: the file it keeps, and how it is made to write.
enum class Store { database, preferences, token };

QString fileNameOf(Store store) {
    switch (store) {
    case Store::database:
        return AppDatabase::kFileName;
    case Store::preferences:
        return JsonFilePreferences::fileName;
    case Store::token:
        return "session-token";
    }
    return {};
}

void writeThrough(Store store, const QString& dataDir) {
    switch (store) {
    case Store::database: {
        AppDatabase db(dataDir);
        db.execute("INSERT INTO get_response_table (path, query, body_bytes, updated_at) VALUES (?, ?, ?, ?)",
                   {QString("/v1/fund"), QString(), QByteArray("x"), qint64(0)});
        break;
    }
    case Store::preferences: {
        auto prefs = runTask(JsonFilePreferences::load(dataDir));
        runTask(prefs->setInt("defaultFund", 3));
        break;
    }
    case Store::token: {
        FileTokenBackend backend(QDir(dataDir).filePath("session-token"));
        runTask(backend.writeToken("stored form"));
        break;
    }
    }
}

// A valid file of each store as an earlier version left it.
QByteArray existingContent(Store store) {
    if (store == Store::preferences)
        return JsonFilePreferences::serialize({{"currency", QVariant(qint64(1))}});
    return store == Store::token ? QByteArray("old form") : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Store)

class TestPrivateFiles : public QObject {
    Q_OBJECT
private slots:
    void ownerOnly_data() {
        QTest::addColumn<Store>("store");
        QTest::addColumn<bool>("existing"); // a folder 0755 and a file 0644 from before
        for (const auto& [name, store] :
             {std::pair{"database", Store::database}, std::pair{"preferences", Store::preferences},
              std::pair{"token", Store::token}}) {
            QTest::newRow(QByteArray(name) + ", new folder") << store << false;
            QTest::newRow(QByteArray(name) + ", looser folder and file") << store << true;
        }
    }
    void ownerOnly() {
        QFETCH(Store, store);
        QFETCH(bool, existing);
        QTemporaryDir root;
        const QString dataDir = root.filePath("home/pelvora2");
        const QString file = QDir(dataDir).filePath(fileNameOf(store));
        if (existing) {
            QVERIFY(QDir().mkpath(dataDir));
            QVERIFY(::chmod(QFile::encodeName(dataDir).constData(), 0755) == 0);
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(existingContent(store));
            f.close();
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        }
        writeThrough(store, dataDir);
        QCOMPARE(modeOf(dataDir), 0700);
        QCOMPARE(modeOf(file), 0600);
    }

    void loadingTightensTheFileBeforeAnyWrite() {
        QTemporaryDir root;
        const QString file = root.filePath(JsonFilePreferences::fileName);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(existingContent(Store::preferences));
        f.close();
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        auto prefs = runTask(JsonFilePreferences::load(root.path()));
        QCOMPARE(prefs->getInt("currency"), 1);
        QCOMPARE(modeOf(file), 0600);
    }

    void helpers() {
        QTemporaryDir root;
        const QString dir = root.filePath("a/b");
        QVERIFY(ensurePrivateFolder(dir));
        QCOMPARE(modeOf(dir), 0700);
        QVERIFY(ensurePrivateFolder(dir)); // again: nothing to do
        QVERIFY(restrictToOwner(root.filePath("missing")));
        const QString file = root.filePath("a/b/f");
        QVERIFY(createPrivateFile(file));
        QCOMPARE(modeOf(file), 0600);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0664) == 0);
        QVERIFY(restrictToOwner(file));
        QCOMPARE(modeOf(file), 0600);
        QVERIFY(!ensurePrivateFolder(file)); // a file is no folder
        // A shared folder such as /tmp is never narrowed.
        const QString shared = root.filePath("shared");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(ensurePrivateFolder(shared));
        QCOMPARE(modeOf(shared), 01777);
    }
};

PELVORA_GUILESS_TEST(TestPrivateFiles)
#include "tst_private_files.moc"

/*
 * Starts its own executable as a child that writes cache rows without pause, kills it, and repeats
 * this a hundred times over one directory before checking the database left there. main picks the
 * role: with the environment variable set the process is the writer, otherwise it runs the test.
 * The child's "ready" on stdout tells the parent that a first row went in, so each kill comes
 * after that.
 */
#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"
#include "support/harness/run_task.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace pelvora;

namespace {

const char* const kWriterDir = "PELVORA_CACHE_WRITER_DIR";
// The writer wraps round these paths, so it replaces rows as well as adding them: i = 41 gives 41
// % 40 = 1, the path of i = 1.
constexpr int kPaths = 40;

QString pathOf(int i) {
    return QStringLiteral("/v1/fund/%1/deposit").arg(i);
}

// The child: writes cache rows of varied sizes without end, saying "ready" after the first one.
int writeUntilKilled(const QString& dir) {
    auto db = std::make_shared<AppDatabase>(dir);
    DbResponseCache cache(db);
    QRandomGenerator gen(static_cast<quint32>(QCoreApplication::applicationPid()));
    for (int i = 0;; ++i) {
        QByteArray body(static_cast<qsizetype>(gen.bounded(1000, 200000)), Qt::Uninitialized);
        for (auto& c : body)
            c = static_cast<char>('a' + gen.bounded(26));
        test::runTask(cache.putCachedResponse(pathOf(i % kPaths), QString(), body));
        if (i == 0) {
            // stdout is a pipe here and so is buffered; without the flush the parent would not see
            // the line in time.
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

// The cache file survives the program being killed in the middle of its writes.
class TestCacheCrash : public QObject {
    Q_OBJECT
private slots:
    void survivesKillsDuringWrites() {
        QTemporaryDir dir;
        QRandomGenerator gen(31);
        for (int round = 0; round < 100; ++round) {
            QProcess writer;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kWriterDir), dir.path());
            writer.setProcessEnvironment(env);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(writer.waitForStarted());
            QVERIFY2(writer.waitForReadyRead(30000), qPrintable(writer.readAllStandardError()));
            QTest::qSleep(static_cast<int>(gen.bounded(1, 60)));
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            // CrashExit shows the writer was still running when killed and had not ended by
            // itself.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        }
        auto db = std::make_shared<AppDatabase>(dir.path());
        const auto check = db->execute("PRAGMA integrity_check");
        QCOMPARE(check.size(), size_t(1));
        QCOMPARE(check.front().at(0).toByteArray(), QByteArray("ok"));
        QCOMPARE(db->execute("PRAGMA journal_mode").front().at(0).toByteArray(), QByteArray("wal"));
        DbResponseCache cache(db);
        int rows = 0;
        for (int i = 0; i < kPaths; ++i) {
            const auto cached = test::runTask(cache.readCachedResponse(pathOf(i), QString()));
            if (cached) {
                ++rows;
                QVERIFY(!cached->bodyBytes.isEmpty());
            }
        }
        // Without this, a database that had lost all its rows would pass.
        QVERIFY(rows > 0);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kWriterDir))
        return writeUntilKilled(qEnvironmentVariable(kWriterDir));
    TestCacheCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cache_crash.moc"

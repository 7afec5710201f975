// A damaged cache file, through the program's own runs (runAppStartup, the root view, endAppRun) over one
// data folder against the development server. Over a cache file damaged in each way, the first run signs in
// by typing and the user home loads its funds; the next run, with the server stopped, shows them from the new
// cache file under the stale banner. Signing out removes the file set aside.
#include "core/l10n/qt_translations.h"
#include "program_run.h"
#include "support/harness/damaged_database.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr char kDamagedCacheCode[] = "975310"; // six digits: the code field sends itself when full

} // namespace

class TestDamagedCacheIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    int port_ = 0;
    bool serverUp_ = false;
    std::unique_ptr<TempDataDir> dataDir_;

    bool startServer() {
        serverUp_ = server_.start(kDamagedCacheCode, {QStringLiteral("--port"), QString::number(port_)});
        return serverUp_;
    }
    bool stopServer() {
        serverUp_ = false;
        return server_.stop().clean();
    }
    // A fresh installation: nothing in the data folder.
    void emptyDataFolder() {
        QDir dir(dataDir_->path());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(dir.filePath(name));
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(kDamagedCacheCode), qPrintable(server_.errorString()));
        serverUp_ = true;
        port_ = server_.origin().port();
        prepareProgramRuns(server_);
        dataDir_ = std::make_unique<TempDataDir>();
        theme::motion::setAnimationScale(0);
    }

    void init() {
        emptyDataFolder();
        if (!serverUp_)
            QVERIFY2(startServer(), qPrintable(server_.errorString()));
    }

    void cleanupTestCase() {
        dataDir_.reset();
        if (serverUp_)
            QVERIFY(stopServer());
    }

    void damagedCacheFileIsStartedAfresh_data() {
        QTest::addColumn<DatabaseDamage>("damage");
        QTest::newRow("random bytes") << DatabaseDamage::randomBytes;
        QTest::newRow("cut short") << DatabaseDamage::cutShort;
        QTest::newRow("cut inside its header") << DatabaseDamage::cutInHeader;
        QTest::newRow("another shape") << DatabaseDamage::otherShape;
    }
    void damagedCacheFileIsStartedAfresh() {
        QFETCH(DatabaseDamage, damage);
        const QByteArray damaged = writeDamagedDatabase(dataDir_->path(), damage);
        QVERIFY(!damaged.isEmpty());
        {
            ProgramRun first;
            QVERIFY(first.start());
            QCOMPARE(*first.root->firstScreen(), FirstScreen::signIn);
            QVERIFY(first.signInByTyping(kDamagedCacheCode, demo::kFundName));
            QVERIFY(first.quit());
        }
        QFile aside(dataDir_->filePath(QStringLiteral("pelvora2.db.bad")));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);

        // Offline: the funds of the first run, from the new cache file, under the stale banner.
        QVERIFY(stopServer());
        ProgramRun second;
        QVERIFY(second.start());
        QCOMPARE(*second.root->firstScreen(), FirstScreen::userHome);
        QWidget* window = second.root.get();
        QVERIFY(spinUntil([&] { return labelHolding(window, kit_texts::staleData) != nullptr; },
                          ProgramRun::kWaitMs));
        QVERIFY(labelHolding(window, demo::kFundName));
        QVERIFY(shownButton(window, QStringLiteral("ورود")));
        QVERIFY(second.quit());
        QVERIFY(!QFileInfo::exists(dataDir_->filePath(QStringLiteral("pelvora2.db.bad.1"))));
    }

    // The damaged files set aside hold the cached replies of the user they belonged to: a new one replaces
    // those set aside before (one of an earlier version's ".bad.1" among them), and signing out removes it.
    void signOutRemovesTheFilesSetAside() {
        QVERIFY(!writeDamagedDatabase(dataDir_->path(), DatabaseDamage::randomBytes).isEmpty());
        for (const char* earlier : {"pelvora2.db.bad", "pelvora2.db.bad.1", "pelvora2.db.bad.1-wal"}) {
            QFile file(dataDir_->filePath(QString::fromLatin1(earlier)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("cached replies of an earlier user");
        }
        const auto setAside = [&] {
            return QDir(dataDir_->path())
                .entryList({QStringLiteral("pelvora2.db.bad*")}, QDir::Files | QDir::Hidden);
        };
        ProgramRun run;
        QVERIFY(run.start());
        QVERIFY(run.signInByTyping(kDamagedCacheCode, demo::kFundName));
        QCOMPARE(setAside(), QStringList{QStringLiteral("pelvora2.db.bad")});
        QFile aside(dataDir_->filePath(QStringLiteral("pelvora2.db.bad")));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QVERIFY(aside.readAll() != "cached replies of an earlier user");
        aside.close();

        QWidget* window = run.root.get();
        QVERIFY(clickShown(window, QStringLiteral("تنظیمات")));
        QVERIFY(clickLabel(window, QStringLiteral("خروج از حساب کاربری"), ProgramRun::kWaitMs));
        QVERIFY(clickShown(window, QStringLiteral("خروج")));
        QVERIFY(spinUntil([&] { return run.top() && run.top()->objectName() == "loginScreen"; },
                          ProgramRun::kWaitMs));
        QVERIFY2(spinUntil([&] { return setAside().isEmpty(); }), qPrintable(setAside().join(' ')));
        QVERIFY(QFileInfo::exists(dataDir_->filePath(QStringLiteral("pelvora2.db"))));
        QVERIFY(run.quit());
    }
};

PELVORA_TEST(TestDamagedCacheIntegration)
#include "tst_damaged_cache_integration.moc"

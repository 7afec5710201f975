// A damaged cache file, through the program's own runs (runAppStartup, the root view, endAppRun) over one
// data folder against the development server. Over a cache file damaged in each way, the first run signs in
// by typing and the user home loads its funds; the next run, with the server stopped, shows them from the new
// cache file under the stale banner.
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
        // Read once, at the first run's start. Nothing leaves this machine.
        qputenv("PELVORA_API_BASE", server_.apiBase().toString().toUtf8());
        qputenv("PELVORA_IMPORT_BASE", server_.origin().toString().toUtf8());
        qputenv("PELVORA_SITE_URL", server_.origin().toString().toUtf8());
        qputenv("PELVORA_CRASH_ENDPOINT", QByteArray());
        // No session bus: the token goes to the data folder's file, as on a desktop without a key store.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        dataDir_ = std::make_unique<TempDataDir>();
        installQtTranslations();
        startAppStyle();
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
};

PELVORA_TEST(TestDamagedCacheIntegration)
#include "tst_damaged_cache_integration.moc"

#include "app/registration/platform_singletons.h"
#include "app/startup/first_frame_probe.h"
#include "core/base/first_frame.h"
#include "core/net/connectivity_monitor.h"
#include "support/harness/spin_until.h"

#include <QNetworkInformation>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// The held first-frame work is process-wide: one sequence from start-up to after the first frame.
class TestFirstFrame : public QObject {
    Q_OBJECT
private slots:
    void workWaitsForTheFirstPaint() {
        QStringList ran;
        afterFirstFrame([&] { ran << QStringLiteral("first"); });
        std::shared_ptr<ConnectivityMonitor> connectivity = defaultPlatformSources(QString()).connectivity();
        afterFirstFrame([&] { ran << QStringLiteral("second"); });

        // Before the first frame the system's network information is not loaded: unknown counts as connected.
        QVERIFY(connectivity->hasConnection());
        QVERIFY(!QNetworkInformation::instance());

        // A screen wholly covered by an opaque child is painted through that child alone.
        QWidget screen;
        screen.resize(200, 100);
        auto* cover = new QWidget(&screen);
        cover->setAutoFillBackground(true);
        (new QVBoxLayout(&screen))->addWidget(cover);
        screen.layout()->setContentsMargins(0, 0, 0, 0);
        watchFirstFrame(&screen);
        QCoreApplication::processEvents();
        QVERIFY(!firstFramePainted());
        QVERIFY(ran.isEmpty());

        screen.show();
        QVERIFY(spinUntil([] { return firstFramePainted(); }, 5000));
        QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        // Loaded just after the frame, unless no backend can be loaded on this machine.
        QVERIFY(QNetworkInformation::instance() ||
                !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability));

        // Afterwards work runs at once, and the frame is noted once.
        afterFirstFrame([&] { ran << QStringLiteral("late"); });
        QCOMPARE(ran.size(), 3);
        noteFirstFramePainted();
        QCOMPARE(ran.size(), 3);
    }
};

PELVORA_TEST(TestFirstFrame)
#include "tst_first_frame.moc"

#include "app/startup/first_frame_probe.h"
#include "core/base/first_frame.h"
#include "support/harness/spin_until.h"

#include <QWidget>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// The first-frame state is process-wide, so this sequence has a process of its own.
class TestFirstFrameReplaced : public QObject {
    Q_OBJECT
private slots:
    // A watched screen replaced before it was ever painted still lets the held work run.
    void aScreenReplacedUnpaintedReleasesTheWork() {
        bool ran = false;
        afterFirstFrame([&] { ran = true; });
        auto* screen = new QWidget;
        watchFirstFrame(screen);
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        delete screen;
        QVERIFY(!ran); // noted from the event loop, not inside the destructor
        QVERIFY(spinUntil([&] { return ran; }, 5000));
        QVERIFY(firstFramePainted());
    }
};

QTEST_MAIN(TestFirstFrameReplaced)
#include "tst_first_frame_replaced.moc"

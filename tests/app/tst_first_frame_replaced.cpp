#include "app/startup/first_frame_probe.h"
#include "core/base/first_frame.h"
#include "support/harness/spin_until.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// The first-frame state is process-wide: each case starts from a forgotten one, as a new run of the program.
class TestFirstFrameReplaced : public QObject {
    Q_OBJECT
private slots:
    void init() { forgetFirstFrame(); }

    // A watched screen that is never painted itself still lets the held work run: replaced before its first
    // paint, or covered in its window by a page pushed over it (the default fund opened at start).
    void aScreenNeverPaintedReleasesTheWork_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replaced unpainted") << true;
        QTest::newRow("covered by a page before its paint") << false;
    }
    void aScreenNeverPaintedReleasesTheWork() {
        QFETCH(bool, replaced);
        bool ran = false;
        afterFirstFrame([&] { ran = true; });
        QWidget window;
        window.resize(200, 100);
        auto* column = new QVBoxLayout(&window);
        auto* screen = new QWidget;
        column->addWidget(screen);
        watchFirstFrame(screen);
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        if (replaced) {
            delete screen;
            QVERIFY(!ran); // noted from the event loop, not inside the destructor
        } else {
            auto* page = new QWidget;
            page->setAutoFillBackground(true);
            column->addWidget(page);
            screen->hide();
            window.show();
        }
        QVERIFY(spinUntil([&] { return ran; }, 5000));
        QVERIFY(firstFramePainted());
    }
};

PELVORA_TEST(TestFirstFrameReplaced)
#include "tst_first_frame_replaced.moc"

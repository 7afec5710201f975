#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <thread>

using namespace pelvora;

namespace {

QStringList startWarnings;

// Qt's complaint about the thread of the application (other set-up notes, such as the runtime folder, vary
// with the machine).
void keepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("thread")))
        startWarnings << message;
}

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// The font worker has begun its work with Qt before the application is made, as when a busy machine keeps
// the main thread waiting: the application must still be on Qt's main thread, and its windows painted.
class FontsPreparedEarlyTest : public QObject {
    Q_OBJECT
private slots:
    void theApplicationKeepsTheMainThread() {
        QVERIFY2(startWarnings.isEmpty(), qPrintable(startWarnings.join(QLatin1Char('\n'))));
        startAppStyle();
        finishAppStyle();
        PaintCounter window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.paints > 0);
    }
};

int main(int argc, char** argv) {
    prepareKitFonts();
    // Far longer than the worker takes to reach its first font file.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    qInstallMessageHandler(keepWarning);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    const auto fontsLoaded = qScopeGuard([] { loadKitFonts(); });
    FontsPreparedEarlyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts_prepared_early.moc"

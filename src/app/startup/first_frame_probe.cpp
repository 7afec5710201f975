#include "app/startup/first_frame_probe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace pelvora {

namespace {

class FirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After the paint has been delivered and flushed.
            QTimer::singleShot(0, qApp, [screen = watched->objectName()] {
                printFirstFrameTime(screen);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

bool firstFrameProbeRequested() {
    return qEnvironmentVariableIsSet("PELVORA_FIRST_FRAME_EXIT");
}

void watchFirstFrame(QWidget* screen) {
    if (screen && firstFrameProbeRequested())
        screen->installEventFilter(new FirstPaintFilter(screen));
}

void printFirstFrameTime(const QString& screen) {
    bool ok = false;
    const qint64 launchNs = qEnvironmentVariable("PELVORA_LAUNCH_NS").toLongLong(&ok);
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    const double ms = ok ? double(nowNs - launchNs) / 1e6 : -1;
    std::printf("first-frame-ms %.1f %s\n", ms, qPrintable(screen.isEmpty() ? QStringLiteral("-") : screen));
    std::fflush(stdout);
}

} // namespace pelvora

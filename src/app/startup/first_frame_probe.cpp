#include "app/startup/first_frame_probe.h"

#include "core/base/first_frame.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace pelvora {

namespace {

// Handled as soon as the event that painted the frame returns: a posted event of high priority goes ahead of
// the events and timers that were already waiting.
class FramePaintedEvent : public QEvent {
public:
    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    explicit FramePaintedEvent(QString screen) : QEvent(type()), screen_(std::move(screen)) {}
    // The watched screen was replaced before it was painted: the next frame is another screen's.
    static FramePaintedEvent* replacedScreen() {
        auto* event = new FramePaintedEvent(QString());
        event->replaced_ = true;
        return event;
    }
    const QString& screen() const { return screen_; }
    bool replaced() const { return replaced_; }

private:
    QString screen_;
    bool replaced_ = false;
};

class FramePaintedReceiver : public QObject {
public:
    using QObject::QObject;

protected:
    bool event(QEvent* event) override {
        if (event->type() != FramePaintedEvent::type())
            return QObject::event(event);
        if (firstFrameProbeRequested() && !static_cast<FramePaintedEvent*>(event)->replaced()) {
            printFirstFrameTime(static_cast<FramePaintedEvent*>(event)->screen());
            QCoreApplication::exit(0);
        }
        noteFirstFramePainted();
        return true;
    }
};

QObject* framePaintedReceiver() {
    static QPointer<QObject> receiver;
    if (!receiver)
        receiver = new FramePaintedReceiver(qApp); // lives as long as the application
    return receiver;
}

// Watches the paint events of the whole application for the first one in the screen's window: of the screen,
// of a widget inside it (an opaque child that covers the screen is painted in its place), or of a page laid
// over it before it was ever painted (a stored default fund opened at start covers the user home).
class FirstPaintFilter : public QObject {
public:
    explicit FirstPaintFilter(QWidget* screen) : QObject(screen), screen_(screen) {
        qApp->installEventFilter(this);
    }
    ~FirstPaintFilter() override {
        // A screen replaced before it was ever painted: the next frame is painted by another one.
        if (!seen_ && qApp)
            QCoreApplication::postEvent(framePaintedReceiver(), FramePaintedEvent::replacedScreen());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == screen_->window()) {
            seen_ = true;
            qApp->removeEventFilter(this);
            // After the paint has been delivered and flushed.
            QCoreApplication::postEvent(framePaintedReceiver(), new FramePaintedEvent(screen_->objectName()),
                                        Qt::HighEventPriority);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* screen_;
    bool seen_ = false;
};

} // namespace

bool firstFrameProbeRequested() {
    return qEnvironmentVariableIsSet("PELVORA_FIRST_FRAME_EXIT");
}

void watchFirstFrame(QWidget* screen) {
    if (screen && !firstFramePainted())
        new FirstPaintFilter(screen); // owned by the screen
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

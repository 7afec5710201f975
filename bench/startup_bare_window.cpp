// The floor of the start-up benchmark: a bare Qt window with the program's fonts (the program's resource file
// compiled in), a program of its own that links Qt Widgets alone. It prints the time of its first painted
// frame as the program does under PELVORA_FIRST_FRAME_EXIT ("first-frame-ms <ms since PELVORA_LAUNCH_NS>
// bareWindow") and exits. The fonts are registered the plain way, one after another on the UI thread: the
// six text fonts, which the sign-in's first frame waits for, and with --icons also the icon font the user
// home's first frame draws with (the program registers the other three later); the window takes the
// program's first size within the screen.
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

#include <cstdio>

namespace {

// Prints the time and exits as soon as the event that painted the frame returns: posted at a high priority,
// ahead of the events that were already waiting (as the program's probe does).
class FramePrinter : public QObject {
public:
    explicit FramePrinter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            qApp->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return QObject::eventFilter(watched, event);
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        bool ok = false;
        const qint64 launchNs = qEnvironmentVariable("PELVORA_LAUNCH_NS").toLongLong(&ok);
        const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
        std::printf("first-frame-ms %.1f bareWindow\n", ok ? double(nowNs - launchNs) / 1e6 : -1.0);
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return true;
    }

private:
    QWidget* window_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList fonts{"Vazirmatn-FD-Regular", "Vazirmatn-FD-Medium", "Vazirmatn-FD-Bold",
                      "Vazirmatn-Regular",    "Vazirmatn-Medium",    "Vazirmatn-Bold"};
    if (QCoreApplication::arguments().contains(QStringLiteral("--icons")))
        fonts << QStringLiteral("MaterialIcons-Regular");
    for (const QString& name : fonts)
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(name));
    (void)QFontDatabase::families();
    QApplication::setFont(QFont(QStringLiteral("Vazirmatn FD")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پلورا ۲"));
    auto* label = new QLabel(QStringLiteral("ورود"));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    // The program's first size (1024×720) within the room on the screen, the frame allowed for.
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize frame(2 * border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    const QSize room = window.screen()->availableGeometry().size() - frame;
    window.resize(QSize(1024, 720).boundedTo(room.expandedTo(QSize(1, 1))));
    FramePrinter printer(&window);
    window.show();
    return app.exec();
}

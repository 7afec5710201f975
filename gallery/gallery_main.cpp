/*
 * Shows the gallery's states in a window for browsing or, with --screens, saves them as PNG
 * pictures. Either way a state's build gets a new Navigator that already sits in a shown window.
 * Rendering never enters exec(): settle and settleSteps run the events by hand, so the order show,
 * build, wait, grab matters.
 */
#include "gallery_states.h"

#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

using namespace pelvora;

namespace {

// Keeps running events for the full time, even when none are left. Deferred deletes are sent
// explicitly because processEvents alone does not deliver them when no event loop is running.
void settle(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the events until no step of the state waits any more, for at most `ms`; false when one still waits.
bool settleSteps(int ms) {
    // The condition is tested first, so with nothing waiting this returns true without running a
    // single event; the caller still needs settle for painting.
    QDeadlineTimer deadline(ms);
    while (gallery::galleryStepsWaiting()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Renders every state (or those whose name matches `only`), wide (1280×800) and narrow (700×800), to
// DIR/gallery-<state>-<size>.png.
int renderScreens(const QString& dir, const QRegularExpression& only) {
    // Without animations a picture cannot catch a half-finished transition.
    theme::motion::setAnimationScale(0);
    QDir().mkpath(dir);
    QTextStream out(stdout);
    int written = 0;
    const QList<QPair<QString, QSize>> sizes{{QStringLiteral("wide"), {1280, 800}},
                                             {QStringLiteral("narrow"), {700, 800}}};
    for (const gallery::GalleryState& state : gallery::galleryStates()) {
        // The match is not anchored: "error" picks both list-error and list-later-error, and an
        // empty pattern picks every state.
        if (!only.match(state.name).hasMatch())
            continue;
        for (const auto& [sizeName, size] : sizes) {
            // A new window for each size, so that nothing of the previous picture carries over.
            auto window = std::make_unique<QMainWindow>();
            auto* navigator = new Navigator;
            window->setCentralWidget(navigator);
            window->resize(size);
            window->show();
            settle(20);
            state.build(navigator);
            // A step that still waits after 60 seconds is only reported; the picture is taken
            // anyway and the exit code stays 0. A failed save ends the run with 1.
            if (!settleSteps(60'000))
                out << state.name << "-" << sizeName << ": a step still waits" << Qt::endl;
            settle(150);
            const QString path =
                QDir(dir).filePath(QStringLiteral("gallery-%1-%2.png").arg(state.name, sizeName));
            if (!window->grab().save(path)) {
                out << "could not write " << path << Qt::endl;
                return 1;
            }
            ++written;
            window.reset();
            settle(10);
        }
    }
    out << written << " pictures in " << dir << Qt::endl;
    return 0;
}

// The window for review: the states on one side, the chosen one in a navigator beside them.
int runGallery() {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پلورا ۲ — نمونه‌ها"));
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget;
    list->setFixedWidth(220);
    const QList<gallery::GalleryState> states = gallery::galleryStates();
    for (const auto& state : states)
        list->addItem(state.title);
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(list);
    row->addWidget(holder, 1);
    // Old navigators are looked up before the new one is made, or it would be deleted with them.
    // An index of -1, when no row is current, leaves an empty navigator.
    QObject::connect(
        list, &QListWidget::currentRowChanged, holder, [holder, holderLayout, states](int index) {
            // A fresh navigator per state, so nothing of the previous one stays.
            for (auto* old : holder->findChildren<Navigator*>(QString(), Qt::FindDirectChildrenOnly))
                old->deleteLater();
            auto* navigator = new Navigator(holder);
            holderLayout->addWidget(navigator);
            if (index >= 0 && index < states.size())
                states[index].build(navigator);
        });
    window.setCentralWidget(central);
    window.resize(1280, 800);
    window.show();
    // Comes after the connect, so that this change of row builds the first state.
    list->setCurrentRow(0);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelvora2-gallery"));
    applyAppStyle();
    const QStringList args = QApplication::arguments();
    const int screens = static_cast<int>(args.indexOf(QStringLiteral("--screens")));
    const int only = static_cast<int>(args.indexOf(QStringLiteral("--only")));
    // Each value is whatever argument directly follows its flag. Without --only, or with nothing
    // after it, the pattern is empty; without --screens it is not used.
    const QRegularExpression pattern(only >= 0 && only + 1 < args.size() ? args[only + 1] : QString());
    if (screens >= 0)
        return renderScreens(screens + 1 < args.size() ? args[screens + 1] : QStringLiteral("build/screens"),
                             pattern);
    return runGallery();
}

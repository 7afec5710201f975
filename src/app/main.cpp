#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelvora2"));
    QApplication::setApplicationVersion(QStringLiteral(PELVORA_VERSION));
    pelvora::applyAppStyle(app);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پلورا ۲"));
    window.setMinimumSize(640, 480);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(1024, 720);
    window.show();
    return app.exec();
}

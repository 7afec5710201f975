// The reference of the start-up benchmark: a bare Qt window with the program's fonts, printing the time of
// its first painted frame (as the program does under PELVORA_FIRST_FRAME_EXIT) and exiting.
#include "app/startup/first_frame_probe.h"
#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pelvora::loadKitFonts();
    QApplication::setFont(QFont(QStringLiteral("Vazirmatn FD")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پلورا ۲"));
    auto* label = new QLabel(QStringLiteral("ورود"));
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("bareWindow"));
    window.setCentralWidget(label);
    window.resize(1024, 720);
    pelvora::watchFirstFrame(label);
    window.show();
    return app.exec();
}

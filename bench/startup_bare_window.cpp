// The reference of the start-up benchmark: a bare Qt window with the program's fonts, printing the time of
// its first painted frame (as the program does under PELVORA_FIRST_FRAME_EXIT) and exiting. The fonts are
// registered the plain way, one after another on the UI thread, whatever the program does to load them.
#include "app/startup/first_frame_probe.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    for (const char* name :
         {"Vazirmatn-FD-Regular", "Vazirmatn-FD-Medium", "Vazirmatn-FD-Bold", "Vazirmatn-Regular",
          "Vazirmatn-Medium", "Vazirmatn-Bold", "MaterialIcons-Regular", "MaterialIconsRound-Regular",
          "MaterialIconsOutlined-Regular", "MaterialIconsSharp-Regular"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(name)));
    (void)QFontDatabase::families();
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

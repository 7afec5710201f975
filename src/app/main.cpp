#include "core/base/app_config.h"
#include "core/net/remote_url_policy.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMessageBox>
#include <QWidget>

namespace {

void loadFonts() {
    for (const char* name : {":/fonts/Vazirmatn-FD-Regular.ttf", ":/fonts/Vazirmatn-FD-Medium.ttf",
                             ":/fonts/Vazirmatn-FD-Bold.ttf", ":/fonts/MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(name));
    QFont font(QStringLiteral("Vazirmatn FD"));
    font.setPixelSize(14);
    QApplication::setFont(font);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelvora2"));
    QApplication::setApplicationVersion(QStringLiteral(PELVORA_VERSION));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    loadFonts();

    // A remote host over plain http would receive the session token unencrypted.
    if (const QString refusal = pelvora::refusedHostSetting(pelvora::AppConfig::instance());
        !refusal.isEmpty()) {
        qCritical().noquote() << refusal;
        QMessageBox::critical(nullptr, QStringLiteral("پلورا ۲"), refusal);
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پلورا ۲"));
    window.setMinimumSize(640, 480);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(1024, 720);
    window.show();
    return app.exec();
}

/*
 * Starts the Qt application, applies the style, checks the configured host and runs the event loop
 * over the main window.
 */
#include "core/base/app_config.h"
#include "core/net/remote_url_policy.h"
#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QDebug>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelvora2"));
    QApplication::setApplicationVersion(QStringLiteral(PELVORA_VERSION));
    pelvora::applyAppStyle(app);

    // A remote host over plain http would receive the session token unencrypted.
    if (const QString refusal = pelvora::refusedHostSetting(pelvora::AppConfig::instance());
        !refusal.isEmpty()) {
        qCritical().noquote() << refusal;
        QMessageBox::critical(nullptr, QStringLiteral("پلورا ۲"), refusal);
        return 1;
    }

    // Declared after the application object, so it is destroyed first, as Qt requires of widgets.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پلورا ۲"));
    window.setMinimumSize(640, 480);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(1024, 720);
    window.show();
    return app.exec();
}

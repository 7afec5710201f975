#include "app/registration/platform_singletons.h"
#include "app/startup/app_icon.h"
#include "app/startup/app_startup.h"
#include "app/startup/command_line.h"
#include "app/startup/root_view.h"
#include "core/base/app_config.h"
#include "core/base/first_frame.h"
#include "core/l10n/qt_translations.h"
#include "core/net/fire_and_forget.h"
#include "core/net/remote_url_policy.h"
#include "core/platform/crash_report_client.h"
#include "core/prefs/json_file_preferences.h"
#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QMessageBox>
#include <QScopeGuard>

namespace {

// The crash reporter first, so that everything after it is reported.
void setUpCrashReporter() {
    const pelvora::AppConfig& config = pelvora::AppConfig::instance();
    auto reporter = std::make_shared<pelvora::CrashReportClient>(
        QDir(config.dataDir).filePath(QStringLiteral("crash.log")), QUrl(config.crashEndpoint));
    reporter->installGlobalHooks();
    pelvora::setGlobalCrashReporter(reporter);
}

} // namespace

int main(int argc, char** argv) {
    // The names come first: the data folder is named after the application.
    QApplication::setApplicationName(QStringLiteral("pelvora2"));
    QApplication::setApplicationVersion(QStringLiteral(PELVORA_VERSION));
    if (const std::optional<int> answered = pelvora::answerTerminalOptions(argc, argv))
        return *answered;
    // Reading the system's font configuration is the slowest step of start-up: a worker begins it now.
    pelvora::prepareKitFonts();
    // The preferences file is read on a worker while the application is made.
    pelvora::PlatformSources sources = pelvora::defaultPlatformSources(
        pelvora::JsonFilePreferences::startReading(pelvora::AppConfig::instance().dataDir));
    QApplication app(argc, argv);
    // The font loading ends before the application does.
    const auto fontsLoaded = qScopeGuard([] { pelvora::loadKitFonts(); });
    pelvora::presentApplication();
    pelvora::installQtTranslations();
    // The fonts are registered on the worker meanwhile; the root view waits for the text fonts before it
    // makes its first screen.
    pelvora::startAppStyle();
    // Registering the icon fonts would hold the font database while the first screen is made.
    pelvora::afterFirstFrame([] { pelvora::startIconFonts(); });

    // A remote host over plain http would receive the session token unencrypted.
    if (const QString refusal = pelvora::refusedHostSetting(pelvora::AppConfig::instance());
        !refusal.isEmpty()) {
        qCritical().noquote() << refusal;
        pelvora::finishAppStyle();
        QMessageBox::critical(nullptr, QStringLiteral("پلورا ۲"), refusal);
        return 1;
    }

    setUpCrashReporter();
    std::unique_ptr<pelvora::RootApp> root;
    auto startup = pelvora::runAppStartup(root, std::move(sources));
    pelvora::fireAndForget(std::move(startup), QStringLiteral("start-up"));
    const int status = app.exec();

    pelvora::endAppRun(root);
    pelvora::setGlobalCrashReporter(nullptr);
    return status;
}

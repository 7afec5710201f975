/*
 * Runs the program from an empty container to a shown window and takes it down again. Start-up
 * fills the container, installs the objects that code outside it uses, then creates, starts and
 * shows the root view; an exception on the way ends in the one handler. endAppRun undoes these
 * steps, letting go of the root and the installed objects before it empties the container.
 */
#include "app/startup/app_startup.h"

#include "app/feature_modules/feature_modules.h"
#include "app/registration/core_modules.h"
#include "app/startup/root_view.h"
#include "app/startup/toolkit_texts.h"
#include "app/startup/trusted_certificates.h"
#include "core/base/app_config.h"
#include "core/base/crash_reporter.h"
#include "core/base/di_container.h"
#include "core/base/first_frame.h"
#include "core/net/fire_and_forget.h"
#include "core/prefs/preferences.h"
#include "ui_kit/dialogs/file_dialogs.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/style/app_style.h"

#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPointer>

namespace pelvora {

QCoro::Task<void> fillContainer(DiContainer& c, PlatformSources sources) {
    registerCrashReporterModule(c);
    auto platform = registerPlatformSingletons(c, std::move(sources));
    // The modules below wait for this, so the preferences and version are in place before they
    // register. Among themselves they may name types that a later module registers, since
    // factories run only at lookup.
    co_await std::move(platform);
    registerPushModule(c);
    registerUserLocalDataModule(c);
    registerLocalStoreModule(c);
    registerResponseCacheModule(c);
    registerSettingsModule(c);
    registerCachedFileClientModule(c);
    registerBankModule(c);
    registerAuthModule(c);
    registerSessionModule(c);
    registerUserModule(c);
    registerUserSessionModule(c);
    registerFundModule(c);
    registerFundAccountModule(c);
    registerMemberModule(c);
    registerDepositModule(c);
    registerLoanModule(c);
    registerInstallmentModule(c);
    registerLoanTurnModule(c);
    registerIncomeExpenseModule(c);
    registerTransferModule(c);
    registerRequestModule(c);
    registerNotificationModule(c);
    registerInboxModule(c);
    registerExportModule(c);
    registerUpdateModule(c);
    registerImportModule(c);
    registerMemberReportModule(c);
    registerScreenModule(c);
}

QCoro::Task<void> runAppStartup(std::unique_ptr<RootApp>& root) {
    auto starting = runAppStartup(root, defaultPlatformSources(AppConfig::instance().dataDir));
    co_await std::move(starting);
}

QCoro::Task<void> runAppStartup(std::unique_ptr<RootApp>& root, PlatformSources sources) {
    try {
        // Loading the TLS backend and reading the system's roots would hold up the first frame: the bundled
        // roots are added just after it, on a worker, ahead of the requests held until then.
        trustAfterFirstFrame(bundledCertificates);
        DiContainer& container = DiContainer::instance();
        const QString dataDir = AppConfig::instance().dataDir;
        auto filling = fillContainer(container, std::move(sources));
        co_await std::move(filling);
        // These two lookups build objects, so they have to come after the container is filled.
        installLoginScreenFactory(container.get<LoginScreenFactory>());
        installSaveFolderPreferences(container.get<Preferences>());
        LicenceRegistry::addCollector([] { return QList<LicenceEntry>{embeddedFontLicence()}; });

        root = std::make_unique<RootApp>(container, dataDir);
        // The root can be destroyed by its owner while start() is awaited; the guarded pointer
        // then turns null and the window is not shown.
        QPointer<RootApp> window(root.get());
        // Connected before start(), so a finish signalled during it is not missed.
        QObject::connect(window, &RootApp::finished, qApp, &QApplication::quit);
        auto starting = window->start();
        co_await std::move(starting);
        if (window) {
            window->show();
            // The layouts settle before the first expose is handled, so that the first frame shows the whole
            // screen rather than its frame alone (with the offscreen platform the expose comes at once).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    } catch (const std::exception& e) {
        const ReportedError error = ReportedError::fromException(e);
        // The process-wide reporter is used rather than a lookup, because the failure may have
        // come while the container was being filled.
        if (const std::shared_ptr<CrashReporter> reporter = globalCrashReporter()) {
            auto reporting = reporter->reportError(error, std::nullopt, QStringLiteral("start-up"));
            // C++ does not allow co_await inside a catch handler, so the report is sent without
            // waiting for it.
            fireAndForget(std::move(reporting), QStringLiteral("start-up report"));
        }
        qCritical().noquote() << "start-up failed:" << e.what();
        finishAppStyle();
        QMessageBox::critical(nullptr, QStringLiteral("پلورا ۲"), QStringLiteral("برنامه نتوانست شروع شود."));
        QApplication::exit(1);
    }
}

void endAppRun(std::unique_ptr<RootApp>& root) {
    // The root state ends before the container is emptied, and both before QApplication.
    if (root && !root->state().disposed()) {
        auto disposing = root->dispose();
        fireAndForget(std::move(disposing), QStringLiteral("root dispose"));
        // Lets events queued by the disposal run while the root still exists; the next step
        // destroys it.
        QCoreApplication::processEvents();
    }
    root.reset();
    // The installed objects came from the container, so they are let go before it is cleared.
    installLoginScreenFactory(nullptr);
    installSaveFolderPreferences(nullptr);
    DiContainer::instance().clear();
    LicenceRegistry::reset();
    forgetFirstFrame();
}

} // namespace pelvora

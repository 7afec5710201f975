#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/base/app_config.h"
#include "core/net/fire_and_forget.h"
#include "core/platform/crash_report_client.h"

#include <QDir>

namespace pelvora {

// The reporter that start-up set up (the process-wide one), else a new one over the data folder's log.
void registerCrashReporterModule(DiContainer& c) {
    c.registerOptional<CrashReporter>([](DiContainer&) -> std::shared_ptr<CrashReporter> {
        if (std::shared_ptr<CrashReporter> running = globalCrashReporter())
            return running;
        const AppConfig& config = AppConfig::instance();
        return std::make_shared<CrashReportClient>(QDir(config.dataDir).filePath(QStringLiteral("crash.log")),
                                                   QUrl(config.crashEndpoint));
    });
}

} // namespace pelvora

#include "app/feature_modules/feature_modules.h"
#include "core/base/app_config.h"
#include "core/base/crash_reporter.h"
#include "core/base/di_container.h"
#include "core/client/api_client.h"
#include "features/funds/fund_settings/import_page_factory.h"
#include "import/backup/backup_cipher.h"
#include "import/backup/import_v1_service.h"
#include "import/screen/import_v1_screen.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora {

// The key of first-generation backups comes only from its setting (PELVORA_BACKUP_KEY); without it the
// service says it is not set up and the import page says so.
void registerImportModule(DiContainer& c) {
    c.registerSingleton<ImportV1Service>([](DiContainer& c) {
        const AppConfig& config = AppConfig::instance();
        auto repository = std::make_shared<ImportV1Api>(c.get<ApiClient>(), config.importBase);
        return std::make_shared<ImportV1Service>(std::move(repository), c.tryGet<CrashReporter>(),
                                                 backupKeyFromHex(config.backupKeyHex));
    });
    c.registerSingleton<ImportPageFactory>([](DiContainer&) {
        return std::make_shared<ImportPageFactory>(ImportPageFactory{
            [](Navigator* navigator, qint64 fundId, QString fundName) -> QCoro::Task<std::optional<bool>> {
                QWidget* page = makeImportV1Page(fundId, fundName);
                if (auto* screen = qobject_cast<ImportV1Screen*>(page))
                    return pushScreen(navigator, screen);
                navigator->pushRoute(page); // the page saying the import is not set up: no result
                return []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; }();
            }});
    });
}

} // namespace pelvora

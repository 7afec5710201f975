#include "api/settings/settings_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "reports/excel/excel_export_service.h"

namespace pelvora {

// The Excel export of the lists, over the display currency.
void registerExportModule(DiContainer& c) {
    registerOver<ExcelExportService, GetCurrencyUseCase>(c);
}

} // namespace pelvora

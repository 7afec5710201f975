#include "app/feature_modules/feature_modules.h"

namespace pelvora {

// The Excel export belongs to the reports, which are not built: nothing to register yet.
void registerExportModule(DiContainer&) {}

} // namespace pelvora

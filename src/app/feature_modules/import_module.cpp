#include "app/feature_modules/feature_modules.h"

namespace pelvora {

// The first-generation backup import is not built: nothing to register yet.
void registerImportModule(DiContainer&) {}

} // namespace pelvora

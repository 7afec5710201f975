/*
 * Redirects PELVORA_DATA_DIR for the object's lifetime.
 */
#include "temp_data_dir.h"

#include <QtGlobal>

namespace pelvora::test {

TempDataDir::TempDataDir()
    : previous_(qgetenv("PELVORA_DATA_DIR")), hadPrevious_(qEnvironmentVariableIsSet("PELVORA_DATA_DIR")) {
    qputenv("PELVORA_DATA_DIR", dir_.path().toUtf8());
}

TempDataDir::~TempDataDir() {
    // A variable that was unset is removed again, not left empty.
    if (hadPrevious_)
        qputenv("PELVORA_DATA_DIR", previous_);
    else
        qunsetenv("PELVORA_DATA_DIR");
}

} // namespace pelvora::test

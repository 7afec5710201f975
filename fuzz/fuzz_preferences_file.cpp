// The preferences file's bytes through its reader (which never throws); what it kept must survive being
// written and read again unchanged.

#include "fuzz_input.h"

#include "core/prefs/json_file_preferences.h"

#include <cstdlib>

PELVORA_FUZZ_TARGET(preferences_file) {
    using namespace pelvora;
    const JsonFilePreferences::Parsed parsed = JsonFilePreferences::parse(fuzz::bytesOf(data, size));
    const JsonFilePreferences::Parsed again =
        JsonFilePreferences::parse(JsonFilePreferences::serialize(parsed.values));
    if (again.wholeFileBad || again.skippedEntries != 0 || again.values != parsed.values)
        std::abort();
    return 0;
}

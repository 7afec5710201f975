#pragma once

#include "core/prefs/memory_preferences.h"

#include <stdexcept>

namespace pelvora::test {

// Preferences in memory whose writes can be made to fail.
class FailingPreferences : public MemoryPreferences {
public:
    bool failWrites = false;

protected:
    QCoro::Task<void> persist() override {
        if (failWrites)
            throw std::runtime_error("preferences not written");
        co_return;
    }
};

} // namespace pelvora::test

#pragma once

#include "core/prefs/memory_preferences.h"

#include <QStringList>

namespace pelvora::test {

// Preferences in memory whose removals go into a shared log.
class LoggingPreferences : public MemoryPreferences {
public:
    explicit LoggingPreferences(QStringList* log) : log_(log) {}
    QCoro::Task<void> remove(const QString& key) override {
        log_->append("remove " + key);
        return MemoryPreferences::remove(key);
    }
    // Sets a value at once, without a write.
    void put(const QString& key, QVariant value) { values_.insert(key, std::move(value)); }

private:
    QStringList* log_;
};

} // namespace pelvora::test

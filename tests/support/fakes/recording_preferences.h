#pragma once

#include "core/prefs/memory_preferences.h"

#include <QStringList>

namespace pelvora::test {

// Preferences in memory that record the order of string writes and removals.
class RecordingPreferences : public MemoryPreferences {
public:
    QStringList log;
    QCoro::Task<void> setString(const QString& key, const QString& value) override {
        log.append(QStringLiteral("set ") + key);
        return MemoryPreferences::setString(key, value);
    }
    QCoro::Task<void> remove(const QString& key) override {
        log.append(QStringLiteral("remove ") + key);
        return MemoryPreferences::remove(key);
    }
};

} // namespace pelvora::test

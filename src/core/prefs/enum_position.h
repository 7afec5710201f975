#pragma once

#include "core/prefs/preferences.h"

#include <QString>

namespace pelvora {

// Reads an enum stored as its position: absent or out of range gives the default.
template <typename E>
E readEnumPosition(const Preferences& prefs, const QString& key, E defaultValue, int valueCount) {
    const std::optional<qint64> position = prefs.getInt(key);
    if (!position || *position < 0 || *position >= valueCount)
        return defaultValue;
    return static_cast<E>(*position);
}

template <typename E> qint64 enumPosition(E value) {
    return static_cast<qint64>(value);
}

} // namespace pelvora

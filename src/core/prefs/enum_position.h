#pragma once

#include "core/prefs/preferences.h"

#include <QString>

#include <optional>

namespace pelvora {

// A stored value as the typed read answers it, absent when the key holds a value of another type (a damaged
// or hand-edited file): readers of preferences fall back to their defaults, never fail.
template <typename Read> auto storedValueOrNone(Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

// Reads an enum stored as its position: absent, of another type or out of range gives the default.
template <typename E>
E readEnumPosition(const Preferences& prefs, const QString& key, E defaultValue, int valueCount) {
    const std::optional<qint64> position = storedValueOrNone([&] { return prefs.getInt(key); });
    if (!position || *position < 0 || *position >= valueCount)
        return defaultValue;
    return static_cast<E>(*position);
}

template <typename E> qint64 enumPosition(E value) {
    return static_cast<qint64>(value);
}

} // namespace pelvora

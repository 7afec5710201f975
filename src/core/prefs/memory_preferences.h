/*
 * Answers typed reads from a hash of variants and funnels changes through one place. A setter
 * wraps its value and calls store, which updates the hash first and then calls the virtual
 * persist; remove follows the same order. A read therefore sees a change at once, even while its
 * write is pending or after it failed.
 */
#pragma once

#include "core/prefs/preferences.h"

#include <QHash>
#include <QVariant>

namespace pelvora {

// Preferences kept in memory only; the base of the file store and the store of tests.
class MemoryPreferences : public Preferences {
public:
    bool contains(const QString& key) const override { return values_.contains(key); }
    std::optional<qint64> getInt(const QString& key) const override {
        return read<qint64>(key, QMetaType::LongLong);
    }
    std::optional<bool> getBool(const QString& key) const override {
        return read<bool>(key, QMetaType::Bool);
    }
    std::optional<QString> getString(const QString& key) const override {
        return read<QString>(key, QMetaType::QString);
    }
    std::optional<QStringList> getStringList(const QString& key) const override {
        return read<QStringList>(key, QMetaType::QStringList);
    }

    QCoro::Task<void> setInt(const QString& key, qint64 value) override {
        return store(key, QVariant(value));
    }
    QCoro::Task<void> setBool(const QString& key, bool value) override { return store(key, QVariant(value)); }
    QCoro::Task<void> setString(const QString& key, const QString& value) override {
        return store(key, QVariant(value));
    }
    QCoro::Task<void> setStringList(const QString& key, const QStringList& value) override {
        return store(key, QVariant(value));
    }
    // Removing a key that is not there changes nothing but still calls persist.
    QCoro::Task<void> remove(const QString& key) override {
        values_.remove(key);
        return persist();
    }

    const QHash<QString, QVariant>& values() const { return values_; }

protected:
    // Called after every change of the memory copy; the file store writes here.
    virtual QCoro::Task<void> persist() { co_return; }
    QHash<QString, QVariant> values_;

private:
    // An absent key gives nothing, while a value of another type throws. The type must match
    // exactly, without QVariant's conversions: getBool on a stored integer 1 throws rather than
    // answering true.
    template <typename T> std::optional<T> read(const QString& key, QMetaType::Type type) const {
        const auto it = values_.constFind(key);
        if (it == values_.constEnd())
            return std::nullopt;
        if (it->metaType().id() != type)
            throw PreferenceTypeError(key);
        return it->value<T>();
    }
    QCoro::Task<void> store(const QString& key, const QVariant& value) {
        // Replaces an earlier value whatever its type was. It must come before persist(), which
        // saves what the hash holds at that moment.
        values_.insert(key, value);
        return persist();
    }
};

} // namespace pelvora

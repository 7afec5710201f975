#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace pelvora {

// Raised when a key holds a value of another type than the one asked for.
class PreferenceTypeError : public std::runtime_error {
public:
    explicit PreferenceTypeError(const QString& key)
        : std::runtime_error("preference '" + key.toStdString() + "' has another type") {}
};

// The key-value preferences store. Loaded once; reads are answered from memory at once,
// writes change the memory copy at once and complete when they are persisted.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual bool contains(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    // A copy that the caller may change.
    virtual std::optional<QStringList> getStringList(const QString& key) const = 0;

    virtual QCoro::Task<void> setInt(const QString& key, qint64 value) = 0;
    virtual QCoro::Task<void> setBool(const QString& key, bool value) = 0;
    virtual QCoro::Task<void> setString(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<void> setStringList(const QString& key, const QStringList& value) = 0;
    virtual QCoro::Task<void> remove(const QString& key) = 0;
};

} // namespace pelvora

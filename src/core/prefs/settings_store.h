#pragma once

#include "core/l10n/currency.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The device-wide display and lock settings. Reads answer at once; writes complete when persisted.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool hasPasscode() const = 0;
    // The stored passcode digest ("pbkdf2-sha256$...").
    virtual std::optional<QString> readPasscode() const = 0;
    virtual std::optional<QString> readPasscodeHint() const = 0;
    // None removes the key.
    virtual QCoro::Task<void> savePasscode(std::optional<QString> digest) = 0;
    virtual QCoro::Task<void> savePasscodeHint(std::optional<QString> hint) = 0;

    virtual Currency displayCurrency() const = 0;
    virtual QCoro::Task<void> setCurrency(Currency currency) = 0;

    virtual bool readSaveSortFlag() const = 0;
    virtual QCoro::Task<void> saveSaveSortFlag(bool saveSort) = 0;
};

// The settings read together when the settings screen opens.
struct LocalSettingsSnapshot {
    bool hasPasscode = false;
    std::optional<QString> passcodeHint;
    Currency currency = Currency::rial;
    bool saveSort = false;

    bool operator==(const LocalSettingsSnapshot&) const = default;
};

} // namespace pelvora

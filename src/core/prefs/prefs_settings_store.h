/*
 * Backs the settings interface with a shared preferences object: reads return values directly,
 * while writes are coroutines that finish later.
 */
#pragma once

#include "core/prefs/preferences.h"
#include "core/prefs/settings_store.h"

#include <memory>

namespace pelvora {

// SettingsStore over the preferences keys "passcode", "passcodeHint", "currency" and "saveSort".
class PrefsSettingsStore : public SettingsStore {
public:
    explicit PrefsSettingsStore(std::shared_ptr<Preferences> prefs);

    bool hasPasscode() const override;
    std::optional<QString> readPasscode() const override;
    std::optional<QString> readPasscodeHint() const override;
    QCoro::Task<void> savePasscode(std::optional<QString> digest) override;
    QCoro::Task<void> savePasscodeHint(std::optional<QString> hint) override;
    Currency displayCurrency() const override;
    QCoro::Task<void> setCurrency(Currency currency) override;
    bool readSaveSortFlag() const override;
    QCoro::Task<void> saveSaveSortFlag(bool saveSort) override;

private:
    // Both parameters are taken by value: a coroutine stores only the reference for a reference
    // parameter, which could dangle once the caller's temporaries are gone.
    QCoro::Task<void> setOrRemove(QString key, std::optional<QString> value);

    std::shared_ptr<Preferences> prefs_;
};

} // namespace pelvora

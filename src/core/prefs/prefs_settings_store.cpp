/*
 * Maps the lock code, its hint, the display currency and the sort flag onto keys of the shared
 * preferences store. It keeps no copies, so each read asks that store and each save returns the
 * task of its write.
 */
#include "core/prefs/prefs_settings_store.h"

#include "core/prefs/enum_position.h"
#include "core/prefs/preference_keys.h"

namespace pelvora {

PrefsSettingsStore::PrefsSettingsStore(std::shared_ptr<Preferences> prefs) : prefs_(std::move(prefs)) {}

// Looks only for the key, so a stored value of whatever format counts as a passcode.
bool PrefsSettingsStore::hasPasscode() const {
    return prefs_->contains(prefkey::passcode);
}

std::optional<QString> PrefsSettingsStore::readPasscode() const {
    return prefs_->getString(prefkey::passcode);
}

std::optional<QString> PrefsSettingsStore::readPasscodeHint() const {
    return prefs_->getString(prefkey::passcodeHint);
}

QCoro::Task<void> PrefsSettingsStore::savePasscode(std::optional<QString> digest) {
    return setOrRemove(prefkey::passcode, std::move(digest));
}

QCoro::Task<void> PrefsSettingsStore::savePasscodeHint(std::optional<QString> hint) {
    return setOrRemove(prefkey::passcodeHint, std::move(hint));
}

Currency PrefsSettingsStore::displayCurrency() const {
    // The 2 is the number of valid positions: 0 and 1 are accepted, anything else gives rial. It
    // must grow with the enum.
    return readEnumPosition(*prefs_, prefkey::currency, Currency::rial, 2);
}

QCoro::Task<void> PrefsSettingsStore::setCurrency(Currency currency) {
    return prefs_->setInt(prefkey::currency, enumPosition(currency));
}

bool PrefsSettingsStore::readSaveSortFlag() const {
    return storedValueOrNone([&] { return prefs_->getBool(prefkey::saveSort); }).value_or(false);
}

QCoro::Task<void> PrefsSettingsStore::saveSaveSortFlag(bool saveSort) {
    return prefs_->setBool(prefkey::saveSort, saveSort);
}

// No value removes the key, while an empty text is stored as such.
QCoro::Task<void> PrefsSettingsStore::setOrRemove(QString key, std::optional<QString> value) {
    // The preferences store holds the store alive for the call; key and value are owned by this frame.
    if (value) {
        auto write = prefs_->setString(key, *value);
        co_await std::move(write);
    } else {
        auto write = prefs_->remove(key);
        co_await std::move(write);
    }
}

} // namespace pelvora

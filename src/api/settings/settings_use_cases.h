#pragma once

#include "core/prefs/passcode_digest.h"
#include "core/prefs/settings_store.h"

#include <memory>
#include <stdexcept>

namespace pelvora {

// Use cases over SettingsStore, one operation each.

class GetCurrencyUseCase {
public:
    explicit GetCurrencyUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    Currency getCurrency() const { return store_->displayCurrency(); }

private:
    std::shared_ptr<SettingsStore> store_;
};

class SetCurrencyUseCase {
public:
    explicit SetCurrencyUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    QCoro::Task<void> setCurrency(Currency currency) { return store_->setCurrency(currency); }

private:
    std::shared_ptr<SettingsStore> store_;
};

class SetSaveSortUseCase {
public:
    explicit SetSaveSortUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    QCoro::Task<void> saveSaveSortFlag(bool saveSort) { return store_->saveSaveSortFlag(saveSort); }

private:
    std::shared_ptr<SettingsStore> store_;
};

class HasPasscodeUseCase {
public:
    explicit HasPasscodeUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    bool hasPasscode() const { return store_->hasPasscode(); }

private:
    std::shared_ptr<SettingsStore> store_;
};

class GetPasscodeHintUseCase {
public:
    explicit GetPasscodeHintUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    std::optional<QString> readPasscodeHint() const { return store_->readPasscodeHint(); }

private:
    std::shared_ptr<SettingsStore> store_;
};

class GetLocalSettingsUseCase {
public:
    explicit GetLocalSettingsUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    LocalSettingsSnapshot getLocalSettings() const {
        return {store_->hasPasscode(), store_->readPasscodeHint(), store_->displayCurrency(),
                store_->readSaveSortFlag()};
    }

private:
    std::shared_ptr<SettingsStore> store_;
};

// Stores the lock code as a salted PBKDF2 digest (computed off the UI thread): first the hint, then the
// digest. No code removes both; a code without a hint removes an older hint.
class StorePasscodeUseCase {
public:
    explicit StorePasscodeUseCase(std::shared_ptr<SettingsStore> store,
                                  int iterations = passcode::defaultIterations)
        : store_(std::move(store)), iterations_(iterations) {}
    QCoro::Task<void> storePasscode(std::optional<QString> code, std::optional<QString> hint = std::nullopt);

private:
    std::shared_ptr<SettingsStore> store_;
    int iterations_;
};

// Raised by VerifyPasscodeUseCase when no passcode is stored.
class NoPasscodeError : public std::runtime_error {
public:
    NoPasscodeError() : std::runtime_error("No passcode to verify") {}
};

class VerifyPasscodeUseCase {
public:
    explicit VerifyPasscodeUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    // True when the entered code matches the stored digest; throws NoPasscodeError when none is stored.
    QCoro::Task<bool> verifyPasscode(QString code);

private:
    std::shared_ptr<SettingsStore> store_;
};

} // namespace pelvora

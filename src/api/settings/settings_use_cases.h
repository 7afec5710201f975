#pragma once

#include "api/rest/repository_call.h"
#include "core/prefs/passcode_digest.h"
#include "core/prefs/settings_store.h"

#include <memory>
#include <stdexcept>

namespace pelvora {

// Use cases over SettingsStore, one operation each.

using GetCurrencyUseCase = RepositoryCall<&SettingsStore::displayCurrency>;
using SetCurrencyUseCase = RepositoryCall<&SettingsStore::setCurrency>;
using SetSaveSortUseCase = RepositoryCall<&SettingsStore::saveSaveSortFlag>;
using HasPasscodeUseCase = RepositoryCall<&SettingsStore::hasPasscode>;
using GetPasscodeHintUseCase = RepositoryCall<&SettingsStore::readPasscodeHint>;

class GetLocalSettingsUseCase {
public:
    explicit GetLocalSettingsUseCase(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    LocalSettingsSnapshot operator()() const {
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
    QCoro::Task<void> operator()(std::optional<QString> code,
                                 std::optional<QString> hint = std::nullopt) const;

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
    QCoro::Task<bool> operator()(QString code) const;

private:
    std::shared_ptr<SettingsStore> store_;
};

} // namespace pelvora

/*
 * Binds the settings store to the preferences and registers the use cases for local settings,
 * passcode, currency and sort saving. All of them share that one store, as do the use cases of
 * other modules that set a list's sort.
 */
#include "api/settings/settings_use_cases.h"
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/prefs/preferences.h"
#include "core/prefs/prefs_settings_store.h"

namespace pelvora {

void registerSettingsModule(DiContainer& c) {
    registerAs<SettingsStore, PrefsSettingsStore, Preferences>(c);
    registerOver<GetLocalSettingsUseCase, SettingsStore>(c);
    registerOver<GetPasscodeHintUseCase, SettingsStore>(c);
    registerOver<HasPasscodeUseCase, SettingsStore>(c);
    registerOver<StorePasscodeUseCase, SettingsStore>(c);
    registerOver<VerifyPasscodeUseCase, SettingsStore>(c);
    registerOver<SetCurrencyUseCase, SettingsStore>(c);
    registerOver<SetSaveSortUseCase, SettingsStore>(c);
    registerOver<GetCurrencyUseCase, SettingsStore>(c);
}

} // namespace pelvora

/*
 * Registers the user's local data over the preferences; the Logout factory requires it.
 */
#include "api/account/user_local_data.h"
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerUserLocalDataModule(DiContainer& c) {
    registerOver<UserLocalData, Preferences>(c);
}

} // namespace pelvora

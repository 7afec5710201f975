#pragma once

namespace pelvora {

class DiContainer;

// The registration modules of the core services, one file each. A module only registers factories (in the
// order of its rows): nothing is built until somebody looks it up, and a duplicate identity is its only
// failure.
void registerCrashReporterModule(DiContainer& c);
void registerPushModule(DiContainer& c);
void registerUserLocalDataModule(DiContainer& c);
void registerLocalStoreModule(DiContainer& c);
void registerResponseCacheModule(DiContainer& c);
void registerSettingsModule(DiContainer& c);
void registerCachedFileClientModule(DiContainer& c);
void registerBankModule(DiContainer& c);
void registerAuthModule(DiContainer& c);
void registerSessionModule(DiContainer& c);

} // namespace pelvora

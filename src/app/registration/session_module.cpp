/*
 * Registers the session store and the use case that watches fund claims through it. The store is
 * built from a token backend for the data folder and a crash reporter that may be null.
 */
#include "api/account/session_use_cases.h"
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/base/app_config.h"
#include "core/base/crash_reporter.h"
#include "core/session/secure_session_store.h"
#include "core/session/token_backend.h"

namespace pelvora {

void registerSessionModule(DiContainer& c) {
    c.registerSingleton<SessionStore>([](DiContainer& c) -> std::shared_ptr<SessionStore> {
        // The backend is made when the store is first built, not when the module registers.
        return std::make_shared<SecureSessionStore>(makeDefaultTokenBackend(AppConfig::instance().dataDir),
                                                    c.getOptional<CrashReporter>());
    });
    registerOver<WatchFundClaimsUseCase, SessionStore>(c);
}

} // namespace pelvora

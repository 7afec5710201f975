/*
 * Registers push messaging and the coordinator on top of it as a chain: the platform leads to
 * messaging, and messaging to the coordinator. A null at one link makes the links after it null.
 */
#include "api/account/session_repository.h"
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/base/crash_reporter.h"
#include "core/platform/push_messaging.h"
#include "core/prefs/preferences.h"
#include "core/session/session_store.h"

namespace pelvora {

// Both are absent without the platform's push service (always on this platform); each factory then asks
// for nothing beyond the dependency that is missing.
void registerPushModule(DiContainer& c) {
    c.registerOptional<PushMessaging>([](DiContainer& c) -> std::shared_ptr<PushMessaging> {
        std::shared_ptr<PushPlatform> platform = c.getOptional<PushPlatform>();
        if (!platform)
            return nullptr;
        std::shared_ptr<CrashReporter> reporter = c.getOptional<CrashReporter>();
        // Required once a platform exists, while the crash reporter above may still be null.
        std::shared_ptr<Preferences> preferences = c.get<Preferences>();
        return std::make_shared<PushMessaging>(std::move(platform), std::move(reporter),
                                               std::move(preferences));
    });
    c.registerOptional<PushCoordinator>([](DiContainer& c) -> std::shared_ptr<PushCoordinator> {
        std::shared_ptr<PushMessaging> messaging = c.getOptional<PushMessaging>();
        if (!messaging)
            return nullptr;
        // The session store and session repository are registered by modules that run after this
        // one. That works because the factory runs at lookup, so the coordinator must not be
        // looked up before fillContainer is done.
        std::shared_ptr<SessionStore> sessions = c.get<SessionStore>();
        std::shared_ptr<SessionRepository> registrar = c.get<SessionRepository>();
        return std::make_shared<PushCoordinator>(std::move(messaging), std::move(sessions),
                                                 std::move(registrar));
    });
}

} // namespace pelvora

#pragma once

#include "app/registration/platform_singletons.h"
#include "app/startup/app_startup.h"
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/secure_session_store.h"
#include "support/fakes/fake_connectivity_monitor.h"
#include "support/fakes/memory_token_backend.h"
#include "support/harness/run_task.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"

#include <memory>

namespace pelvora::test {

template <typename T> QCoro::Task<T> readyValue(T value) {
    co_return value;
}

// Platform singletons of a test: no push service, the given preferences, connectivity on.
inline PlatformSources testPlatformSources(std::shared_ptr<Preferences> preferences) {
    PlatformSources sources;
    sources.pushPlatform = [] { return readyValue(std::shared_ptr<PushPlatform>()); };
    sources.preferences = [preferences] { return readyValue(preferences); };
    sources.connectivity = [] { return std::make_shared<FakeConnectivityMonitor>(); };
    sources.versionInfo = [] {
        return readyValue(AppVersionInfo{QStringLiteral("2.0.0"), QStringLiteral("1")});
    };
    return sources;
}

// The global container filled as start-up fills it, over in-memory preferences and an in-memory token store
// (in place of the OS credential store). Cleared again when the fixture ends.
struct AppContainer {
    AppContainer() {
        DiContainer& c = DiContainer::instance();
        c.clear();
        runTask(fillContainer(c, testPlatformSources(preferences)));
        c.remove<SessionStore>();
        c.registerSingleton<SessionStore>([tokens = tokens](DiContainer&) -> std::shared_ptr<SessionStore> {
            return std::make_shared<SecureSessionStore>(tokens, nullptr);
        });
    }
    ~AppContainer() { DiContainer::instance().clear(); }
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    DiContainer& container() const { return DiContainer::instance(); }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
};

// A loopback server as the API host (PELVORA_API_BASE, read when a container is filled) and a temporary data
// folder, for a test's whole run.
struct LoopbackApiHost {
    LoopbackApiHost() { qputenv("PELVORA_API_BASE", server.url(QStringLiteral("/v1")).toString().toUtf8()); }

    LoopbackServer server;
    TempDataDir dataDir;
};

} // namespace pelvora::test

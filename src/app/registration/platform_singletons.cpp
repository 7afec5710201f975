/*
 * Supplies the services that depend on the platform and registers them in the container. The
 * default sources give no push platform, a preferences file, a connectivity monitor that loads
 * late and the version compiled in. Registration awaits the push platform, the preferences and the
 * version in turn, then captures each result in its factory, so later lookups need no waiting.
 */
#include "app/registration/platform_singletons.h"

#include "core/base/di_container.h"
#include "core/base/first_frame.h"
#include "core/net/network_connectivity_monitor.h"
#include "core/platform/push_messaging.h"
#include "core/prefs/preferences.h"

namespace pelvora {

namespace {

// QNetworkInformation loads its backend (and GLib) on first use: not before the first request asks.
// Loading the system's network information (plugins, a bus query) would hold up the first frame: it is
// loaded just after that frame, and until then the reachability is unknown, which counts as connected.
class LazyConnectivityMonitor : public ConnectivityMonitor {
public:
    LazyConnectivityMonitor() {
        // The callback holds a weak pointer, so a monitor destroyed before the first frame is
        // neither kept alive nor touched. loaded_ is already set here, since members are
        // initialised before the constructor body runs.
        afterFirstFrame([weak = std::weak_ptr<Loaded>(loaded_)] {
            if (const std::shared_ptr<Loaded> loaded = weak.lock())
                loaded->get();
        });
    }

    bool hasConnection() const override {
        // A question before the first frame answers true and builds nothing. Once the frame is
        // painted, the next line builds the monitor if the callback has not done so yet, and later
        // calls reuse it.
        if (!loaded_->monitor && !firstFramePainted())
            return true;
        return loaded_->get().hasConnection();
    }

private:
    struct Loaded {
        std::unique_ptr<NetworkConnectivityMonitor> monitor;
        NetworkConnectivityMonitor& get() {
            if (!monitor)
                monitor = std::make_unique<NetworkConnectivityMonitor>();
            return *monitor;
        }
    };
    // Shared so that the callback can watch it weakly; being behind a pointer, it can also be
    // filled from the const hasConnection.
    std::shared_ptr<Loaded> loaded_ = std::make_shared<Loaded>();
};

QCoro::Task<std::shared_ptr<PushPlatform>> noPushPlatform() {
    co_return std::shared_ptr<PushPlatform>();
}

QCoro::Task<AppVersionInfo> buildVersionInfo() {
    co_return AppVersionInfo{QStringLiteral(PELVORA_VERSION), QStringLiteral(PELVORA_BUILD_NUMBER)};
}

} // namespace

PlatformSources defaultPlatformSources(QString dataDir) {
    PlatformSources sources;
    sources.pushPlatform = noPushPlatform;
    sources.preferences = [dataDir = std::move(dataDir)] { return loadPreferences(dataDir); };
    sources.connectivity = [] { return std::make_shared<LazyConnectivityMonitor>(); };
    sources.versionInfo = buildVersionInfo;
    return sources;
}

PlatformSources defaultPlatformSources(QFuture<JsonFilePreferences::Read> preferencesReading) {
    // The folder passed here is used by the preferences source alone, and the next line replaces
    // that source.
    PlatformSources sources = defaultPlatformSources(QString());
    sources.preferences = [reading = std::move(preferencesReading)] { return loadPreferences(reading); };
    return sources;
}

// The sources are taken by value, so they live in the coroutine across its waits. The container is
// a reference and has to outlive the task.
QCoro::Task<void> registerPlatformSingletons(DiContainer& c, PlatformSources sources) {
    auto pushLookup = sources.pushPlatform();
    std::shared_ptr<PushPlatform> push = co_await std::move(pushLookup);
    c.registerOptional<PushPlatform>([push](DiContainer&) { return push; });

    auto loading = sources.preferences();
    std::shared_ptr<Preferences> preferences = co_await std::move(loading);
    c.registerSingleton<Preferences>([preferences](DiContainer&) { return preferences; });

    // Copies the function into the factory, because the sources are gone once this coroutine ends.
    c.registerSingleton<ConnectivityMonitor>([make = sources.connectivity](DiContainer&) { return make(); });

    auto reading = sources.versionInfo();
    const AppVersionInfo version = co_await std::move(reading);
    c.registerSingleton<AppVersionInfo>(
        [version](DiContainer&) { return std::make_shared<AppVersionInfo>(version); });
}

} // namespace pelvora

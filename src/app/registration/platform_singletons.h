#pragma once

#include "core/prefs/json_file_preferences.h"

#include <QString>

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace pelvora {

class ConnectivityMonitor;
class DiContainer;
class Preferences;
class PushPlatform;

// The application's version information: the version text (sent as App-Version) and the build number
// (compared with the update manifest).
struct AppVersionInfo {
    QString version;
    QString buildNumber;
};

// Where the platform singletons come from; tests hand in their own.
struct PlatformSources {
    std::function<QCoro::Task<std::shared_ptr<PushPlatform>>()> pushPlatform;
    std::function<QCoro::Task<std::shared_ptr<Preferences>>()> preferences;
    std::function<std::shared_ptr<ConnectivityMonitor>()> connectivity;
    std::function<QCoro::Task<AppVersionInfo>()> versionInfo;
};

// This program's: no push service, the preferences file of the data folder, QNetworkInformation, and the
// version of the build.
PlatformSources defaultPlatformSources(QString dataDir);
// The same, with the preferences file's reading already begun (JsonFilePreferences::startReading).
PlatformSources defaultPlatformSources(QFuture<JsonFilePreferences::Read> preferencesReading);

// Awaits and registers, one after the other: the push platform (possibly absent; none on this platform), the
// preferences store, the connectivity monitor (registered without waiting, built at its first lookup) and the
// version information. The awaited values are what the factories return.
QCoro::Task<void> registerPlatformSingletons(DiContainer& c, PlatformSources sources);

} // namespace pelvora

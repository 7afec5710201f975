/*
 * Gathers the process's settings from environment variables, with built-in fallbacks, and asks for
 * the data folder to be created before handing them out. The first call of instance() reads the
 * environment; later changes to the variables do not show through it.
 */
#include "core/base/app_config.h"

#include <QDir>
#include <QStandardPaths>

namespace pelvora {

namespace {
// A variable that is set but empty counts as set: it gives an empty string, not the fallback.
QString env(const char* name, const QString& fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
}
} // namespace

AppConfig AppConfig::fromEnvironment() {
    AppConfig c;
    c.apiBase = QUrl(env("PELVORA_API_BASE", QStringLiteral("https://api.pelvora.example/v1")));
    c.importBase = QUrl(env("PELVORA_IMPORT_BASE", QStringLiteral("https://import.pelvora.example")));
    c.siteUrl = QUrl(env("PELVORA_SITE_URL", QStringLiteral("https://pelvora.example")));
    c.crashEndpoint = env("PELVORA_CRASH_ENDPOINT", QString());
    c.backupKeyHex = env("PELVORA_BACKUP_KEY", QString());
    QString dir = env("PELVORA_DATA_DIR", QString());
    // Tests for empty rather than unset, so an empty PELVORA_DATA_DIR still leads to the per-user
    // folder.
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".pelvora2"));
    QDir().mkpath(dir);
    c.dataDir = dir;
    return c;
}

const AppConfig& AppConfig::instance() {
    static const AppConfig config = fromEnvironment();
    return config;
}

} // namespace pelvora

#pragma once

#include <QString>
#include <QUrl>

namespace pelvora {

// Host settings and folders, read in one place. Environment variables override the built-in defaults.
struct AppConfig {
    QUrl apiBase;          // PELVORA_API_BASE, ends in /v1
    QUrl importBase;       // PELVORA_IMPORT_BASE
    QUrl siteUrl;          // PELVORA_SITE_URL: help, terms, update manifest
    QString crashEndpoint; // PELVORA_CRASH_ENDPOINT; empty: no reporting to a service
    QString
        backupKeyHex; // PELVORA_BACKUP_KEY: AES-128 key of first-generation backups, hex; no built-in value
    QString dataDir;  // PELVORA_DATA_DIR, else the per-user application data folder

    static AppConfig fromEnvironment();
    // The process-wide configuration (read once, on first use).
    static const AppConfig& instance();
};

} // namespace pelvora

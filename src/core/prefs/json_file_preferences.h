#pragma once

#include "core/prefs/memory_preferences.h"

#include <QByteArray>
#include <QFuture>
#include <QThreadPool>

#include <memory>
#include <stdexcept>

namespace pelvora {

// A write of the preferences file failed; the memory copy keeps the new value.
class PreferencesWriteError : public std::runtime_error {
public:
    explicit PreferencesWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The preferences store kept as a typed JSON file ("preferences.json") in the per-user data folder:
//   {"format": 1, "values": {"key": {"t": "int"|"bool"|"text"|"texts", "v": value}, ...}}
// Every change rewrites the whole file through QSaveFile on one worker thread, in the order of the changes,
// so a crash mid-write leaves the old or the new file whole. The folder is owner-only (0700), the file and
// the copies kept aside 0600.
class JsonFilePreferences : public MemoryPreferences {
public:
    static constexpr const char* fileName = "preferences.json";
    static constexpr const char* badSuffix = ".bad";

    // Reads <dir>/preferences.json on a worker thread. A file that cannot be read or parsed is moved aside
    // (preferences.json.bad, or .bad.N when that exists) and the store starts empty; entries of a bad type
    // are skipped and the original file is kept aside as well. Never throws for a bad file.
    static QCoro::Task<std::shared_ptr<JsonFilePreferences>> load(QString dir);

    // load() in two steps, so that the file is read while the program starts: startReading begins the
    // reading on a worker thread (it may come before the QApplication exists), load(reading) awaits it.
    struct Read {
        QString path;
        QHash<QString, QVariant> values;
        QString writeBlocked;
    };
    static QFuture<Read> startReading(QString dir);
    static QCoro::Task<std::shared_ptr<JsonFilePreferences>> load(QFuture<Read> reading);

    ~JsonFilePreferences() override;

    QString filePath() const { return path_; }

    // The file's text for the given values (keys sorted); exposed for tests and benchmarks.
    static QByteArray serialize(const QHash<QString, QVariant>& values);

    struct Parsed {
        QHash<QString, QVariant> values;
        bool wholeFileBad = false; // not a preferences document at all
        int skippedEntries = 0;    // entries of an unknown or mismatched type
    };
    static Parsed parse(const QByteArray& bytes);

protected:
    QCoro::Task<void> persist() override;

private:
    JsonFilePreferences(QString path, QHash<QString, QVariant> values, QString writeBlocked);

    QString path_;
    // Set when a bad file could not be moved aside: writes fail rather than overwrite it.
    QString writeBlocked_;
    std::unique_ptr<QThreadPool> writer_;
};

// The process's preferences store over the given data folder; the second from a reading already begun.
QCoro::Task<std::shared_ptr<Preferences>> loadPreferences(QString dir);
QCoro::Task<std::shared_ptr<Preferences>> loadPreferences(QFuture<JsonFilePreferences::Read> reading);

} // namespace pelvora

// The cache file as the program finds it in its data folder: the fuzzed bytes as "pelvora2.db", opened by
// AppDatabase (a file that is no database of this program is set aside and a new one started) and read
// through DbResponseCache: every stored reply, then one written and read back. DatabaseError is the
// database's refusal of a statement.

#include "fuzz_input.h"
#include "gui_application.h"

#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// The reads and the write, awaited on the database's worker as the program awaits them. A refusal ends them
// here: QCoro::waitFor would not see an exception, anything else aborts. A sound file gives back what was
// written; one whose damage SQLite does not see (an index that disagrees with its table) may not.
QCoro::Task<void> readAndWrite(std::shared_ptr<pelvora::AppDatabase> database, QList<QStringList> keys,
                               bool sound) {
    using namespace pelvora;
    DbResponseCache cache(database);
    try {
        for (const QStringList& key : keys) {
            auto reading = cache.readCachedResponse(key[0], key[1]);
            (void)co_await std::move(reading);
        }
        const QByteArray body = R"({"message":"ok","data":{}})";
        auto writing = cache.putCachedResponse(QStringLiteral("/v1/fund/1"), QString(), body);
        co_await std::move(writing);
        auto back = cache.readCachedResponse(QStringLiteral("/v1/fund/1"), QString());
        const std::optional<CachedResponse> stored = co_await std::move(back);
        if (sound && (!stored || stored->bodyBytes != body))
            std::abort();
    } catch (const DatabaseError&) {
        // documented: the database refused the statement
    } catch (...) {
        std::abort();
    }
}

} // namespace

PELVORA_FUZZ_TARGET(cache_database) {
    using namespace pelvora;
    fuzz::ensureApplication<QCoreApplication>();
    static QTemporaryDir folder; // NOLINT: one folder for the process
    QDir dir(folder.path());
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    {
        QFile file(dir.filePath(QString::fromLatin1(AppDatabase::kFileName)));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(fuzz::bytesOf(data, size));
    }
    auto database = std::make_shared<AppDatabase>(folder.path());
    QList<QStringList> keys;
    fuzz::tolerate<DatabaseError>([&] {
        for (const AppDatabase::Row& row :
             database->execute("SELECT path, query FROM get_response_table LIMIT 8")) {
            if (row.size() != 2)
                std::abort();
            keys.append({QString::fromUtf8(row[0].toByteArray()), QString::fromUtf8(row[1].toByteArray())});
        }
    });
    bool sound = false;
    fuzz::tolerate<DatabaseError>([&] {
        const auto check = database->execute("PRAGMA quick_check");
        sound = check.size() == 1 && check[0].size() == 1 && check[0][0].toByteArray() == "ok";
    });
    QCoro::waitFor(readAndWrite(database, keys, sound));
    QCoro::waitFor(database->close());
    return 0;
}

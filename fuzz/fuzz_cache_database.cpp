// The cache file as the program finds it in its data folder: the fuzzed bytes as "pelvora2.db", opened by
// AppDatabase (a file that is no database of this program is set aside and a new one started) and read
// through DbResponseCache: every stored reply, then one written and read back. DatabaseError is the
// database's refusal of a statement.

#include "fuzz_input.h"

#include "core/storage/app_database.h"
#include "core/storage/db_response_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

QCoreApplication& cacheApplication() {
    static int argc = 1;
    static char name[] = "pelvora_fuzz";
    static char* argv[] = {name, nullptr};
    static auto* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv); // NOLINT
    (void)app;
    return *QCoreApplication::instance();
}

} // namespace

PELVORA_FUZZ_TARGET(cache_database) {
    using namespace pelvora;
    cacheApplication();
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
    DbResponseCache cache(database);
    fuzz::tolerate<DatabaseError>([&] {
        const auto rows = database->execute("SELECT path, query FROM get_response_table LIMIT 8");
        for (const AppDatabase::Row& row : rows) {
            if (row.size() != 2)
                std::abort();
            const QString path = QString::fromUtf8(row[0].toByteArray());
            const QString query = QString::fromUtf8(row[1].toByteArray());
            (void)QCoro::waitFor(cache.readCachedResponse(path, query));
        }
    });
    fuzz::tolerate<DatabaseError>([&] {
        const QByteArray body = R"({"message":"ok","data":{}})";
        QCoro::waitFor(cache.putCachedResponse(QStringLiteral("/v1/fund/1"), QString(), body));
        const std::optional<CachedResponse> back =
            QCoro::waitFor(cache.readCachedResponse(QStringLiteral("/v1/fund/1"), QString()));
        if (!back || back->bodyBytes != body)
            std::abort();
    });
    QCoro::waitFor(database->close());
    return 0;
}

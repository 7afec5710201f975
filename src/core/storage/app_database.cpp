#include "core/storage/app_database.h"

#include "core/base/private_files.h"

#include <QDir>

#include <sqlite3.h>

#include <string>

namespace pelvora {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS get_response_table ("
                                "path TEXT NOT NULL, "
                                "query TEXT NOT NULL DEFAULT '', "
                                "body_bytes BLOB NOT NULL, "
                                "updated_at INTEGER NOT NULL, "
                                "PRIMARY KEY (path, query))";

[[noreturn]] void fail(sqlite3* db, const char* what) {
    std::string message = std::string("database: ") + what;
    if (db)
        message += std::string(": ") + sqlite3_errmsg(db);
    throw DatabaseError(message);
}

// Finalizes a prepared statement on every path out.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // A null QString binds as '' (never NULL): an absent query is the empty query.
        rc = sqlite3_bind_text64(stmt, index, text.isNull() ? "" : text.constData(),
                                 static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A zero-length blob, never NULL: body_bytes is NOT NULL.
        rc = sqlite3_bind_blob64(stmt, index, bytes.isNull() ? "" : bytes.constData(),
                                 static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default:
        throw DatabaseError("database: unsupported parameter type");
    }
    if (rc != SQLITE_OK)
        fail(db, "bind");
}

QVariant column(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        return QVariant(QByteArray(text, sqlite3_column_bytes(stmt, index)));
    }
    default: { // BLOB
        const void* blob = sqlite3_column_blob(stmt, index);
        const int size = sqlite3_column_bytes(stmt, index);
        return QVariant(blob ? QByteArray(static_cast<const char*>(blob), size) : QByteArray(""));
    }
    }
}

} // namespace

AppDatabase::AppDatabase(QString dataDir) : dataDir_(std::move(dataDir)) {
    worker_.setMaxThreadCount(1);
}

AppDatabase::~AppDatabase() {
    worker_.waitForDone();
    closeNow();
}

bool AppDatabase::isOpen() const {
    const std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

QString AppDatabase::filePath() const {
    return QDir(dataDir_).filePath(QString::fromLatin1(kFileName));
}

sqlite3* AppDatabase::connection() {
    const std::lock_guard lock(mutex_);
    if (!db_)
        open();
    return db_;
}

void AppDatabase::open() {
    if (!ensurePrivateFolder(dataDir_))
        throw DatabaseError("database: cannot create the data folder");
    // Owner-only before SQLite opens it; its journal files take the same rights.
    if (!createPrivateFile(filePath()))
        throw DatabaseError("database: cannot restrict the database file to its owner");
    const QByteArray path = QDir::toNativeSeparators(filePath()).toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message =
            std::string("database: open: ") + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw DatabaseError(message);
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_extended_result_codes(db, 1);
    char* error = nullptr;
    for (const char* sql :
         {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", kSchema}) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = std::string("database: setup: ") + (error ? error : "failed");
            sqlite3_free(error);
            sqlite3_close(db);
            throw DatabaseError(message);
        }
    }
    db_ = db;
}

std::vector<AppDatabase::Row> AppDatabase::execute(const char* sql, const std::vector<QVariant>& params) {
    const std::lock_guard lock(mutex_);
    sqlite3* db = connection();
    Statement st;
    if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st.stmt))
        throw DatabaseError("database: wrong number of parameters");
    for (size_t i = 0; i < params.size(); ++i)
        bind(db, st.stmt, static_cast<int>(i) + 1, params[i]);

    std::vector<Row> rows;
    const int columns = sqlite3_column_count(st.stmt);
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(db, "step");
        Row row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(column(st.stmt, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

void AppDatabase::transaction(const std::function<void()>& work) {
    const std::lock_guard lock(mutex_);
    execute("BEGIN IMMEDIATE");
    try {
        work();
        execute("COMMIT");
    } catch (...) {
        if (db_ && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QCoro::Task<void> AppDatabase::close() {
    closeNow();
    co_return;
}

void AppDatabase::closeNow() {
    const std::lock_guard lock(mutex_);
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

} // namespace pelvora

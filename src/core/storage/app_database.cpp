/*
 * Runs SQL statements on one SQLite connection, opened on first use, and replaces the database
 * file when it turns out damaged. A statement goes from execute() to run(), which gets the
 * connection from connection(), binds the values, steps and collects the rows. Errors travel as
 * DatabaseError, whose damaged flag decides whether open() or execute() sets the file aside and
 * tries once more. What touches db_ does so under mutex_, which is recursive so that transaction()
 * can hold it while its work calls execute().
 */
#include "core/storage/app_database.h"

#include "core/base/private_files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <iterator>
#include <string>

namespace pelvora {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS get_response_table ("
                                "path TEXT NOT NULL, "
                                "query TEXT NOT NULL DEFAULT '', "
                                "body_bytes BLOB NOT NULL, "
                                "updated_at INTEGER NOT NULL, "
                                "PRIMARY KEY (path, query))";

// The columns of get_response_table as kSchema makes them: name, declared type, NOT NULL, position in the
// primary key.
struct ColumnShape {
    const char* name;
    const char* type;
    bool notNull;
    int primaryKey;
};
// Has to match kSchema column for column: if they differ, a table that kSchema made reads as
// another shape on the next opening and the file is set aside. Changing both does the same to
// existing files, whose rows go with them.
constexpr ColumnShape kColumns[] = {{"path", "TEXT", true, 1},
                                    {"query", "TEXT", true, 2},
                                    {"body_bytes", "BLOB", true, 0},
                                    {"updated_at", "INTEGER", true, 0}};

// A file that is no SQLite database, or one whose pages are damaged (cut short, overwritten).
bool isDamage(int rc) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

[[noreturn]] void fail(sqlite3* db, const char* what, int rc = SQLITE_ERROR) {
    std::string message = std::string("database: ") + what;
    if (db)
        message += std::string(": ") + sqlite3_errmsg(db);
    throw DatabaseError(message, isDamage(rc));
}

// Reads the shape of get_response_table: `same` tells whether it is missing (kSchema creates it) or has the
// columns kSchema gives it. Answers the statement's result code.
int readCacheShape(sqlite3* db, bool& same) {
    same = true;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(get_response_table)", -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        return rc;
    }
    int index = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [raw](int c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
            return std::string(t ? t : "");
        };
        if (index >= int(std::size(kColumns))) {
            same = false;
            continue;
        }
        const ColumnShape& want = kColumns[index++];
        same = same && text(1) == want.name && text(2) == want.type &&
               (sqlite3_column_int(raw, 3) != 0) == want.notNull &&
               sqlite3_column_int(raw, 5) == want.primaryKey;
    }
    sqlite3_finalize(raw);
    // No row at all means that the table is missing, which is accepted; three matching rows out of
    // four are not.
    same = same && (index == 0 || index == int(std::size(kColumns)));
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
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
        // TEXT comes back as QByteArray, so a value read here and bound again unchanged goes in as
        // a blob, which SQLite never finds equal to text; it has to be made a QString first.
        return QVariant(QByteArray(text, sqlite3_column_bytes(stmt, index)));
    }
    default: { // BLOB
        const void* blob = sqlite3_column_blob(stmt, index);
        const int size = sqlite3_column_bytes(stmt, index);
        // SQLite gives a null pointer for a zero-length blob; an empty, non-null array keeps it
        // apart from SQL NULL, which is an invalid QVariant.
        return QVariant(blob ? QByteArray(static_cast<const char*>(blob), size) : QByteArray(""));
    }
    }
}

} // namespace

AppDatabase::AppDatabase(QString dataDir) : dataDir_(std::move(dataDir)) {
    worker_.setMaxThreadCount(1);
}

AppDatabase::~AppDatabase() {
    // Queued work uses this object and may open the connection, so it has to end before the
    // connection is closed.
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
    // The pointer is good only while the caller holds mutex_, as execute() does for run();
    // otherwise another thread could close the connection under it.
    if (!db_)
        open();
    return db_;
}

void AppDatabase::open() {
    try {
        openFile();
    } catch (const DatabaseError& e) {
        if (!e.damaged())
            throw;
        qWarning() << "database:" << e.what() << "- the file is set aside and a new one started";
        setFileAside();
        openFile();
    }
}

void AppDatabase::removeSetAsideFiles() {
    std::lock_guard lock(mutex_);
    const QDir folder(dataDir_);
    const QStringList names = folder.entryList({QLatin1String(kFileName) + QLatin1String(kBadSuffix) + '*'},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (!QFile::remove(folder.filePath(name)))
            qWarning() << "database: a damaged file set aside cannot be removed:" << name;
}

void AppDatabase::setFileAside() {
    // No connection of this object may be open on the file by now: openFile() closes its own
    // before throwing, and execute() calls closeNow() first.
    const QString path = filePath();
    // One damaged file is kept, the last, for a look at what went wrong.
    removeSetAsideFiles();
    const QString aside = path + QLatin1String(kBadSuffix);
    // The write-ahead log goes with its file (it would be replayed into the new one); the shared-memory index
    // is rebuilt from it.
    QFile::remove(path + QLatin1String("-shm"));
    if (QFileInfo::exists(path + QLatin1String("-wal")) &&
        !QFile::rename(path + QLatin1String("-wal"), aside + QLatin1String("-wal")))
        QFile::remove(path + QLatin1String("-wal"));
    // QFile::rename() refuses an existing target, hence the removal of older files above. If the
    // rename fails the file is deleted, and only if that fails too does the call throw.
    if (!QFile::rename(path, aside) && !QFile::remove(path))
        throw DatabaseError("database: the damaged file cannot be set aside");
    qWarning() << "database: damaged file set aside as" << aside;
}

void AppDatabase::openFile() {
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
    // The shape first: a file of another program is set aside as it was found.
    bool sameShape = true;
    // sqlite3_open_v2() does not read the file yet, so a file that is no database shows up here,
    // at the first read, as SQLITE_NOTADB. A readable file with another table shape brings no
    // SQLite error and is marked as damaged by hand.
    if (const int shape = readCacheShape(db, sameShape); shape != SQLITE_OK || !sameShape) {
        const std::string message = shape != SQLITE_OK
                                        ? std::string("database: setup: ") + sqlite3_errmsg(db)
                                        : std::string("database: get_response_table has another shape");
        sqlite3_close(db);
        throw DatabaseError(message, shape != SQLITE_OK ? isDamage(shape) : true);
    }
    char* error = nullptr;
    // Foreign keys and the synchronous level belong to the connection, not to the file, so they
    // are set on every opening.
    for (const char* sql :
         {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", kSchema}) {
        if (const int setup = sqlite3_exec(db, sql, nullptr, nullptr, &error); setup != SQLITE_OK) {
            const std::string message = std::string("database: setup: ") + (error ? error : "failed");
            sqlite3_free(error);
            sqlite3_close(db);
            throw DatabaseError(message, isDamage(setup));
        }
    }
    // Stored only now, so a failed set-up leaves db_ null and the next statement starts over.
    db_ = db;
}

std::vector<AppDatabase::Row> AppDatabase::execute(const char* sql, const std::vector<QVariant>& params) {
    const std::lock_guard lock(mutex_);
    try {
        return run(sql, params);
    } catch (const DatabaseError& e) {
        if (!e.damaged())
            throw;
        // Damage found only now (a page cut short): the file is set aside and a new one started; a
        // statement outside a transaction runs again on it, one inside fails with its transaction.
        qWarning() << "database:" << e.what() << "- the file is set aside and a new one started";
        // run() has finalized its statement by the time the handler is entered, so the connection
        // really closes and the file can be moved.
        closeNow();
        setFileAside();
        // Running it again would apply one statement without the earlier ones of its transaction,
        // which went with the old file.
        if (transactionDepth_ > 0)
            throw;
        return run(sql, params);
    }
}

std::vector<AppDatabase::Row> AppDatabase::run(const char* sql, const std::vector<QVariant>& params) {
    sqlite3* db = connection();
    Statement st;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr); rc != SQLITE_OK)
        fail(db, "prepare", rc);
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
            fail(db, "step", rc);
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
    // BEGIN runs before the depth is raised, so when it finds damage it is repeated on the new
    // file. A nested call fails here, as SQLite allows no BEGIN within a transaction.
    execute("BEGIN IMMEDIATE");
    ++transactionDepth_;
    try {
        work();
        // COMMIT still counts as inside, so damage found by it is not answered by a COMMIT on the
        // new, empty file.
        execute("COMMIT");
        --transactionDepth_;
    } catch (...) {
        --transactionDepth_;
        // db_ is null when execute() closed a damaged file, and SQLite ends the transaction itself
        // on some errors; in both cases there is nothing to roll back. sqlite3_exec() is called
        // directly so that a failing ROLLBACK does not replace the exception in flight.
        if (db_ && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QCoro::Task<void> AppDatabase::close() {
    // Runs on the calling thread without suspending, and waits there for a statement or
    // transaction of another thread to end.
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

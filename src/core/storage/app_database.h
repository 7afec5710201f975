#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

#include <qcoro/qcorotask.h>

struct sqlite3;

namespace pelvora {

// A failed open or statement of the local database.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local SQLite database "pelvora2.db" in a data folder. Opened by its first statement; on opening it
// makes the folder owner-only (0700) and the file owner-only (0600, also a looser file from before), turns
// foreign keys on and creates get_response_table when missing. Every value is a bound parameter.
// Statements run one after another on the calling (UI) thread.
class AppDatabase {
public:
    static constexpr const char* kFileName = "pelvora2.db";

    explicit AppDatabase(QString dataDir);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    QString filePath() const;
    bool isOpen() const { return db_ != nullptr; }

    // One result row: QByteArray for BLOB and TEXT (UTF-8), qint64 for INTEGER, double, or null.
    using Row = std::vector<QVariant>;

    // Runs one statement with its parameters bound in order (QString as text, QByteArray as blob,
    // integers as integers); returns every result row. Throws DatabaseError.
    std::vector<Row> execute(const char* sql, const std::vector<QVariant>& params = {});
    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT; rolls back and rethrows when it throws.
    void transaction(const std::function<void()>& work);

    // Closes the connection; a later statement opens it again.
    QCoro::Task<void> close();

private:
    sqlite3* connection();
    void open();
    void closeNow();

    QString dataDir_;
    sqlite3* db_ = nullptr;
};

} // namespace pelvora

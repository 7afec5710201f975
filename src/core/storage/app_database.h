#pragma once

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

struct sqlite3;

namespace pelvora {

// A failed open or statement of the local database.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, bool damaged = false)
        : std::runtime_error(message), damaged_(damaged) {}
    // The file is no database of this program (not SQLite, pages damaged or cut short, another shape).
    bool damaged() const { return damaged_; }

private:
    bool damaged_;
};

// The local SQLite database "pelvora2.db" in a data folder. Opened by its first statement; on opening it
// makes the folder owner-only (0700) and the file owner-only (0600, also a looser file from before), turns
// foreign keys on, uses write-ahead logging with synchronous=NORMAL (a crash may lose the last commits, never
// corrupt the file) and creates get_response_table when missing. A damaged file (not SQLite, pages damaged
// or cut short, a get_response_table of another shape), found on opening or by a later statement, is set
// aside as "pelvora2.db.bad" with its write-ahead log, in place of any set aside before (at most one is
// kept), and a new file is started; a statement that found it runs again on the new file, unless it is part
// of a transaction. Every value is a bound parameter. Statements and transactions run one at a time, from any
// thread.
class AppDatabase {
public:
    static constexpr const char* kFileName = "pelvora2.db";
    static constexpr const char* kBadSuffix = ".bad";

    explicit AppDatabase(QString dataDir);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    QString filePath() const;
    bool isOpen() const;

    // One result row: QByteArray for BLOB and TEXT (UTF-8), qint64 for INTEGER, double, or null.
    using Row = std::vector<QVariant>;

    // Runs one statement with its parameters bound in order (QString as text, QByteArray as blob,
    // integers as integers); returns every result row. Throws DatabaseError.
    std::vector<Row> execute(const char* sql, const std::vector<QVariant>& params = {});
    // Runs `work` inside BEGIN IMMEDIATE ... COMMIT; rolls back and rethrows when it throws.
    void transaction(const std::function<void()>& work);

    // Runs work(*this) on the database's one worker thread, after all work asked for before it; its failure
    // is raised again in the awaiting coroutine. The destructor waits for the work in hand.
    template <class T, class Work> QCoro::Task<T> onWorker(Work work) {
        auto future = QtConcurrent::run(&worker_, [this, work = std::move(work)]() {
            std::pair<std::optional<T>, std::exception_ptr> outcome;
            try {
                outcome.first.emplace(work(*this));
            } catch (...) {
                outcome.second = std::current_exception();
            }
            return outcome;
        });
        auto outcome = co_await std::move(future);
        if (outcome.second)
            std::rethrow_exception(outcome.second);
        co_return std::move(*outcome.first);
    }

    // Removes the damaged files set aside ("pelvora2.db.bad", the ".bad.1", … of earlier versions, with their
    // write-ahead logs): they hold the cached replies of the user they belonged to. Any thread.
    void removeSetAsideFiles();

    // Closes the connection; a later statement opens it again.
    QCoro::Task<void> close();

private:
    sqlite3* connection();
    void open();
    void openFile();
    void setFileAside();
    std::vector<Row> run(const char* sql, const std::vector<QVariant>& params);
    void closeNow();

    QString dataDir_;
    mutable std::recursive_mutex mutex_;
    QThreadPool worker_;
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;
};

} // namespace pelvora

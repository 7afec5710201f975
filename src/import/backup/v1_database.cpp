/*
 * Converts a decrypted version 6 SQLite database into the compact JSON text of the import. The
 * bytes are opened in place as a read-only in-memory database, and the version and schema are
 * checked before any table is read. Members are then walked row by row, with prepared queries
 * rebound for each member's deposits and loans and each loan's installments, and the JSON is
 * appended as the rows arrive. A BackupFailure carries a text for the user, while other exceptions
 * mean that stored data or SQLite itself gave an unexpected result.
 */
#include "import/backup/v1_database.h"

#include "core/base/json_kit.h"
#include "import/backup/backup_failure.h"
#include "import/backup/v1_date_text.h"

#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelvora {

namespace {

// Counted in UTF-16 units, as QString::size() does, not in characters.
constexpr int namesMaxUnits = 31;
constexpr int installmentsPerLoan = 120;
constexpr int loanObjectsMax = 4;
// The longest text or blob SQLite may make: no stored value can be longer than the database itself.
constexpr int valueMaxBytes = int(maxBackupDatabaseBytes);

const char* const userVersionQuery = "PRAGMA user_version";
// The code below reads columns by position, so a change to a SELECT list must be matched by the
// column numbers at its use.
const char* const memberQuery =
    "SELECT member_id, membership_number, join_date, withdrawal_date,first_name, last_name, father_name, "
    "birth_date, landline,address, postal_code, bank_account, bank_card, bank_sheba FROM member";
const char* const transactionQuery =
    "SELECT amount, date, for_date, description FROM \"transaction\" WHERE member_id = ?";
const char* const loanQuery =
    "SELECT loan_id, amount, contribution_amount, payment_date, description FROM loan WHERE member_id = ?";
const char* const installmentQuery =
    "SELECT amount, due_date, payment_date, description FROM installment WHERE loan_id = ?";
const char* const incomeExpenseQuery = "SELECT title, amount, date, description FROM income_expense";

// Each table named in the queries above has to be listed here, because checkSchema looks only at
// these.
const char* const readTables[] = {"member", "transaction", "loan", "installment", "income_expense"};

// One connection to the database bytes. The progress handler keeps a pointer to this object, so it
// must stay at one address, and the limits are held by reference, so they must outlive it.
class Database {
public:
    Database(const QByteArray& bytes, const V1ConversionLimits& limits) : bytes_(bytes), limits_(limits) {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) !=
            SQLITE_OK)
            fail("open");
        int unused = 0;
        // These settings come before the file's bytes are loaded, so they already hold when SQLite
        // first parses its schema.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, &unused);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &unused);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &unused);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &unused);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &unused);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, valueMaxBytes);
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
        // Set before the handler is installed, because progress() measures from it. The handler
        // runs about every 1000 virtual machine steps, so time is checked only while SQLite is
        // executing.
        started_ = std::chrono::steady_clock::now();
        sqlite3_progress_handler(db_, 1000, &Database::progress, this);
        // SQLite reads the caller's buffer in place: without SQLITE_DESERIALIZE_FREEONCLOSE it neither frees
        // nor grows it, and read-only it never writes it.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes_.constData()));
        if (sqlite3_deserialize(db_, "main", data, bytes_.size(), bytes_.size(),
                                SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            fail("deserialize");
    }
    ~Database() { sqlite3_close_v2(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }

    // Every failure of SQLite: the refusal text once the limit stopped it, else an error for the report.
    [[noreturn]] void fail(const char* step) const {
        if (stopped_)
            throw BackupFailure(backuptext::conversionError);
        throw std::runtime_error(std::string("SQLite ") + step + ": " +
                                 (db_ ? sqlite3_errmsg(db_) : "no memory"));
    }

private:
    static int progress(void* self) {
        auto* d = static_cast<Database*>(self);
        // A stop function replaces the time limit; the clock is consulted only without one.
        const bool stop = d->limits_.stop
                              ? d->limits_.stop()
                              : std::chrono::steady_clock::now() - d->started_ >= d->limits_.timeLimit;
        // Remembered because SQLite reports just an interrupted step; fail() uses the flag to
        // choose the user's refusal over an error to report.
        d->stopped_ = d->stopped_ || stop;
        return stop ? 1 : 0;
    }

    QByteArray bytes_; // shared with the caller's array: SQLite reads it in place
    const V1ConversionLimits& limits_;
    sqlite3* db_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    bool stopped_ = false;
};

// A prepared query on one Database, which must outlive it. It is meant to be bound and run many
// times.
class Statement {
public:
    Statement(const Database& db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK)
            db.fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // A copy of another statement's current value (the link ids keep whatever type they are stored with).
    void bind(sqlite3_value* value) {
        // A statement that has been stepped cannot take a new value until it is reset; the reset
        // also starts the query over.
        sqlite3_reset(stmt_);
        if (sqlite3_bind_value(stmt_, 1, value) != SQLITE_OK)
            db_.fail("bind");
    }
    void bindText(const char* text) {
        // SQLITE_STATIC means the text is not copied, so it must stay valid while it is bound; the
        // table names passed in are literals.
        sqlite3_reset(stmt_);
        if (sqlite3_bind_text(stmt_, 1, text, -1, SQLITE_STATIC) != SQLITE_OK)
            db_.fail("bind");
    }
    bool next() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        db_.fail("step");
    }
    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    bool isNull(int column) const { return type(column) == SQLITE_NULL; }
    sqlite3_value* value(int column) const { return sqlite3_column_value(stmt_, column); }

    qint64 integer(int column, const char* name) const {
        // Checked first because SQLite would otherwise convert silently, reading the text "12abc"
        // as 12.
        if (type(column) != SQLITE_INTEGER)
            throw std::runtime_error(std::string(name) + " is not an integer");
        return sqlite3_column_int64(stmt_, column);
    }
    QString text(int column, const char* name) const {
        if (type(column) == SQLITE_NULL)
            throw std::runtime_error(std::string(name) + " is null");
        if (type(column) == SQLITE_BLOB)
            throw std::runtime_error(std::string(name) + " is a blob");
        // The text is fetched before its length, since fetching may convert the value and change
        // its size. Numbers are accepted here: a stored 12 gives "12".
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column));
    }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }

private:
    const Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

QString cutName(QString name) {
    if (name.size() <= namesMaxUnits)
        return name;
    // A character outside the basic plane takes two units. If units 31 and 32 form such a pair,
    // the cut moves back to 30 units so that no half pair remains.
    const bool splitsPair = name[namesMaxUnits - 1].isHighSurrogate() && name[namesMaxUnits].isLowSurrogate();
    name.truncate(splitsPair ? namesMaxUnits - 1 : namesMaxUnits);
    return name;
}

// The compact JSON text, written as it is built: keys in the order they are written, non-ASCII as UTF-8.
class JsonText {
public:
    explicit JsonText(qsizetype maxBytes) : maxBytes_(maxBytes) {}

    // The bracket itself may need a comma before it, while the first item inside must not get one.
    void open(char bracket) {
        separate();
        out_ += bracket;
        first_ = true;
    }
    // The limit is tested only when a bracket closes, so the text can pass it for a while in
    // between. A finished document ends with a close and therefore never exceeds it.
    void close(char bracket) {
        out_ += bracket;
        // The closed container is now an item of the one around it, so whatever follows there
        // needs a comma.
        first_ = false;
        if (qsizetype(out_.size()) > maxBytes_)
            throw BackupFailure(backuptext::conversionError);
    }
    void key(const char* name) {
        separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        first_ = true; // the value follows without a comma
    }
    void string(const QString& text) {
        separate();
        out_ += Json(text.toStdString()).dump();
    }
    void integer(qint64 value) {
        separate();
        out_ += std::to_string(value);
    }
    void boolean(bool value) {
        separate();
        out_ += value ? "true" : "false";
    }
    // The text must already be one complete JSON value; it is not escaped.
    void raw(const std::string& text) {
        separate();
        out_ += text;
    }
    // A value as the database holds it: integers and reals as numbers, texts as strings, null as null.
    void stored(const Statement& row, int column, const char* name) {
        switch (row.type(column)) {
        case SQLITE_INTEGER:
            integer(row.integer(column, name));
            return;
        case SQLITE_FLOAT: {
            const double value = row.real(column);
            // JSON has no notation for infinity, which a REAL column can hold.
            if (!std::isfinite(value))
                throw std::runtime_error(std::string(name) + " is not a finite number");
            raw(Json(value).dump());
            return;
        }
        case SQLITE_TEXT:
            string(row.text(column, name));
            return;
        case SQLITE_NULL:
            raw("null");
            return;
        default:
            throw std::runtime_error(std::string(name) + " is a blob");
        }
    }
    QByteArray take() { return QByteArray::fromStdString(out_); }

private:
    void separate() {
        if (!first_)
            out_ += ',';
        first_ = false;
    }

    std::string out_;
    qsizetype maxBytes_;
    bool first_ = true;
};

// A null column leaves the key out altogether instead of writing null. The last argument serves
// only the error messages.
void storedUnlessNull(JsonText& json, const Statement& row, int column, const char* key, const char* name) {
    if (row.isNull(column))
        return;
    json.key(key);
    json.stored(row, column, name);
}

void dateUnlessNull(JsonText& json, const Statement& row, int column, const char* key, const char* name,
                    bool withTime = false) {
    if (row.isNull(column))
        return;
    json.key(key);
    json.string(v1DateText(row.integer(column, name), withTime));
}

// A null name is an error here, because text() throws on it; a caller with an optional name has to
// test for null first.
void nameField(JsonText& json, const Statement& row, int column, const char* key, const char* name) {
    json.key(key);
    json.string(cutName(row.text(column, name)));
}

// The tables read must be ordinary tables without triggers: a view, a virtual table or a trigger could make
// a read run functions or queries of the file's choosing.
void checkSchema(const Database& db) {
    // Yields one row for the object with the table's name and one for each trigger on it. Only an
    // ordinary table gives 1: views and virtual tables have no root page, and a trigger's type is
    // not 'table'. The coalesce turns a missing SQL text into 0.
    Statement schema(db,
                     "SELECT type = 'table' AND rootpage > 0 AND coalesce(sql NOT LIKE 'CREATE VIRTUAL%', 0) "
                     "FROM sqlite_schema WHERE tbl_name = ?1 AND (name = ?1 OR type = 'trigger')");
    for (const char* table : readTables) {
        schema.bindText(table);
        bool isTable = false;
        while (schema.next()) {
            if (schema.integer(0, "schema row") != 1)
                throw BackupFailure(backuptext::conversionError);
            isTable = true;
        }
        if (!isTable)
            throw std::runtime_error(std::string("no table ") + table);
    }
}

// One of the loan objects that a stored loan is split into. The last due date is kept because the
// next part starts on it.
struct LoanPart {
    qint64 sum = 0;
    std::vector<std::string> installments; // each installment object's JSON text
    QString lastDue;
};

void writeLoans(JsonText& json, Statement& loans, Statement& installments, const qsizetype maxBytes) {
    bool any = false;
    while (loans.next()) {
        // The key and its bracket wait for the first loan, so a member without loans gets no "l"
        // at all.
        if (!any) {
            json.key("l");
            json.open('[');
            any = true;
        }
        if (loans.isNull(0))
            throw std::runtime_error("loan_id is null");
        const qint64 lent = loans.integer(3, "payment_date");

        // The installments are collected before anything is written, because each object's sum
        // stands ahead of its list. Starting with one part means that a loan without installments
        // still gives one object, with sum 0.
        std::vector<LoanPart> parts(1);
        installments.bind(loans.value(0));
        int position = 0;
        while (installments.next()) {
            // 250 installments make parts of 120, 120 and 10. At most four parts are opened and
            // the last takes all the rest, so 500 make 120, 120, 120 and 140. Position 0 is
            // excluded because the first part already exists.
            if (position > 0 && position % installmentsPerLoan == 0 && int(parts.size()) < loanObjectsMax)
                parts.emplace_back();
            LoanPart& part = parts.back();
            const qint64 amount = installments.integer(0, "installment amount");
            if (__builtin_add_overflow(part.sum, amount, &part.sum))
                throw std::runtime_error("installment sum overflows");
            // Overwritten by each row, so it ends as the due date of the last installment read
            // into this part.
            part.lastDue = v1DateText(installments.integer(1, "due_date"));
            JsonText one(maxBytes);
            one.open('{');
            one.key("a");
            one.integer(amount);
            one.key("u");
            one.string(part.lastDue);
            dateUnlessNull(one, installments, 2, "p", "installment payment_date", true);
            storedUnlessNull(one, installments, 3, "d", "installment description");
            one.close('}');
            part.installments.push_back(one.take().toStdString());
            ++position;
        }

        for (size_t i = 0; i < parts.size(); ++i) {
            const LoanPart& part = parts[i];
            json.open('{');
            json.key("a");
            json.integer(part.sum);
            // Only the first part carries the stored loan's contribution, payment date and
            // description, so they are not repeated in the others.
            if (i == 0) {
                if (loans.type(2) != SQLITE_INTEGER && loans.type(2) != SQLITE_FLOAT)
                    throw std::runtime_error("contribution_amount is not a number");
                // Integers are compared as integers, without a detour through double. A zero or
                // negative contribution is left out.
                const bool positive = loans.type(2) == SQLITE_INTEGER ? loans.integer(2, "contribution") > 0
                                                                      : loans.real(2) > 0;
                if (positive) {
                    json.key("c");
                    json.stored(loans, 2, "contribution_amount");
                }
                json.key("l");
                json.string(v1DateText(lent, true));
                storedUnlessNull(json, loans, 4, "d", "loan description");
            } else {
                json.key("l");
                // A later part is dated on the last due date of the part before it, with a fixed
                // time added to the bare date.
                json.string(parts[i - 1].lastDue + QStringLiteral("T08:30:00Z"));
            }
            json.key("i");
            json.open('[');
            for (const std::string& text : part.installments)
                json.raw(text);
            json.close(']');
            // With 121 installments the second part holds a single one and is marked here; a first
            // part with one installment is not.
            if (i > 0 && part.installments.size() == 1) {
                json.key("o");
                json.boolean(true);
            }
            json.close('}');
        }
    }
    if (any)
        json.close(']');
}

// Writes the member's transactions as the array "d", or no key when there are none. An amount
// keeps its stored type, but the date must be an integer.
void writeDeposits(JsonText& json, Statement& transactions) {
    bool any = false;
    while (transactions.next()) {
        if (!any) {
            json.key("d");
            json.open('[');
            any = true;
        }
        json.open('{');
        json.key("a");
        json.stored(transactions, 0, "transaction amount");
        json.key("p");
        json.string(v1DateText(transactions.integer(1, "transaction date"), true));
        // Both texts come from the one stored value, so "f" is either a pair or absent.
        if (!transactions.isNull(2)) {
            const qint64 forDate = transactions.integer(2, "for_date");
            json.key("f");
            json.open('[');
            json.string(v1DateText(forDate));
            json.string(v1MonthEndText(forDate));
            json.close(']');
        }
        storedUnlessNull(json, transactions, 3, "d", "transaction description");
        json.close('}');
    }
    if (any)
        json.close(']');
}

} // namespace

QByteArray convertV1Database(const QByteArray& database, const V1ConversionLimits& limits) {
    // Declared before the statements, so it is destroyed after them.
    const Database db(database, limits);
    {
        // The version is checked before the schema, so a database with another user_version gets
        // the old-version text and not an error about its tables.
        Statement version(db, userVersionQuery);
        if (!version.next() || version.type(0) != SQLITE_INTEGER || version.integer(0, "user_version") != 6)
            throw BackupFailure(backuptext::oldVersion);
    }
    checkSchema(db);

    JsonText json(limits.maxJsonBytes);
    json.open('{');
    json.key("m");
    json.open('[');
    // Each query is prepared once and rebound per row. Members, loans and installments need
    // separate statements, because the outer ones stay on their current row while the inner ones
    // run.
    Statement members(db, memberQuery);
    Statement transactions(db, transactionQuery);
    Statement loans(db, loanQuery);
    Statement installments(db, installmentQuery);
    while (members.next()) {
        if (members.isNull(0))
            throw std::runtime_error("member_id is null");
        json.open('{');
        json.key("n");
        json.stored(members, 1, "membership_number");
        json.key("m");
        json.string(v1DateText(members.integer(2, "join_date")));
        dateUnlessNull(json, members, 3, "w", "withdrawal_date");
        nameField(json, members, 4, "f", "first_name");
        nameField(json, members, 5, "a", "last_name");
        if (!members.isNull(6))
            nameField(json, members, 6, "t", "father_name");
        dateUnlessNull(json, members, 7, "b", "birth_date");
        storedUnlessNull(json, members, 8, "i", "landline");
        storedUnlessNull(json, members, 9, "r", "address");
        storedUnlessNull(json, members, 10, "p", "postal_code");
        storedUnlessNull(json, members, 11, "o", "bank_account");
        storedUnlessNull(json, members, 12, "c", "bank_card");
        storedUnlessNull(json, members, 13, "s", "bank_sheba");
        // The bound value belongs to the current member row, so both binds must come before the
        // next step of members.
        transactions.bind(members.value(0));
        writeDeposits(json, transactions);
        loans.bind(members.value(0));
        writeLoans(json, loans, installments, limits.maxJsonBytes);
        json.close('}');
    }
    json.close(']');
    json.key("ie");
    json.open('[');
    Statement incomes(db, incomeExpenseQuery);
    while (incomes.next()) {
        json.open('{');
        json.key("t");
        json.stored(incomes, 0, "title");
        json.key("a");
        json.stored(incomes, 1, "income amount");
        json.key("e");
        json.string(v1DateText(incomes.integer(2, "income date"), true));
        storedUnlessNull(json, incomes, 3, "d", "income description");
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.take();
}

} // namespace pelvora

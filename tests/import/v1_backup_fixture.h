/*
 * Builds the input of the import tests in two steps, all in memory. SQL rows are appended to the
 * schema and run in a temporary SQLite database, whose bytes are then taken as a file image. That
 * image is encrypted under a fixed key and initialisation vector, so the same rows and SQLite
 * library give repeatable input. The date helper is independent of both steps, and everything is
 * inline so that several test programs can include it.
 */
#pragma once

// First-generation databases made from SQL text, and backup files made of them with a test key.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <openssl/evp.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace pelvora::testing {

// Both values are 16 bytes, the key and block size of AES-128. EVP receives bare pointers without
// lengths, so a replacement passed to v1Encrypt must be 16 bytes too.
inline const QByteArray v1TestKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");
inline const QByteArray v1TestIv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");

// The first generation's tables with the columns the import reads, and user_version 6.
inline const char* const v1Schema = R"sql(
CREATE TABLE member(member_id INTEGER PRIMARY KEY, membership_number INTEGER, join_date INTEGER,
  withdrawal_date INTEGER, first_name TEXT, last_name TEXT, father_name TEXT, birth_date INTEGER, landline TEXT,
  address TEXT, national_code TEXT, mobile TEXT, postal_code TEXT, bank_account TEXT, bank_card TEXT,
  bank_sheba TEXT);
CREATE TABLE "transaction"(transaction_id INTEGER PRIMARY KEY, member_id INTEGER, amount INTEGER, date INTEGER,
  for_date INTEGER, description TEXT);
CREATE INDEX transaction_member ON "transaction"(member_id);
CREATE TABLE loan(loan_id INTEGER PRIMARY KEY, member_id INTEGER, amount INTEGER, contribution_amount INTEGER,
  payment_date INTEGER, description TEXT);
CREATE TABLE installment(installment_id INTEGER PRIMARY KEY, loan_id INTEGER, amount INTEGER, due_date INTEGER,
  payment_date INTEGER, description TEXT);
CREATE TABLE income_expense(income_expense_id INTEGER PRIMARY KEY, title TEXT, amount INTEGER, date INTEGER,
  description TEXT);
PRAGMA user_version = 6;
)sql";

// The bytes of a database file made by running `sql` on an empty database.
inline QByteArray v1DatabaseFromSql(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        throw std::runtime_error("open");
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, since the message belongs to SQLite and the exception needs it
        // afterwards.
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("fixture SQL: " + text);
    }
    sqlite3_int64 size = 0;
    // With flags 0 SQLite returns a copy that the caller must release. QByteArray copies it again,
    // so it can be freed before the return.
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

inline QByteArray v1Database(const std::string& rows) {
    return v1DatabaseFromSql(std::string(v1Schema) + rows);
}

// AES-128-CBC with PKCS7 padding, the initialisation vector in front.
inline QByteArray v1Encrypt(const QByteArray& plain, const QByteArray& key = v1TestKey,
                            const QByteArray& iv = v1TestIv) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // PKCS7 adds 1 to 16 bytes, so 16 spare bytes are enough: 4096 bytes of plain text become
    // 4112.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int n = 0;
    int last = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(iv.constData()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
    // Writes the padded last block behind the n bytes already produced; n + last is the real
    // length.
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + last);
    return iv + out;
}

// Milliseconds of a UTC instant given as "yyyy-MM-ddTHH:mm:ssZ".
inline qint64 utcMs(const char* iso) {
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    // A mistyped date throws here instead of entering a test row as a wrong number.
    if (!t.isValid())
        throw std::invalid_argument(iso);
    return t.toMSecsSinceEpoch();
}

} // namespace pelvora::testing

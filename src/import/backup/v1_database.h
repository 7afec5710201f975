#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>

namespace pelvora {

// Bounds on the work a made database can cause.
struct V1ConversionLimits {
    std::chrono::milliseconds timeLimit{10000};
    qsizetype maxJsonBytes = 64LL * 1024 * 1024;
    // Asked now and then while SQLite runs; true ends the conversion. Empty: timeLimit decides.
    std::function<bool()> stop{};
};

// Reads a first-generation database (its file's bytes, held in memory, never written anywhere) and returns
// the import's compact JSON: {"m":[members with "d" deposits and "l" loans],"ie":[incomes and expenses]},
// keys in their fixed order, a loan's installments dealt into loan objects of 120 (the fourth takes the
// rest).
//
// The database is hostile input. It is opened read-only, in defensive mode, with untrusted schema, views
// and triggers disabled; the five tables read must be ordinary tables without triggers. Throws
// BackupFailure(oldVersion) when user_version is not 6, BackupFailure(conversionError) for a refused schema,
// a time limit reached or a JSON text over its bound, and std::runtime_error (or std::out_of_range) for data
// the conversion cannot write: not a database, a missing table or column, a required value that is null or
// of the wrong type, a date out of range.
QByteArray convertV1Database(const QByteArray& database, const V1ConversionLimits& limits = {});

} // namespace pelvora

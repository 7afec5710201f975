#pragma once

#include "core/storage/app_database.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QRandomGenerator>
#include <QString>

#include <memory>

namespace pelvora::test {

// The ways a database file is found damaged.
enum class DatabaseDamage {
    randomBytes, // no SQLite file at all
    cutShort,    // a real file with rows, cut to a third of its length
    cutInHeader, // cut inside its first 100 bytes
    otherShape,  // SQLite, with a get_response_table of other columns
};

// Writes "pelvora2.db" damaged in that way into the data folder (no write-ahead log beside it); returns
// the bytes written.
inline QByteArray writeDamagedDatabase(const QString& dataDir, DatabaseDamage damage) {
    const QString path = QDir(dataDir).filePath(QString::fromLatin1(AppDatabase::kFileName));
    QByteArray bytes;
    if (damage == DatabaseDamage::randomBytes) {
        QRandomGenerator random(51);
        bytes.resize(64 * 1024);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
    } else {
        {
            AppDatabase db(dataDir);
            if (damage == DatabaseDamage::otherShape) {
                db.execute("DROP TABLE get_response_table");
                db.execute("CREATE TABLE get_response_table (path TEXT PRIMARY KEY, body TEXT)");
                db.execute("INSERT INTO get_response_table VALUES ('/v1/fund', '{}')");
            } else {
                QRandomGenerator random(8);
                for (int i = 0; i < 64; ++i) {
                    QByteArray body(4096, Qt::Uninitialized);
                    for (char& b : body)
                        b = static_cast<char>(random.bounded(256));
                    db.execute("INSERT INTO get_response_table (path, query, body_bytes, updated_at) "
                               "VALUES (?, '', ?, 0)",
                               {QStringLiteral("/v1/row/%1").arg(i), body});
                }
            }
            db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
            db.execute("PRAGMA journal_mode = DELETE"); // the whole file in one piece, no log beside it
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        bytes = file.readAll();
        if (damage == DatabaseDamage::cutShort)
            bytes.truncate(bytes.size() / 3);
        else if (damage == DatabaseDamage::cutInHeader)
            bytes.truncate(60);
    }
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return bytes;
}

} // namespace pelvora::test

Q_DECLARE_METATYPE(pelvora::test::DatabaseDamage)

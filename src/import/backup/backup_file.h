#pragma once

#include "import/backup/v1_database.h"

#include <QByteArray>
#include <QString>

namespace pelvora {

// The bytes of a picked backup file. A file longer than maxBackupFileBytes is refused with
// BackupFailure(tooLarge) before it is read; one that cannot be read throws std::runtime_error.
QByteArray readBackupFile(const QString& path);

// A backup file's bytes to the import's JSON text: the first 16 bytes are the initialisation vector, the
// rest the ciphertext of the database. Throws BackupFailure with the text for the user (a file too short, a
// ciphertext not in whole blocks or wrongly padded, a database over maxBackupDatabaseBytes, user_version not
// 6, a refused database), and other exceptions for what the conversion could not write (see
// convertV1Database). The decrypted database stays in memory only.
QByteArray convertBackupBytes(const QByteArray& file, const QByteArray& key,
                              const V1ConversionLimits& limits = {});

} // namespace pelvora

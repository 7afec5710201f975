/*
 * Reads a picked backup file into memory, then splits it into initialisation vector and
 * ciphertext, decrypts it and hands the database on for conversion. Size limits are checked at
 * each stage, since the two functions can be called separately.
 */
#include "import/backup/backup_file.h"

#include "import/backup/backup_cipher.h"
#include "import/backup/backup_failure.h"

#include <QFile>

#include <stdexcept>

namespace pelvora {

QByteArray readBackupFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the backup file cannot be opened");
    if (file.size() > maxBackupFileBytes)
        throw BackupFailure(backuptext::tooLarge);
    // One byte more than allowed tells a file that grew since its size was taken.
    QByteArray bytes = file.read(maxBackupFileBytes + 1);
    if (bytes.size() > maxBackupFileBytes)
        throw BackupFailure(backuptext::tooLarge);
    // A failed read can also return few or no bytes, so the error state is what tells it from a
    // short file.
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("the backup file cannot be read");
    return bytes;
}

QByteArray convertBackupBytes(const QByteArray& file, const QByteArray& key,
                              const V1ConversionLimits& limits) {
    constexpr qsizetype ivBytes = 16;
    if (file.size() > maxBackupFileBytes)
        throw BackupFailure(backuptext::tooLarge);
    if (file.size() < ivBytes)
        throw BackupFailure(backuptext::invalidFile);
    const QByteArray database = decryptBackup(file.mid(ivBytes), file.left(ivBytes), key);
    // The largest file allowed can still decrypt to 5242895 bytes, 15 over the limit.
    if (database.size() > maxBackupDatabaseBytes)
        throw BackupFailure(backuptext::tooLarge);
    return convertV1Database(database, limits);
}

} // namespace pelvora

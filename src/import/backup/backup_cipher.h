#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelvora {

// The 16-byte key from its setting: exactly 32 hex digits (either case, blanks around them ignored);
// anything else gives none.
std::optional<QByteArray> backupKeyFromHex(const QString& hex);

// AES-128-CBC decryption with PKCS7 padding checked and removed. Throws BackupFailure(invalidFile) for a key
// or initialisation vector that is not 16 bytes, a ciphertext that is empty or not a whole number of blocks,
// and wrong padding. There is no authentication: a wrong key passes the padding check about once in 256.
QByteArray decryptBackup(const QByteArray& ciphertext, const QByteArray& iv, const QByteArray& key);

} // namespace pelvora

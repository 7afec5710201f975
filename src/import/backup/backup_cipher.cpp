#include "import/backup/backup_cipher.h"

#include "import/backup/backup_failure.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <optional>

namespace pelvora {

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> backupKeyFromHex(const QString& hex) {
    const QString digits = hex.trimmed();
    if (digits.size() != 32)
        return std::nullopt;
    QByteArray key(16, '\0');
    for (int i = 0; i < 16; ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        key[i] = char(high * 16 + low);
    }
    return key;
}

QByteArray decryptBackup(const QByteArray& ciphertext, const QByteArray& iv, const QByteArray& key) {
    constexpr qsizetype block = 16;
    if (key.size() != block || iv.size() != block || ciphertext.isEmpty() || ciphertext.size() % block != 0 ||
        ciphertext.size() > std::numeric_limits<int>::max() - block)
        throw BackupFailure(backuptext::invalidFile);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    if (!context)
        throw std::bad_alloc();
    QByteArray plain(ciphertext.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int last = 0;
    const bool ok = EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.constData()),
                                       reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
                    EVP_DecryptUpdate(context.get(), out, &written,
                                      reinterpret_cast<const unsigned char*>(ciphertext.constData()),
                                      int(ciphertext.size())) == 1 &&
                    EVP_DecryptFinal_ex(context.get(), out + written, &last) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        throw BackupFailure(backuptext::invalidFile);
    }
    plain.truncate(written + last);
    return plain;
}

} // namespace pelvora

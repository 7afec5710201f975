/*
 * Turns a hex setting into an AES-128 key and decrypts a backup with it through libcrypto
 * functions that are looked up by name at run time. The function table is filled once, by the
 * first decryption whose sizes pass the checks, and shared by later calls. Badly sized input and
 * wrong padding end in the same BackupFailure, so a caller cannot tell them apart.
 */
#include "import/backup/backup_cipher.h"

#include "core/base/on_demand_library.h"
#include "import/backup/backup_failure.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <optional>

namespace pelvora {

namespace {

// libcrypto's functions, looked up when a backup is first decrypted.
struct BackupCrypto {
    // The local static is initialised once even with several threads; if its construction throws,
    // the next call tries again.
    static const BackupCrypto& get() {
        static const BackupCrypto functions;
        return functions;
    }
    // Must stay the first member: members are initialised in declaration order and the lookups
    // below use it.
    const OnDemandLibrary& library = libcrypto();
    decltype(&::EVP_CIPHER_CTX_new) newContext =
        library.function<decltype(::EVP_CIPHER_CTX_new)>("EVP_CIPHER_CTX_new");
    decltype(&::EVP_CIPHER_CTX_free) freeContext =
        library.function<decltype(::EVP_CIPHER_CTX_free)>("EVP_CIPHER_CTX_free");
    decltype(&::EVP_aes_128_cbc) aes128Cbc = library.function<decltype(::EVP_aes_128_cbc)>("EVP_aes_128_cbc");
    decltype(&::EVP_DecryptInit_ex) decryptInit =
        library.function<decltype(::EVP_DecryptInit_ex)>("EVP_DecryptInit_ex");
    decltype(&::EVP_DecryptUpdate) decryptUpdate =
        library.function<decltype(::EVP_DecryptUpdate)>("EVP_DecryptUpdate");
    decltype(&::EVP_DecryptFinal_ex) decryptFinal =
        library.function<decltype(::EVP_DecryptFinal_ex)>("EVP_DecryptFinal_ex");
    decltype(&::OPENSSL_cleanse) cleanse = library.function<decltype(::OPENSSL_cleanse)>("OPENSSL_cleanse");
};

// Gives 0 to 15 for an ASCII hex digit and -1 for other characters, digits of other scripts
// included.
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
    for (qsizetype i = 0; i < 16; ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "4f" becomes 4 * 16 + 15 = 79.
        key[i] = char(high * 16 + low);
    }
    return key;
}

QByteArray decryptBackup(const QByteArray& ciphertext, const QByteArray& iv, const QByteArray& key) {
    constexpr qsizetype block = 16;
    // The last bound keeps the length within the int that EVP_DecryptUpdate takes.
    if (key.size() != block || iv.size() != block || ciphertext.isEmpty() || ciphertext.size() % block != 0 ||
        ciphertext.size() > std::numeric_limits<int>::max() - block)
        throw BackupFailure(backuptext::invalidFile);
    const BackupCrypto& crypto = BackupCrypto::get();
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&::EVP_CIPHER_CTX_free)> context(crypto.newContext(),
                                                                                    crypto.freeContext);
    if (!context)
        throw std::bad_alloc();
    // The ciphertext's size is enough: with padding on, the update step holds back the last block,
    // and the final step writes at most 15 bytes of it.
    QByteArray plain(ciphertext.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int last = 0;
    const bool ok = crypto.decryptInit(context.get(), crypto.aes128Cbc(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.constData()),
                                       reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
                    crypto.decryptUpdate(context.get(), out, &written,
                                         reinterpret_cast<const unsigned char*>(ciphertext.constData()),
                                         int(ciphertext.size())) == 1 &&
                    crypto.decryptFinal(context.get(), out + written, &last) == 1;
    // The buffer may already hold decrypted blocks when the padding proves wrong, so it is wiped
    // before it is freed.
    if (!ok) {
        crypto.cleanse(plain.data(), size_t(plain.size()));
        throw BackupFailure(backuptext::invalidFile);
    }
    // 48 bytes of ciphertext with 5 bytes of padding give 32 + 11 = 43.
    plain.truncate(written + last);
    return plain;
}

} // namespace pelvora

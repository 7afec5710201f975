#include "core/prefs/passcode_digest.h"

#include "core/base/libcrypto.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace pelvora::passcode {

namespace {

constexpr QLatin1String scheme{"pbkdf2-sha256"};
// A bound on a stored iteration count, so an altered file cannot stall the lock screen for minutes.
constexpr int maxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool isLowerHex(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

std::optional<Parsed> parse(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > maxIterations || parts[1] != QString::number(iterations))
        return std::nullopt;
    const QString& saltHex = parts[2];
    const QString& hashHex = parts[3];
    if (saltHex.isEmpty() || saltHex.size() % 2 != 0 || saltHex.size() > 256 || !isLowerHex(saltHex))
        return std::nullopt;
    if (hashHex.size() != qsizetype{hashBytes} * 2 || !isLowerHex(hashHex))
        return std::nullopt;
    return Parsed{iterations, QByteArray::fromHex(saltHex.toLatin1()),
                  QByteArray::fromHex(hashHex.toLatin1())};
}

// libcrypto's functions, resolved at the first digest.
struct Crypto {
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&RAND_bytes) randomBytes = nullptr;
    decltype(&OPENSSL_cleanse) cleanse = nullptr;
    decltype(&CRYPTO_memcmp) equalBytes = nullptr;
};

Crypto loadCrypto() {
    Crypto c;
    resolveLibcrypto("PKCS5_PBKDF2_HMAC", c.pbkdf2);
    resolveLibcrypto("EVP_sha256", c.sha256);
    resolveLibcrypto("RAND_bytes", c.randomBytes);
    resolveLibcrypto("OPENSSL_cleanse", c.cleanse);
    resolveLibcrypto("CRYPTO_memcmp", c.equalBytes);
    return c;
}

// Thread-safe; a failed load is tried again at the next call.
const Crypto& crypto() {
    static std::mutex mutex;
    static std::optional<Crypto> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!loaded)
        loaded = loadCrypto();
    return *loaded;
}

QByteArray derive(const Crypto& c, const QByteArray& code, const QByteArray& salt, int iterations) {
    QByteArray out(hashBytes, Qt::Uninitialized);
    if (c.pbkdf2(code.constData(), int(code.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                 int(salt.size()), iterations, c.sha256(), hashBytes,
                 reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

QString makeDigest(const QString& code, int iterations) {
    iterations = std::clamp(iterations, minIterations, maxIterations);
    const Crypto& c = crypto();
    QByteArray salt(saltBytes, Qt::Uninitialized);
    if (c.randomBytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1)
        throw std::runtime_error("no random bytes for the passcode salt");
    QByteArray utf8 = code.toUtf8();
    const QByteArray hash = derive(c, utf8, salt, iterations);
    c.cleanse(utf8.data(), size_t(utf8.size()));
    return scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool matchesDigest(const QString& code, const QString& stored) {
    const std::optional<Parsed> parsed = parse(stored);
    if (!parsed)
        return false;
    const Crypto& c = crypto();
    QByteArray utf8 = code.toUtf8();
    const QByteArray hash = derive(c, utf8, parsed->salt, parsed->iterations);
    c.cleanse(utf8.data(), size_t(utf8.size()));
    return c.equalBytes(hash.constData(), parsed->hash.constData(), hashBytes) == 0;
}

bool isDigestFormat(const QString& stored) {
    return parse(stored).has_value();
}

} // namespace pelvora::passcode

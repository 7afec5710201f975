/*
 * Turns a lock code into a salted PBKDF2 digest string and checks a code against such a string.
 * makeDigest draws a salt, derives the hash and joins both with the iteration count; matchesDigest
 * parses these parts back and derives again with them. parse is the gate for stored text: whatever
 * it rejects neither matches nor counts as a digest. The libcrypto functions come from one shared
 * table, filled at first use.
 */
#include "core/prefs/passcode_digest.h"

#include "core/base/on_demand_library.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace pelvora::passcode {

namespace {

constexpr QLatin1String scheme{"pbkdf2-sha256"};
// A bound on a stored iteration count, so an altered file cannot stall the lock screen for minutes.
constexpr int maxIterations = 10000000;

// libcrypto's functions, looked up when a passcode is first set or checked.
struct PasscodeCrypto {
    // A function-local static is initialized once, even when two threads make the first call
    // together.
    static const PasscodeCrypto& get() {
        static const PasscodeCrypto functions;
        return functions;
    }
    // Must stay the first member: members are initialized in the order of declaration, and the
    // ones below use it.
    const OnDemandLibrary& library = libcrypto();
    decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2Hmac =
        library.function<decltype(::PKCS5_PBKDF2_HMAC)>("PKCS5_PBKDF2_HMAC");
    decltype(&::EVP_sha256) sha256 = library.function<decltype(::EVP_sha256)>("EVP_sha256");
    decltype(&::RAND_bytes) randomBytes = library.function<decltype(::RAND_bytes)>("RAND_bytes");
    decltype(&::OPENSSL_cleanse) cleanse = library.function<decltype(::OPENSSL_cleanse)>("OPENSSL_cleanse");
    decltype(&::CRYPTO_memcmp) constantTimeCompare =
        library.function<decltype(::CRYPTO_memcmp)>("CRYPTO_memcmp");
};

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Upper case is refused because makeDigest writes lower case. An empty text passes, so callers
// check the length themselves.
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
    // Comparing with the number written back allows one spelling only: "0210000" and "+210000"
    // both convert to 210000 but are rejected.
    if (!ok || iterations < 1 || iterations > maxIterations || parts[1] != QString::number(iterations))
        return std::nullopt;
    const QString& saltHex = parts[2];
    const QString& hashHex = parts[3];
    // Two digits make a byte, so the length must be even; 256 digits allow a salt of up to 128
    // bytes. makeDigest writes 32 digits for its 16 bytes.
    if (saltHex.isEmpty() || saltHex.size() % 2 != 0 || saltHex.size() > 256 || !isLowerHex(saltHex))
        return std::nullopt;
    if (hashHex.size() != qsizetype{hashBytes} * 2 || !isLowerHex(hashHex))
        return std::nullopt;
    return Parsed{iterations, QByteArray::fromHex(saltHex.toLatin1()),
                  QByteArray::fromHex(hashHex.toLatin1())};
}

QByteArray derive(const QByteArray& code, const QByteArray& salt, int iterations) {
    QByteArray out(hashBytes, Qt::Uninitialized);
    const PasscodeCrypto& crypto = PasscodeCrypto::get();
    if (crypto.pbkdf2Hmac(code.constData(), int(code.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, crypto.sha256(), hashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

QString makeDigest(const QString& code, int iterations) {
    // 5000 becomes 100000 and 20000000 becomes 10000000. Without the upper bound, parse would
    // reject the digest made here and the code could never match.
    iterations = std::clamp(iterations, minIterations, maxIterations);
    QByteArray salt(saltBytes, Qt::Uninitialized);
    const PasscodeCrypto& crypto = PasscodeCrypto::get();
    if (crypto.randomBytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1)
        throw std::runtime_error("no random bytes for the passcode salt");
    QByteArray utf8 = code.toUtf8();
    const QByteArray hash = derive(utf8, salt, iterations);
    // Overwrites the UTF-8 copy of the code before its memory is released; a plain memset could be
    // optimized away.
    crypto.cleanse(utf8.data(), size_t(utf8.size()));
    return scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool matchesDigest(const QString& code, const QString& stored) {
    const std::optional<Parsed> parsed = parse(stored);
    if (!parsed)
        return false;
    const PasscodeCrypto& crypto = PasscodeCrypto::get();
    QByteArray utf8 = code.toUtf8();
    // Uses the stored salt and count, not the current defaults, so digests made with another count
    // keep matching after the default changes.
    const QByteArray hash = derive(utf8, parsed->salt, parsed->iterations);
    crypto.cleanse(utf8.data(), size_t(utf8.size()));
    // Reads hashBytes bytes from both sides, which parse has ensured for the stored hash by its
    // length check.
    return crypto.constantTimeCompare(hash.constData(), parsed->hash.constData(), hashBytes) == 0;
}

bool isDigestFormat(const QString& stored) {
    return parse(stored).has_value();
}

} // namespace pelvora::passcode

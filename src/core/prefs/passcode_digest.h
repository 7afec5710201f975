#pragma once

#include <QString>

namespace pelvora {

// The stored form of the lock code: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", PBKDF2-HMAC-SHA256
// over the code's UTF-8 bytes with a random 16-byte salt and a 32-byte hash.
namespace passcode {

inline constexpr int defaultIterations = 210000;
inline constexpr int minIterations = 100000;
inline constexpr int saltBytes = 16;
inline constexpr int hashBytes = 32;

// Slow on purpose (PBKDF2): run it off the UI thread. Throws std::runtime_error when libcrypto fails.
// iterations below minIterations are raised to it.
QString makeDigest(const QString& code, int iterations = defaultIterations);

// Constant-time comparison of the code's digest with a stored value. A value that is not in the format
// above (such as an old unsalted SHA-1 hex digest) never matches.
bool matchesDigest(const QString& code, const QString& stored);

// Whether a stored value is in the format above.
bool isDigestFormat(const QString& stored);

} // namespace passcode
} // namespace pelvora

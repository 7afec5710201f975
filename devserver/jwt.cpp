/*
 * Signs and checks tokens, and hashes and checks passwords, on top of OpenSSL. A token is built as
 * base64url header and body joined by a dot, with an HMAC over exactly that text; verify
 * recomputes the HMAC over the received text before it parses anything. Password hashes carry
 * their own salt, so a check needs only the stored string and the given password. The one piece of
 * state is the signer's key, set in its constructor.
 */
#include "jwt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace pelvora::devserver {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Gives -1 for a character outside the alphabet, which includes the padding sign "=", so padded
// text is refused by base64UrlDecode.
int decodeChar(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}
} // namespace

// Three bytes become four characters. A rest of one byte becomes two characters and a rest of two
// becomes three, without padding: "M" (0x4D) splits into 19 and 16 and gives "TQ".
std::string base64UrlEncode(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> base64UrlDecode(const std::string& text) {
    // One leftover character carries 6 bits, too few for a byte, so no encoded text has this
    // length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v = decodeChar(c);
        if (v < 0)
            return std::nullopt;
        // Older bits fall off the top of the unsigned buffer, which does no harm as they have
        // already been written out. For "TQ" 12 bits arrive, the upper 8 give 0x4D and the last 4
        // are dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

namespace {
std::string hex(const unsigned char* bytes, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The salt goes in as its hex text, not as the 16 raw bytes. The stored string records neither the
// round count nor the output length, so changing either makes existing hashes stop matching.
std::string derive(const std::string& saltHex, const std::string& password) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()),
                          static_cast<int>(saltHex.size()), 10000, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hex(out, sizeof out);
}
} // namespace

// A fresh salt is drawn on each call, so the same password gives a different string every time;
// compare with passwordMatches, not with ==.
std::string hashPassword(const std::string& password) {
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1)
        throw std::runtime_error("RAND_bytes failed");
    const std::string saltHex = hex(salt, sizeof salt);
    return saltHex + "$" + derive(saltHex, password);
}

bool passwordMatches(const std::string& stored, const std::string& given) {
    // Splits at the first "$", which hex text cannot contain. A stored value without one matches
    // no password.
    const auto dollar = stored.find('$');
    if (dollar == std::string::npos)
        return false;
    const std::string expected = stored.substr(dollar + 1);
    const std::string actual = derive(stored.substr(0, dollar), given);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return expected.size() == actual.size() &&
           CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

// Each signer draws its own key and keeps it only in memory, so a token verifies only with the
// object that signed it and not after a restart.
JwtSigner::JwtSigner() {
    unsigned char key[32];
    if (RAND_bytes(key, sizeof key) != 1)
        throw std::runtime_error("RAND_bytes failed");
    // Assigned with an explicit length, since the key is raw bytes and may contain zeros.
    key_.assign(reinterpret_cast<const char*>(key), sizeof key);
}

std::string JwtSigner::hmac(const std::string& data) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length))
        throw std::runtime_error("HMAC failed");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// Adds no claims: the caller must put an integer "exp" in the payload, or verify will refuse the
// token. dump() throws if a string in the payload is not valid UTF-8.
std::string JwtSigner::sign(const Json& payload) const {
    const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    const std::string body = base64UrlEncode(payload.dump());
    const std::string signingInput = header + "." + body;
    return signingInput + "." + base64UrlEncode(hmac(signingInput));
}

std::optional<Json> JwtSigner::verify(const std::string& token, std::int64_t now) const {
    const auto first = token.find('.');
    if (first == std::string::npos)
        return std::nullopt;
    const auto second = token.find('.', first + 1);
    // Exactly two dots are required; a third one makes the token invalid.
    if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
        return std::nullopt;
    const auto signature = base64UrlDecode(token.substr(second + 1));
    // Computed over the encoded header and body as received, so the JSON need not be written again
    // byte for byte.
    const std::string expected = hmac(token.substr(0, second));
    if (!signature || signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    const auto header = base64UrlDecode(token.substr(0, first));
    const auto body = base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!header || !body)
        return std::nullopt;
    Json headerJson = parseJson(*header);
    // The is_object() test must come first, since indexing a non-object by key throws.
    if (!headerJson.is_object() || !headerJson.contains("alg") || headerJson["alg"] != "HS256")
        return std::nullopt;
    Json payload = parseJson(*body);
    if (!payload.is_object())
        return std::nullopt;
    auto exp = payload.find("exp");
    // A token ends at its "exp" second: with exp 1000 it is accepted at 999 and refused at 1000.
    if (exp == payload.end() || !exp->is_number_integer() || exp->get<std::int64_t>() <= now)
        return std::nullopt;
    return payload;
}

} // namespace pelvora::devserver

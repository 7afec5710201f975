// HS256 JSON web tokens signed with a key made at start.
#pragma once

#include <optional>
#include <string>

#include "json_util.h"

namespace pelvora::devserver {

class JwtSigner {
public:
    JwtSigner(); // draws a random 256-bit key

    std::string sign(const Json& payload) const;
    // The payload of a token with a valid signature whose "exp" lies in the future.
    std::optional<Json> verify(const std::string& token, std::int64_t now) const;

private:
    std::string hmac(const std::string& data) const;
    std::string key_;
};

// Passwords are kept as "salt$PBKDF2-HMAC-SHA256" (hex) and compared in constant time.
std::string hashPassword(const std::string& password);
bool passwordMatches(const std::string& stored, const std::string& given);

std::string base64UrlEncode(const std::string& bytes);
std::optional<std::string> base64UrlDecode(const std::string& text);

} // namespace pelvora::devserver

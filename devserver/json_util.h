// Shared JSON, time and error helpers of the development server.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace pelvora::devserver {

using Json = nlohmann::ordered_json;

// Thrown by a handler to answer with an error body {"message": …, "data": …}.
struct HttpError : std::runtime_error {
    HttpError(int status, const std::string& message, Json data = nullptr)
        : std::runtime_error(message), status(status), data(std::move(data)) {}
    int status;
    Json data;
};

// Appends the low `bytes` bytes of `value`, least significant first.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes);

HttpError notFound(const std::string& message = "موردی یافت نشد.");
HttpError forbidden();
HttpError invalidField(const std::string& key);

// Writes {"data": data} with the given status.
void sendData(httplib::Response& res, const Json& data, int status = 200);
void sendError(httplib::Response& res, int status, const std::string& message, const Json& data = nullptr);

// Arrays and objects nest at most this deep in what the server reads.
inline constexpr int kMaxJsonDepth = 256;
// Whether the JSON text nests arrays and objects deeper than kMaxJsonDepth (strings are skipped).
bool nestsTooDeep(const std::string& text);
// The text parsed, or a discarded value when it is malformed or nests too deep.
Json parseJson(const std::string& text);

// The body parsed as a JSON object, whatever its content type; 400 when it is not one, 422 when it nests
// too deep.
Json parseBody(const httplib::Request& req);

// Typed access to body members; a present value of the wrong type is a 422 naming the key.
const Json& requireObject(const Json& parent, const std::string& key);
std::optional<std::string> optString(const Json& obj, const std::string& key);
std::optional<std::int64_t> optInt(const Json& obj, const std::string& key);
std::optional<bool> optBool(const Json& obj, const std::string& key);
std::string requireText(const Json& obj, const std::string& key);

// A path segment as a positive decimal id, or absent.
std::optional<std::int64_t> parseId(const std::string& text);

std::int64_t unixNow();
inline constexpr std::int64_t kDay = 86400;       // seconds
std::string isoInstant(std::int64_t unixSeconds); // 2024-03-20T08:30:00Z
std::string isoDate(std::int64_t unixSeconds);    // 2024-03-20
bool isApiDate(const std::string& text);
// 12:00 in Tehran (08:30 UTC, no daylight saving) of the Tehran day of the instant: a chosen date's time.
std::int64_t tehranNoon(std::int64_t unixSeconds);
// The day in Tehran of the instant, as a plain date: today for unixNow().
std::string tehranDate(std::int64_t unixSeconds);

// SQL LIKE matching with % and _ and backslash escapes, case-insensitive for ASCII, and compared as the
// client's member picker compares names: the Arabic kaf and yeh as the Persian ones, the zero-width
// non-joiner ignored; blanks are ignored too, so that "علی اکبر" finds "علی‌اکبر".
bool likeMatch(const std::string& text, const std::string& pattern);

// Negative, zero or positive in Persian alphabetical order, the client's order of names: by UTF-16 code unit
// with the Persian letters in their places (پ after ب, چ after ج, ژ after ز, گ after ک, و before ه), the
// Arabic kaf and yeh with the Persian ones, the zero-width non-joiner ignored.
int comparePersian(const std::string& a, const std::string& b);
// The text's weights in that order: two texts compare as their keys do.
std::u32string persianSortKey(const std::string& text);

// Random text of the given length from [A-Za-z0-9].
std::string randomToken(std::size_t length);

} // namespace pelvora::devserver

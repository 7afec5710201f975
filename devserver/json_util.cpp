#include "json_util.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <cctype>
#include <ctime>
#include <regex>

namespace pelvora::devserver {

HttpError notFound(const std::string& message) {
    return HttpError(404, message);
}

HttpError forbidden() {
    return HttpError(403, "به این بخش دسترسی ندارید.");
}

HttpError invalidField(const std::string& key) {
    return HttpError(422, "مقدار «" + key + "» نامعتبر است.", Json{{"field", key}});
}

void sendData(httplib::Response& res, const Json& data, int status) {
    res.status = status;
    res.set_content(Json{{"data", data}}.dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, int status, const std::string& message, const Json& data) {
    Json body{{"message", message}};
    if (!data.is_null())
        body["data"] = data;
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

bool nestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Json parseJson(const std::string& text) {
    if (nestsTooDeep(text))
        return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

Json parseBody(const httplib::Request& req) {
    if (nestsTooDeep(req.body))
        throw HttpError(422, "بدنه درخواست بیش از حد تودرتو است.");
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw HttpError(400, "بدنه درخواست نامعتبر است.");
    return body;
}

const Json& requireObject(const Json& parent, const std::string& key) {
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_object())
        throw invalidField(key);
    return *it;
}

std::optional<std::string> optString(const Json& obj, const std::string& key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw invalidField(key);
    return it->get<std::string>();
}

std::optional<std::int64_t> optInt(const Json& obj, const std::string& key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw invalidField(key);
    return it->get<std::int64_t>();
}

std::optional<bool> optBool(const Json& obj, const std::string& key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        throw invalidField(key);
    return it->get<bool>();
}

std::string requireText(const Json& obj, const std::string& key) {
    auto value = optString(obj, key);
    if (!value)
        throw invalidField(key);
    return *value;
}

std::optional<std::int64_t> parseId(const std::string& text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    return std::stoll(text);
}

std::int64_t unixNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

static std::string formatUtc(std::int64_t unixSeconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}

std::string isoInstant(std::int64_t unixSeconds) {
    return formatUtc(unixSeconds, "%Y-%m-%dT%H:%M:%SZ");
}

std::string isoDate(std::int64_t unixSeconds) {
    return formatUtc(unixSeconds, "%Y-%m-%d");
}

std::int64_t tehranNoon(std::int64_t unixSeconds) {
    constexpr std::int64_t day = 86400, offset = 3 * 3600 + 30 * 60, noonUtc = 8 * 3600 + 30 * 60;
    const std::int64_t local = unixSeconds + offset;
    const std::int64_t localDay = (local >= 0 ? local : local - day + 1) / day;
    return localDay * day + noonUtc;
}

bool isApiDate(const std::string& text) {
    static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?)?)");
    return text.size() < 40 && std::regex_match(text, pattern);
}

static bool likeFrom(const std::string& t, std::size_t ti, const std::string& p, std::size_t pi) {
    while (pi < p.size()) {
        char c = p[pi];
        if (c == '%') {
            while (pi < p.size() && p[pi] == '%')
                ++pi;
            if (pi == p.size())
                return true;
            for (std::size_t k = ti; k <= t.size(); ++k)
                if (likeFrom(t, k, p, pi))
                    return true;
            return false;
        }
        if (ti == t.size())
            return false;
        if (c == '_') {
            // One character: skip a whole UTF-8 sequence.
            ++ti;
            while (ti < t.size() && (static_cast<unsigned char>(t[ti]) & 0xC0) == 0x80)
                ++ti;
            ++pi;
            continue;
        }
        if (c == '\\' && pi + 1 < p.size())
            c = p[++pi];
        if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(t[ti])))
            return false;
        ++ti;
        ++pi;
    }
    return ti == t.size();
}

bool likeMatch(const std::string& text, const std::string& pattern) {
    if (pattern.size() > 400)
        return false;
    return likeFrom(text, 0, pattern, 0);
}

std::string randomToken(std::size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(length, 'A');
    unsigned char bytes[64];
    for (std::size_t i = 0; i < length; ++i) {
        if (i % sizeof bytes == 0 && RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("RAND_bytes failed");
        out[i] = alphabet[bytes[i % sizeof bytes] % 62];
    }
    return out;
}

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace pelvora::devserver

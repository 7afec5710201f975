/*
 * Holds the helpers that route code leans on: reading JSON input, writing JSON replies, formatting
 * times, and matching and ordering Persian names. Input is checked for nesting depth before it is
 * parsed, and the typed readers then throw an HttpError that carries the reply's status and
 * message. Name search and name order each first turn text into a normal form and compare only
 * those forms. The functions share no changing state.
 */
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
    // The replace handler writes U+FFFD for invalid UTF-8; with the default handler dump would
    // throw and the reply would be lost.
    res.set_content(Json{{"data", data}}.dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, int status, const std::string& message, const Json& data) {
    Json body{{"message", message}};
    // The "data" member is left out altogether when there is none, rather than sent as null.
    if (!data.is_null())
        body["data"] = data;
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// Scans the raw text, so input that is too deep is refused before any value is built. Brackets are
// counted but not paired; malformed text is left to the parser.
bool nestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are not counted by mistake.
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

// A discarded value is not an object, so callers can catch both failures with one is_object()
// test, as JwtSigner::verify does.
Json parseJson(const std::string& text) {
    if (nestsTooDeep(text))
        return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

// Checks the depth itself instead of calling parseJson, which would fold both failures into one
// and lose the difference between 422 and 400. An empty body is a 400.
Json parseBody(const httplib::Request& req) {
    if (nestsTooDeep(req.body))
        throw HttpError(422, "بدنه درخواست بیش از حد تودرتو است.");
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        throw HttpError(400, "بدنه درخواست نامعتبر است.");
    return body;
}

// The result refers into `parent`, so the parent must outlive it.
const Json& requireObject(const Json& parent, const std::string& key) {
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_object())
        throw invalidField(key);
    return *it;
}

// A missing key and an explicit null both give nullopt; callers cannot tell them apart.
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
    // A number written with a fraction, even 5.0, is parsed as a float and so refused.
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

// An empty string passes; only a missing, null or non-string value is refused.
std::string requireText(const Json& obj, const std::string& key) {
    auto value = optString(obj, key);
    if (!value)
        throw invalidField(key);
    return *value;
}

std::optional<std::int64_t> parseId(const std::string& text) {
    // Eighteen digits always fit in 64 bits, so stoll below cannot throw for range. Signs and
    // blanks fail the digit test, while leading zeros pass: "007" gives 7.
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

// Shifts to Tehran time, floors to a day (also before 1970), then adds 08:30. 2024-03-19T21:00Z is
// 00:30 on the 20th in Tehran, so the result is 2024-03-20T08:30Z.
std::int64_t tehranNoon(std::int64_t unixSeconds) {
    constexpr std::int64_t day = 86400, offset = 3 * 3600 + 30 * 60, noonUtc = 8 * 3600 + 30 * 60;
    const std::int64_t local = unixSeconds + offset;
    const std::int64_t localDay = (local >= 0 ? local : local - day + 1) / day;
    return localDay * day + noonUtc;
}

std::string tehranDate(std::int64_t unixSeconds) {
    // At 08:30 UTC the UTC date and the Tehran date agree, so the UTC formatter prints the Tehran
    // day.
    return isoDate(tehranNoon(unixSeconds));
}

bool isApiDate(const std::string& text) {
    static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})?)?)");
    // The length is tested first, so the regex runs only on short text. It checks the shape, not
    // whether the day exists in the calendar.
    return text.size() < 40 && std::regex_match(text, pattern);
}

// Matches the rest of the pattern against the rest of the text, calling itself to try each place
// where a % may end. For "ali" and "%l_", the tail "l_" fails at 0 and matches at 1.
static bool likeFrom(const std::string& t, std::size_t ti, const std::string& p, std::size_t pi) {
    while (pi < p.size()) {
        char c = p[pi];
        if (c == '%') {
            while (pi < p.size() && p[pi] == '%')
                ++pi;
            if (pi == p.size())
                return true;
            // Starts at ti, so % can match nothing, and includes t.size(), so the remaining
            // pattern is also tried against empty text.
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
        // An escaped character is compared literally, so \% matches a percent sign. A backslash at
        // the very end of the pattern stands for itself.
        if (c == '\\' && pi + 1 < p.size())
            c = p[++pi];
        if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(t[ti])))
            return false;
        ++ti;
        ++pi;
    }
    return ti == t.size();
}

// The text as names are searched: U+200C and blanks left out, U+064A as U+06CC, U+0643 as U+06A9.
static std::string searchForm(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == ' ')
            continue;
        if (c == 0xE2 && next == 0x80 && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 2]) == 0x8C) {
            // With the loop's own ++i this passes all three bytes of U+200C.
            i += 2;
            continue;
        }
        if (c == 0xD9 && next == 0x8A) {
            out += "\xDB\x8C";
            ++i;
            continue;
        }
        if (c == 0xD9 && next == 0x83) {
            out += "\xDA\xA9";
            ++i;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

bool likeMatch(const std::string& text, const std::string& pattern) {
    // Measured in bytes before folding. The limit bounds the recursion, since each run of % can
    // nest one more call; a longer pattern matches nothing.
    if (pattern.size() > 400)
        return false;
    return likeFrom(searchForm(text), 0, searchForm(pattern), 0);
}

namespace {

// The UTF-16 code units of UTF-8 text; a malformed sequence gives U+FFFD.
std::u16string utf16Units(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
        // stray continuation byte.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t code = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char part = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (part & 0xC0) == 0x80;
            code = (code << 6) | (part & 0x3F);
        }
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Moves on by a single byte, so a valid character right after the broken one is still
            // read.
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

// Twice the sorting weight of a code unit, so that the half steps stay integers.
int persianWeight(char16_t u) {
    switch (u) {
    case 0x0647:
        return 0x0648 * 2; // ه after و
    case 0x0648:
        return 0x0647 * 2; // و before ه
    case 0x067E:
        // 1577 is U+0629, so پ shares its weight 3154, between ب at 3152 and ت at 3156.
        return 1577 * 2; // پ between ب and ت
    case 0x0686:
        // ج weighs 1580 * 2 = 3160 and ح 3162, so the odd 3161 fits between them. The odd weights
        // of ژ and گ work the same way.
        return 3161; // چ after ج
    case 0x0698:
        return 3173; // ژ after ز
    case 0x06A9:
        return 0x0643 * 2; // ک with ك
    case 0x064A:
        return 0x06CC * 2; // ي with ی
    case 0x06AF:
        return 3207; // گ after ک
    default:
        return int(u) * 2;
    }
}

} // namespace

std::u32string persianSortKey(const std::string& text) {
    // 32-bit elements, because a doubled code unit can exceed 16 bits.
    std::u32string out;
    for (const char16_t u : utf16Units(text))
        if (u != 0x200C) // the zero-width non-joiner takes no place in the order
            out.push_back(static_cast<char32_t>(persianWeight(u)));
    return out;
}

// Zero means equal weights, not equal bytes: names that differ only in U+200C compare as equal.
// Both keys are rebuilt on each call.
int comparePersian(const std::string& a, const std::string& b) {
    return persianSortKey(a).compare(persianSortKey(b));
}

std::string randomToken(std::size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(length, 'A');
    unsigned char bytes[64];
    for (std::size_t i = 0; i < length; ++i) {
        // Draws a new block every 64 characters, so 100 characters take two draws. A failed draw
        // throws, so leftover bytes are never used.
        if (i % sizeof bytes == 0 && RAND_bytes(bytes, sizeof bytes) != 1)
            throw std::runtime_error("RAND_bytes failed");
        out[i] = alphabet[bytes[i % sizeof bytes] % 62];
    }
    return out;
}

// `bytes` must be at most 4, as a 32-bit value cannot be shifted by 32. 0x0102 in two bytes is
// appended as 02 01.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace pelvora::devserver

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pelvora {

using Json = nlohmann::ordered_json;

// A reply of the wrong shape. Not an ApiException: it gets no fallback to cached data.
class ParseError : public std::runtime_error {
public:
    explicit ParseError(const std::string& what) : std::runtime_error(what) {}
};

// Arrays and objects nested deeper than this are refused: deeper trees would exhaust the stack of the
// recursive operations on them (copy, comparison, serialisation).
inline constexpr int kMaxJsonDepth = 256;

// The one JSON parser of the program: malformed input, or input nested deeper than kMaxJsonDepth, throws
// ParseError.
Json parseJson(const QByteArray& bytes);
// True when parseJson would accept the bytes; builds no tree.
bool isJsonDocument(const QByteArray& bytes);
// Compact text, non-ASCII as UTF-8.
QByteArray toJsonBytes(const Json& value);

namespace json_detail {
template <typename T> T convert(const Json& value, const char* key);
} // namespace json_detail

// The member `key` of an object, which must be present, not null and of type T.
template <typename T> T required(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(std::string_view(key));
    if (it == object.end() || it->is_null())
        throw ParseError(std::string("missing key '") + key + "'");
    return json_detail::convert<T>(*it, key);
}

// The member `key` of an object: absent when missing or null, else of type T.
template <typename T> std::optional<T> optional(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(std::string_view(key));
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return json_detail::convert<T>(*it, key);
}

// The member `key` of an object, by reference: null when missing or null.
const Json* optionalValue(const Json& object, const char* key);
// The member `key` of an object, by reference; it must be present and not null.
const Json& requiredValue(const Json& object, const char* key);

// The object under `key`, which must be an object.
const Json& requiredObject(const Json& object, const char* key);
// The array under `key`, which must be an array.
const Json& requiredArray(const Json& object, const char* key);

namespace json_detail {
template <> inline bool convert<bool>(const Json& v, const char* key) {
    if (!v.is_boolean())
        throw ParseError(std::string("'") + key + "' is not a boolean");
    return v.get<bool>();
}
template <> inline qint64 convert<qint64>(const Json& v, const char* key) {
    if (!v.is_number_integer())
        throw ParseError(std::string("'") + key + "' is not an integer");
    // Above the signed 64-bit range the parser keeps an unsigned value, which must not wrap.
    if (v.is_number_unsigned() && v.get<quint64>() > quint64(INT64_MAX))
        throw ParseError(std::string("'") + key + "' is out of range");
    return v.get<qint64>();
}
template <> inline int convert<int>(const Json& v, const char* key) {
    if (!v.is_number_integer())
        throw ParseError(std::string("'") + key + "' is not an integer");
    const auto n = convert<qint64>(v, key);
    if (n < INT32_MIN || n > INT32_MAX)
        throw ParseError(std::string("'") + key + "' is out of range");
    return static_cast<int>(n);
}
template <> inline double convert<double>(const Json& v, const char* key) {
    if (!v.is_number())
        throw ParseError(std::string("'") + key + "' is not a number");
    return v.get<double>();
}
template <> inline QString convert<QString>(const Json& v, const char* key) {
    if (!v.is_string())
        throw ParseError(std::string("'") + key + "' is not a text");
    return QString::fromStdString(v.get_ref<const std::string&>());
}
template <> inline Json convert<Json>(const Json& v, const char*) {
    return v;
}
} // namespace json_detail

} // namespace pelvora

namespace nlohmann {
template <> struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const ordered_json& j, QString& s) {
        s = QString::fromStdString(j.get_ref<const std::string&>());
    }
};
} // namespace nlohmann

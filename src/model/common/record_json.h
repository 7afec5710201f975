#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// Helpers of the record readers and writers.

// The text, sharing its characters with an equal text read before on this thread (the names and account
// titles that thousands of rows repeat are held once). The texts kept are forgotten now and then.
QString sharedText(QString text);

// Dates inside replies: a text read with parseApiDate. A missing key (where required), a value that is not a
// text, or a text that cannot be read as a date throws ParseError.
JalaliDate requiredApiDate(const Json& object, const char* key);
std::optional<JalaliDate> optionalApiDate(const Json& object, const char* key);
JalaliDate apiDateFromJson(const Json& value, const char* key);

// An optional nested record: absent when the key is missing or null, else it must be an object.
template <typename Parse>
auto optionalRecord(const Json& object, const char* key, Parse parse)
    -> std::optional<decltype(parse(object))> {
    const auto value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        throw ParseError(std::string("'") + key + "' is not an object");
    return parse(*value);
}

// A required nested record: the key must hold an object.
template <typename Parse> auto requiredRecord(const Json& object, const char* key, Parse parse) {
    return parse(requiredObject(object, key));
}

// Every element of an array, each of which must be an object.
template <typename Parse> auto recordList(const Json& array, const char* key, Parse parse) {
    QList<decltype(parse(array))> out;
    if (!array.is_array())
        throw ParseError(std::string("'") + key + "' is not an array");
    out.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& item : array) {
        if (!item.is_object())
            throw ParseError(std::string("an element of '") + key + "' is not an object");
        out.append(parse(item));
    }
    return out;
}

// The value, or null when it is absent.
template <typename T> Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Writes the key only when the value is present.
template <typename T> void putIfPresent(Json& object, const char* key, const std::optional<T>& value) {
    if (value)
        object[key] = *value;
}

} // namespace pelvora

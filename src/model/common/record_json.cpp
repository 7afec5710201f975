#include "model/common/record_json.h"

#include "core/l10n/date_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <stdexcept>
#include <string>

namespace pelvora {

namespace {

// Reads `count` ASCII digits at `at`.
bool readDigits(const std::string& s, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// The two forms the server writes, "2024-03-20" and "2024-03-20T08:30:00Z", read as parseApiDate reads them
// but without its general ISO reader (list pages hold thousands of dates); nothing for any other text.
std::optional<JalaliDate> commonApiDate(const std::string& s) {
    int year = 0, month = 0, day = 0;
    if ((s.size() != 10 && s.size() != 20) || !readDigits(s, 0, 4, year) || s[4] != '-' ||
        !readDigits(s, 5, 2, month) || s[7] != '-' || !readDigits(s, 8, 2, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    if (s.size() == 10)
        return JalaliDate::fromJulianDay(date.toJulianDay());
    int hour = 0, minute = 0, second = 0;
    if (s[10] != 'T' || !readDigits(s, 11, 2, hour) || s[13] != ':' || !readDigits(s, 14, 2, minute) ||
        s[16] != ':' || !readDigits(s, 17, 2, second) || s[19] != 'Z')
        return std::nullopt;
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return jalaliFromLocal(QDateTime(date, time, Qt::UTC));
}

} // namespace

JalaliDate apiDateFromJson(const Json& value, const char* key) {
    if (!value.is_string())
        throw ParseError(std::string("'") + key + "' is not a date text");
    try {
        const std::string& text = value.get_ref<const std::string&>();
        if (std::optional<JalaliDate> common = commonApiDate(text))
            return *common;
        return parseApiDate(QString::fromStdString(text));
    } catch (const DateFormatError&) {
        throw ParseError(std::string("'") + key + "' is not a date");
    } catch (const std::out_of_range&) {
        throw ParseError(std::string("'") + key + "' is out of the calendar's range");
    }
}

JalaliDate requiredApiDate(const Json& object, const char* key) {
    const Json* value = presentMember(object, key);
    if (!value)
        throw ParseError(std::string("missing key '") + key + "'");
    return apiDateFromJson(*value, key);
}

std::optional<JalaliDate> optionalApiDate(const Json& object, const char* key) {
    const Json* value = presentMember(object, key);
    if (!value)
        return std::nullopt;
    return apiDateFromJson(*value, key);
}

const Json* presentMember(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

} // namespace pelvora

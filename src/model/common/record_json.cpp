/*
 * Turns JSON date texts into Jalali dates and lets equal texts share one copy. The required and
 * optional readers both end in apiDateFromJson, which tries the quick canonicalApiDate first and
 * passes whatever that declines to parseApiDate. Declining is therefore not an error, only the
 * slower path.
 */
#include "model/common/record_json.h"

#include "core/l10n/date_text.h"

#include <QDateTime>
#include <QSet>

#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace pelvora {

QString sharedText(QString text) {
    constexpr qsizetype kept = 16384; // a large fund's members and more
    // One set per thread, so no lock is needed.
    thread_local QSet<QString> seen;
    if (const auto found = seen.constFind(text); found != seen.constEnd())
        return *found;
    // Emptying the set at the limit bounds its memory; texts handed out earlier stay valid, since
    // each QString keeps its characters alive by reference count.
    if (seen.size() >= kept)
        seen.clear();
    seen.insert(text);
    return text;
}

namespace {

// The digits at [from, from + count) as a number; -1 when one of them is not a digit.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
    // The range must lie inside the text, as text[i] is not bounds-checked; callers test the
    // length first.
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

bool separatorsAt(std::string_view text, std::initializer_list<std::pair<std::size_t, char>> places) {
    for (const auto& [at, c] : places)
        if (text[at] != c)
            return false;
    return true;
}

// The two forms the server writes, read without the general parser: "2023-03-21" and
// "2023-03-21T10:00:00Z" (milliseconds allowed). Absent for every other text, which parseApiDate reads.
std::optional<JalaliDate> canonicalApiDate(std::string_view text) {
    const bool plain = text.size() == 10;
    // The length settles which positions may be read: "2023-03-21T10:00:00Z" has 20 characters,
    // "2023-03-21T10:00:00.123Z" has 24 with the point at index 19.
    const bool instant = (text.size() == 20 || (text.size() == 24 && text[19] == '.')) && text.back() == 'Z';
    if ((!plain && !instant) || !separatorsAt(text, {{4, '-'}, {7, '-'}}))
        return std::nullopt;
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    // A -1 from digitsAt makes the month or day invalid, but QDate accepts negative years, so the
    // year test is what rejects "20x3-03-21".
    if (!date.isValid() || date.year() < 1)
        return std::nullopt;
    if (plain)
        return JalaliDate::fromJulianDay(date.toJulianDay());
    if (!separatorsAt(text, {{10, 'T'}, {13, ':'}, {16, ':'}}))
        return std::nullopt;
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2),
                     text.size() == 24 ? digitsAt(text, 20, 3) : 0);
    // Catches the -1 of a non-digit as well; a seconds value of 60 is also declined here and goes
    // to the general parser.
    if (!time.isValid())
        return std::nullopt;
    return jalaliFromLocal(QDateTime(date, time, Qt::UTC));
}

} // namespace

JalaliDate apiDateFromJson(const Json& value, const char* key) {
    // Tested first because get_ref on another type would throw the JSON library's own exception,
    // which the handlers below do not catch.
    if (!value.is_string())
        throw ParseError(std::string("'") + key + "' is not a date text");
    try {
        const std::string& text = value.get_ref<const std::string&>();
        if (auto date = canonicalApiDate(text))
            return *date;
        return parseApiDate(QString::fromStdString(text));
    } catch (const DateFormatError&) {
        throw ParseError(std::string("'") + key + "' is not a date");
    } catch (const std::out_of_range&) {
        throw ParseError(std::string("'") + key + "' is out of the calendar's range");
    }
}

JalaliDate requiredApiDate(const Json& object, const char* key) {
    const Json& value = requiredValue(object, key);
    return apiDateFromJson(value, key);
}

std::optional<JalaliDate> optionalApiDate(const Json& object, const char* key) {
    const auto value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    return apiDateFromJson(*value, key);
}

} // namespace pelvora

#pragma once

#include "core/l10n/format_error.h"
#include "core/l10n/jalali_date.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

// A date text that cannot be read. Values out of the calendar's range throw std::out_of_range instead.
class DateFormatError : public FormatError {
public:
    using FormatError::FormatError;
};

// Twelve month names (the first for Farvardin) and seven weekday names (the first for Saturday).
const QStringList& jalaliMonthNames();
const QStringList& jalaliWeekdayNames();

// ---- the wire ----

// An ISO 8601 date or instant from the server; a time of day only when the text has "T" or ":".
JalaliDate parseApiDate(const QString& text);
// A plain date "2024-03-05", or with a time the UTC instant "2024-03-20T08:30:00Z" (the time taken as local).
QString gregorianToJson(const GregorianDate& date);
QString jalaliToJson(const JalaliDate& date);

// ---- texts built from dates (ASCII digits) ----

// "1402/05/09"; with withTime and a time of day: "14:07 1402/05/09".
QString jalaliDateText(const JalaliDate& date, bool withTime = true);
// Month name, a blank, the year.
QString monthText(const JalaliDate& month);
QString monthRangeText(const std::optional<JalaliDate>& from, const std::optional<JalaliDate>& to);
// Weekday, two blanks, day, month name, year; without the weekday: day, month name, year.
QString jalaliLongText(const JalaliDate& date, bool withWeekday = true);

// ---- readers of typed texts ----

// "yyyy/mm/dd" optionally followed by " hh:mm:ss". DateFormatError when a part is not a number,
// std::out_of_range when the text is too short for a part it reads or a value is out of range.
JalaliDate parseJalaliDateText(const QString& text);
// "month-name year" on the given day (clamped to the month's length). DateFormatError on a missing or bad
// year; an unknown name gives month 0, refused with std::out_of_range.
JalaliDate parseMonthText(const QString& text, int day = 1);

// Readers of form-field texts (taken untrimmed).
JalaliDate fieldJalaliDate(const QString& text);
std::optional<JalaliDate> fieldJalaliDateOrNull(const QString& text);
std::optional<JalaliDate> fieldMonthOrNull(const QString& text, int day = 1);

// ---- comparisons (either kind on either side) ----

template <class A, class B> bool isBeforeDate(const A& a, const B& b) {
    return dateOrderKey(a) < dateOrderKey(b);
}
template <class A, class B> bool isAfterDate(const A& a, const B& b) {
    return dateOrderKey(a) > dateOrderKey(b);
}
template <class A, class B> bool isOnOrBeforeDate(const A& a, const B& b) {
    return dateOrderKey(a) <= dateOrderKey(b);
}
template <class A, class B> bool isOnOrAfterDate(const A& a, const B& b) {
    return dateOrderKey(a) >= dateOrderKey(b);
}

// True when the date is not before from (when present) and not after to (when present); both ends included.
template <class From, class To, class D>
bool isDateInRange(const std::optional<From>& from, const std::optional<To>& to, const D& date) {
    if (from && isBeforeDate(date, *from))
        return false;
    return !to || isOnOrBeforeDate(date, *to);
}
inline bool isDateInRange(const std::optional<JalaliDate>& from, const std::optional<JalaliDate>& to,
                          const JalaliDate& date) {
    return isDateInRange<JalaliDate, JalaliDate, JalaliDate>(from, to, date);
}

} // namespace pelvora

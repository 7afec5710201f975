// The Jalali calendar of the demo data: month edges and the Tehran day of an instant.
#pragma once

#include <cstdint>
#include <vector>

namespace pelvora::devserver {

struct JalaliDay {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
};

// Days in a Jalali month: 31 for the first six, 30 for the next five, Esfand 30 in a leap year, else 29.
int jalaliMonthLength(int year, int month);
// The Jalali date of the Tehran (UTC+03:30) day that holds the instant.
JalaliDay tehranJalaliDay(std::int64_t unixSeconds);
// 00:00 UTC of the Gregorian day that is the Jalali day (plus 08:30 it is noon of that day in Tehran).
std::int64_t utcMidnightOf(const JalaliDay& day);
// 00:00 UTC of the first day of the `count` Jalali months that end with the one holding `unixSeconds` in
// Tehran, oldest first.
std::vector<std::int64_t> monthStartsUntil(std::int64_t unixSeconds, int count);
// 00:00 UTC of the day in Tehran that holds the instant.
std::int64_t tehranDayStart(std::int64_t unixSeconds);

} // namespace pelvora::devserver

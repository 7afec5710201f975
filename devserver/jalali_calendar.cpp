/*
 * Converts unix seconds to Jalali dates and back. An instant is shifted by the Tehran offset and
 * floored to a count of days since 1970-01-01; yearInfo finds the March day on which a Jalali year
 * begins, and nowruzDay puts it on the same count, so both calendars meet as plain integers. No
 * state is kept between calls.
 */
#include "jalali_calendar.h"

#include <array>

namespace pelvora::devserver {

namespace {

constexpr std::int64_t kDaySeconds = 86400;
constexpr std::int64_t kTehranOffset = 3 * 3600 + 30 * 60;

// Jalali years at which the 33-year leap cycle shifts.
constexpr std::array<int, 20> kBreaks = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                         1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

struct YearInfo {
    int leap;  // 0 in a leap year
    int march; // the day of March (Gregorian year + 621) on which Farvardin 1 falls
};

// Counts the leap years of both calendars up to the year; the difference moves Nowruz around 20
// March. For 1403, leapJ and leapG both reach 341, so march is 20, and n = 193 gives (194 % 33 -
// 1) % 4 = 0, a leap year.
YearInfo yearInfo(int jy) {
    const int gy = jy + 621;
    int leapJ = -14;
    int jp = kBreaks[0];
    int jump = 0;
    for (std::size_t i = 1; i < kBreaks.size(); ++i) {
        const int jm = kBreaks[i];
        jump = jm - jp;
        if (jy < jm)
            break;
        leapJ += jump / 33 * 8 + jump % 33 / 4;
        jp = jm;
    }
    int n = jy - jp;
    leapJ += n / 33 * 8 + (n % 33 + 3) / 4;
    if (jump % 33 == 4 && jump - n == 4)
        leapJ += 1;
    const int leapG = gy / 4 - (gy / 100 + 1) * 3 / 4 - 150;
    const int march = 20 + leapJ - leapG;
    if (jump - n < 6)
        n = n - jump + (jump + 4) / 33 * 33;
    int leap = ((n + 1) % 33 - 1) % 4;
    if (leap == -1)
        leap = 4;
    return {leap, march};
}

// Days since 1970-01-01 of a Gregorian date (proleptic).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so the leap day comes last and needs no case of its own.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t nowruzDay(int jy) {
    return daysFromCivil(jy + 621, 3, static_cast<unsigned>(yearInfo(jy).march));
}

// Rounds down for a negative a as well, given a positive b: -1 over 86400 is day -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : (a - b + 1) / b;
}

} // namespace

int jalaliMonthLength(int year, int month) {
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return yearInfo(year).leap == 0 ? 30 : 29;
}

std::int64_t tehranDayStart(std::int64_t unixSeconds) {
    return floorDiv(unixSeconds + kTehranOffset, kDaySeconds) * kDaySeconds;
}

JalaliDay tehranJalaliDay(std::int64_t unixSeconds) {
    const std::int64_t day = floorDiv(unixSeconds + kTehranOffset, kDaySeconds);
    // The Gregorian year of that day, and the Jalali year whose Nowruz is on or before it.
    int jy = static_cast<int>(floorDiv(day * 400, 146097)) + 1970 - 621 + 1;
    // The loop only steps down, so the first guess must not be too low: for 20 March 2024 it is
    // 1404, and one step gives 1403.
    while (nowruzDay(jy) > day)
        --jy;
    int offset = static_cast<int>(day - nowruzDay(jy));
    int month = 1;
    while (offset >= jalaliMonthLength(jy, month)) {
        offset -= jalaliMonthLength(jy, month);
        ++month;
    }
    return {jy, month, offset + 1};
}

std::int64_t utcMidnightOf(const JalaliDay& day) {
    std::int64_t days = nowruzDay(day.year);
    for (int m = 1; m < day.month; ++m)
        days += jalaliMonthLength(day.year, m);
    return (days + day.day - 1) * kDaySeconds;
}

std::vector<std::int64_t> monthStartsUntil(std::int64_t unixSeconds, int count) {
    JalaliDay month = tehranJalaliDay(unixSeconds);
    month.day = 1;
    std::vector<std::int64_t> starts(static_cast<std::size_t>(count > 0 ? count : 0));
    // Filled from the back, because the walk goes from the newest month to older ones; before
    // month 1 comes month 12 of the previous year.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        *it = utcMidnightOf(month);
        if (--month.month == 0) {
            month.month = 12;
            --month.year;
        }
    }
    return starts;
}

} // namespace pelvora::devserver

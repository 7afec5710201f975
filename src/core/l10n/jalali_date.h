#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace pelvora {

// A time of day to the second; JalaliDate and GregorianDate refuse values out of range with
// std::out_of_range.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

class GregorianDate;

// A Jalali date with an optional time of day. A month is carried as a date whose day is unused.
// Dates of both kinds are ordered by Julian day number, then by second of the day (a missing time counts as
// 00:00:00); == follows that order, so a date without time equals the same day at 00:00:00.
class JalaliDate {
public:
    JalaliDate(); // the empty date (emptyJalaliDate)
    // A day beyond the month's length is taken as its last day; out-of-range values throw std::out_of_range.
    JalaliDate(int year, int month, int day, std::optional<ClockTime> time = std::nullopt);

    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    const std::optional<ClockTime>& time() const { return time_; }
    qint64 julianDay() const;
    int weekday() const; // 0 = Saturday
    GregorianDate toGregorian() const;
    static JalaliDate fromJulianDay(qint64 jdn, std::optional<ClockTime> time = std::nullopt);

    // Copies; a new year, month or day keeps the time of day, and the day is clamped to the month's length.
    JalaliDate withTime(ClockTime time) const;
    JalaliDate withoutTime() const;
    JalaliDate withYear(int year) const;
    JalaliDate withMonth(int month) const;
    JalaliDate withDay(int day) const;
    // Whole months forward (or back when negative), the day kept and clamped to the new month's last day.
    JalaliDate addMonths(int months) const;
    JalaliDate addDays(qint64 days) const;

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);
    // The years the arithmetic can compute (both ends included).
    static constexpr int minYear = -61;
    static constexpr int maxYear = 3177;

private:
    int year_, month_, day_;
    std::optional<ClockTime> time_;
};

class GregorianDate {
public:
    // Same rules as JalaliDate: a day beyond the month's length is clamped, other bad values throw.
    GregorianDate(int year, int month, int day, std::optional<ClockTime> time = std::nullopt);
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    const std::optional<ClockTime>& time() const { return time_; }
    qint64 julianDay() const;
    JalaliDate toJalali() const;
    static GregorianDate fromJulianDay(qint64 jdn, std::optional<ClockTime> time = std::nullopt);

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

private:
    int year_, month_, day_;
    std::optional<ClockTime> time_;
};

// The position of a date in the common order of both kinds.
struct DateOrderKey {
    qint64 julianDay;
    int secondsOfDay;
    friend auto operator<=>(const DateOrderKey&, const DateOrderKey&) = default;
};
inline DateOrderKey dateOrderKey(const JalaliDate& d) {
    return {d.julianDay(), d.time() ? d.time()->secondsOfDay() : 0};
}
inline DateOrderKey dateOrderKey(const GregorianDate& d) {
    return {d.julianDay(), d.time() ? d.time()->secondsOfDay() : 0};
}

inline std::strong_ordering operator<=>(const JalaliDate& a, const JalaliDate& b) {
    return dateOrderKey(a) <=> dateOrderKey(b);
}
inline std::strong_ordering operator<=>(const GregorianDate& a, const GregorianDate& b) {
    return dateOrderKey(a) <=> dateOrderKey(b);
}
inline std::strong_ordering operator<=>(const JalaliDate& a, const GregorianDate& b) {
    return dateOrderKey(a) <=> dateOrderKey(b);
}
inline bool operator==(const JalaliDate& a, const JalaliDate& b) {
    return dateOrderKey(a) == dateOrderKey(b);
}
inline bool operator==(const GregorianDate& a, const GregorianDate& b) {
    return dateOrderKey(a) == dateOrderKey(b);
}
inline bool operator==(const JalaliDate& a, const GregorianDate& b) {
    return dateOrderKey(a) == dateOrderKey(b);
}

const JalaliDate& emptyJalaliDate();

// Local date-time of the machine <-> Jalali date with time (to the second).
JalaliDate jalaliFromLocal(const QDateTime& local);
QDateTime localFromJalali(const JalaliDate& date); // a missing time counts as 00:00:00

// The machine's local date-time of a wall-clock time; one that falls in a daylight-saving gap moves forward
// by the length of the gap (so it is always valid).
QDateTime localDateTime(const QDate& date, const QTime& time);

// Now (with time) and today (without time) in the machine's zone, through Clock::instance().
JalaliDate jalaliNow();
JalaliDate jalaliToday();

} // namespace pelvora

#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace pelvora {

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

class GregorianDate;

// A Jalali date with an optional time of day. A month is carried as a date whose day is unused.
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

private:
    int year_, month_, day_;
    std::optional<ClockTime> time_;
};

class GregorianDate {
public:
    GregorianDate(int year, int month, int day, std::optional<ClockTime> time = std::nullopt);
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    const std::optional<ClockTime>& time() const { return time_; }
    qint64 julianDay() const;
    JalaliDate toJalali() const;
    static GregorianDate fromJulianDay(qint64 jdn, std::optional<ClockTime> time = std::nullopt);

private:
    int year_, month_, day_;
    std::optional<ClockTime> time_;
};

const JalaliDate& emptyJalaliDate();

// Local date-time of the machine <-> Jalali date with time (to the second).
JalaliDate jalaliFromLocal(const QDateTime& local);
QDateTime localFromJalali(const JalaliDate& date); // a missing time counts as 00:00:00

} // namespace pelvora

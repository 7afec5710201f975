#include "core/l10n/jalali_date.h"

#include "core/base/clock.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pelvora {

namespace {

// Jalali years at which the 33-year leap cycle shifts (the astronomical calendar's break years).
constexpr std::array<int, 20> kBreaks = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                         1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

// C++ division and remainder truncate toward zero, which is what the break-year arithmetic expects.
struct YearInfo {
    int leap;          // 0 for a leap year
    int gregorianYear; // the Gregorian year in which the Jalali year begins
    int march;         // the day of March on which it begins
};

YearInfo jalaliYearInfo(int jy) {
    if (jy < kBreaks.front() || jy >= kBreaks.back())
        throw std::out_of_range("Jalali year out of range: " + std::to_string(jy));
    const int gy = jy + 621;
    int leapJ = -14;
    int jp = kBreaks[0];
    int jump = 0;
    for (size_t i = 1; i < kBreaks.size(); ++i) {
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
    return {leap, gy, march};
}

// Proleptic Gregorian calendar <-> Julian day number (valid for the years the Jalali range needs).
qint64 gregorianToJdn(qint64 gy, qint64 gm, qint64 gd) {
    qint64 d = (gy + (gm - 8) / 6 + 100100) * 1461 / 4 + (153 * ((gm + 9) % 12) + 2) / 5 + gd - 34840408;
    d = d - (gy + 100100 + (gm - 8) / 6) / 100 * 3 / 4 + 752;
    return d;
}

void jdnToGregorian(qint64 jdn, int& gy, int& gm, int& gd) {
    qint64 j = 4 * jdn + 139361631;
    j = j + (4 * jdn + 183187720) / 146097 * 3 / 4 * 4 - 3908;
    const qint64 i = (j % 1461) / 4 * 5 + 308;
    gd = int((i % 153) / 5 + 1);
    gm = int((i / 153) % 12 + 1);
    gy = int(j / 1461 - 100100 + (8 - gm) / 6);
}

constexpr int kMinGregorianYear = -4000;
constexpr int kMaxGregorianYear = 10000;

qint64 jalaliNewYearJdn(int jy) {
    const YearInfo r = jalaliYearInfo(jy);
    return gregorianToJdn(r.gregorianYear, 3, r.march);
}

// Julian days of 1 Farvardin -61 and of the last day of 3177: the span the arithmetic covers.
qint64 jalaliMinJdn() {
    return jalaliNewYearJdn(JalaliDate::minYear);
}
qint64 jalaliMaxJdn() {
    return jalaliNewYearJdn(JalaliDate::maxYear) +
           (jalaliYearInfo(JalaliDate::maxYear).leap == 0 ? 365 : 364);
}

std::optional<ClockTime> checkedTime(std::optional<ClockTime> time) {
    if (time && (time->hour < 0 || time->hour > 23 || time->minute < 0 || time->minute > 59 ||
                 time->second < 0 || time->second > 59))
        throw std::out_of_range("time of day out of range");
    return time;
}

int checkedDay(int day, int length) {
    if (day < 1)
        throw std::out_of_range("day out of range: " + std::to_string(day));
    return day > length ? length : day;
}

} // namespace

// ---- JalaliDate ----

JalaliDate::JalaliDate() : JalaliDate(0, 1, 1, ClockTime{}) {}

JalaliDate::JalaliDate(int year, int month, int day, std::optional<ClockTime> time)
    : year_(year), month_(month), day_(checkedDay(day, daysInMonth(year, month))), time_(checkedTime(time)) {}

bool JalaliDate::isLeapYear(int year) {
    return jalaliYearInfo(year).leap == 0;
}

int JalaliDate::daysInMonth(int year, int month) {
    if (month < 1 || month > 12)
        throw std::out_of_range("Jalali month out of range: " + std::to_string(month));
    if (year < minYear || year > maxYear)
        throw std::out_of_range("Jalali year out of range: " + std::to_string(year));
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeapYear(year) ? 30 : 29;
}

qint64 JalaliDate::julianDay() const {
    const YearInfo r = jalaliYearInfo(year_);
    return gregorianToJdn(r.gregorianYear, 3, r.march) + qint64{month_ - 1} * 31 -
           qint64{month_ / 7} * (month_ - 7) + day_ - 1;
}

int JalaliDate::weekday() const {
    return int((julianDay() + 2) % 7);
}

GregorianDate JalaliDate::toGregorian() const {
    return GregorianDate::fromJulianDay(julianDay(), time_);
}

JalaliDate JalaliDate::fromJulianDay(qint64 jdn, std::optional<ClockTime> time) {
    static const qint64 first = jalaliMinJdn();
    static const qint64 last = jalaliMaxJdn();
    if (jdn < first || jdn > last)
        throw std::out_of_range("Julian day out of the Jalali range: " + std::to_string(jdn));
    int gy, gm, gd;
    jdnToGregorian(jdn, gy, gm, gd);
    // The Jalali year that begins in March of the Gregorian year, or the one before it.
    int jy = gy - 621;
    if (jy > maxYear || jdn < jalaliNewYearJdn(jy))
        jy -= 1;
    qint64 k = jdn - jalaliNewYearJdn(jy);
    if (k <= 185)
        return JalaliDate(jy, int(1 + k / 31), int(k % 31 + 1), time);
    k -= 186;
    return JalaliDate(jy, int(7 + k / 30), int(k % 30 + 1), time);
}

JalaliDate JalaliDate::withTime(ClockTime time) const {
    return JalaliDate(year_, month_, day_, time);
}
JalaliDate JalaliDate::withoutTime() const {
    return JalaliDate(year_, month_, day_);
}
JalaliDate JalaliDate::withYear(int year) const {
    return JalaliDate(year, month_, day_, time_);
}
JalaliDate JalaliDate::withMonth(int month) const {
    return JalaliDate(year_, month, day_, time_);
}
JalaliDate JalaliDate::withDay(int day) const {
    return JalaliDate(year_, month_, day, time_);
}

JalaliDate JalaliDate::addMonths(int months) const {
    const qint64 index = qint64(year_) * 12 + (month_ - 1) + months;
    qint64 year = index / 12;
    qint64 month = index % 12;
    if (month < 0) {
        month += 12;
        year -= 1;
    }
    if (year < minYear || year > maxYear)
        throw std::out_of_range("Jalali year out of range");
    return JalaliDate(int(year), int(month) + 1, day_, time_);
}

JalaliDate JalaliDate::addDays(qint64 days) const {
    return fromJulianDay(julianDay() + days, time_);
}

// ---- GregorianDate ----

bool GregorianDate::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int GregorianDate::daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw std::out_of_range("Gregorian month out of range: " + std::to_string(month));
    return month == 2 && isLeapYear(year) ? 29 : lengths[size_t(month - 1)];
}

GregorianDate::GregorianDate(int year, int month, int day, std::optional<ClockTime> time)
    : year_(year), month_(month), day_(checkedDay(day, daysInMonth(year, month))), time_(checkedTime(time)) {
    // The Julian-day arithmetic holds well beyond the Jalali range; keep years where it is exact.
    if (year < kMinGregorianYear || year > kMaxGregorianYear)
        throw std::out_of_range("Gregorian year out of range: " + std::to_string(year));
}

qint64 GregorianDate::julianDay() const {
    return gregorianToJdn(year_, month_, day_);
}

JalaliDate GregorianDate::toJalali() const {
    return JalaliDate::fromJulianDay(julianDay(), time_);
}

GregorianDate GregorianDate::fromJulianDay(qint64 jdn, std::optional<ClockTime> time) {
    static const qint64 first = gregorianToJdn(kMinGregorianYear, 1, 1);
    static const qint64 last = gregorianToJdn(kMaxGregorianYear, 12, 31);
    if (jdn < first || jdn > last)
        throw std::out_of_range("Julian day out of range: " + std::to_string(jdn));
    int gy, gm, gd;
    jdnToGregorian(jdn, gy, gm, gd);
    return GregorianDate(gy, gm, gd, time);
}

// ---- free functions ----

const JalaliDate& emptyJalaliDate() {
    static const JalaliDate empty;
    return empty;
}

namespace {

// The system's time zone, read once per thread and read again when the TZ variable changes (compared on
// every call, which costs a look-up in the environment) or, for the zone file of the machine, at most once a
// second. QDateTime::toLocalTime instead has the C library look at that file on every instant, which halves
// the speed of the readers of long lists when TZ is not set.
class LocalZone {
public:
    static const QTimeZone& current() {
        thread_local LocalZone zone;
        zone.refresh();
        return zone.zone_;
    }

private:
    using Steady = std::chrono::steady_clock;
    static constexpr auto recheckAfter = std::chrono::seconds(1);

    void refresh() {
        const char* tz = std::getenv("TZ");
        const bool sameTz = read_ && (tz != nullptr) == hasTz_ && (!tz || tz_ == tz);
        const Steady::time_point now = Steady::now();
        if (sameTz && now - checkedAt_ < recheckAfter)
            return;
        read_ = true;
        checkedAt_ = now;
        hasTz_ = tz != nullptr;
        tz_ = tz ? tz : "";
        const QByteArray id = QTimeZone::systemTimeZoneId();
        if (!sameTz || id != id_ || !zone_.isValid()) {
            id_ = id;
            zone_ = QTimeZone::systemTimeZone();
        }
    }

    bool read_ = false;
    bool hasTz_ = false;
    std::string tz_;
    Steady::time_point checkedAt_{};
    QByteArray id_;
    QTimeZone zone_;
};

} // namespace

JalaliDate jalaliFromLocal(const QDateTime& local) {
    const QTimeZone& zone = LocalZone::current();
    const QDateTime t =
        zone.isValid() && local.timeSpec() != Qt::LocalTime ? local.toTimeZone(zone) : local.toLocalTime();
    const QTime clock = t.time();
    return JalaliDate::fromJulianDay(t.date().toJulianDay(),
                                     ClockTime{clock.hour(), clock.minute(), clock.second()});
}

QDateTime localFromJalali(const JalaliDate& date) {
    const ClockTime t = date.time().value_or(ClockTime{});
    return localDateTime(QDate::fromJulianDay(date.julianDay()), QTime(t.hour, t.minute, t.second));
}

QDateTime localDateTime(const QDate& date, const QTime& time) {
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    // In a gap: read the wall time with the offset in force a day earlier, then show that instant locally.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const int offsetBefore =
        QDateTime::fromMSecsSinceEpoch(wall - 86'400'000, Qt::UTC).toLocalTime().offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(wall - qint64(offsetBefore) * 1000, Qt::UTC).toLocalTime();
}

JalaliDate jalaliNow() {
    return jalaliFromLocal(Clock::instance().now());
}

JalaliDate jalaliToday() {
    return jalaliNow().withoutTime();
}

} // namespace pelvora

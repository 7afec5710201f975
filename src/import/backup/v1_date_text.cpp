/*
 * Turns a count of milliseconds into date text by integer arithmetic alone, with no time zone
 * lookup. Both public functions pass through shiftedDay, which checks the range, shifts and floors
 * to a day number for civilFromDays; the month end then takes a detour through the Jalali
 * calendar.
 */
#include "import/backup/v1_date_text.h"

#include "core/l10n/jalali_date.h"

#include <stdexcept>

namespace pelvora {

namespace {

constexpr qint64 shiftMs = 50400000;
constexpr qint64 limitMs = 8640000000000000;
constexpr qint64 dayMs = 86400000;

struct CivilDay {
    qint64 year;
    int month;
    int day;
};

// Days since 1970-01-01 to the proleptic Gregorian calendar (H. Hinnant's civil_from_days).
CivilDay civilFromDays(qint64 z) {
    // Counts from 0000-03-01, so a leap day falls at the end of its counted year; day 0 becomes
    // 719468 and comes out as 1970-01-01.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

CivilDay shiftedDay(qint64 milliseconds) {
    // Compared before the shift is added, so the sum cannot overflow.
    if (milliseconds > limitMs - shiftMs || milliseconds < -limitMs - shiftMs)
        throw std::out_of_range("date out of range");
    const qint64 shifted = milliseconds + shiftMs;
    // Rounds down below zero too: -1 gives day -1, where plain division would give 0.
    const qint64 days = shifted >= 0 ? shifted / dayMs : -((-shifted + dayMs - 1) / dayMs);
    return civilFromDays(days);
}

QString dayText(qint64 year, int month, int day, bool withTime) {
    QString text =
        QString::number(year) + QLatin1Char('-') +
        QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    if (withTime)
        text += QStringLiteral("T08:30:00Z");
    return text;
}

} // namespace

QString v1DateText(qint64 milliseconds, bool withTime) {
    const CivilDay d = shiftedDay(milliseconds);
    return dayText(d.year, d.month, d.day, withTime);
}

QString v1MonthEndText(qint64 milliseconds) {
    const CivilDay d = shiftedDay(milliseconds);
    if (d.year < -100000 || d.year > 100000)
        throw std::out_of_range("date out of range");
    // For 1970-01-01, which is 11 Dey 1348, the month ends on 30 Dey, so the text is 1970-01-20.
    const JalaliDate jalali = GregorianDate(int(d.year), d.month, d.day).toJalali();
    const JalaliDate monthEnd(jalali.year(), jalali.month(),
                              JalaliDate::daysInMonth(jalali.year(), jalali.month()));
    const GregorianDate end = monthEnd.toGregorian();
    return dayText(end.year(), end.month(), end.day(), false);
}

} // namespace pelvora

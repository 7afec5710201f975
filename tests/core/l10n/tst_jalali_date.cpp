/*
 * Checks the arithmetic of the Jalali and Gregorian date types: conversion between them through
 * Julian days, month lengths and leap years, clamping and refusal of bad values, ordering, and the
 * link to local time and the clock. QDate and QDateTime serve as the independent reference. A few
 * known dates are pinned first, and long loops then check that days follow each other without gaps
 * and that conversions undo each other. Tests that touch the time zone either compute their
 * expected values for the machine's zone or set TZ themselves and put it back.
 */
#include <QTest>

#include "core/l10n/jalali_date.h"
#include "support/fakes/test_clock.h"
#include "support/harness/jalali_describe.h"

#include <stdexcept>

using namespace pelvora;
using pelvora::test::describe;

namespace {

// A Jalali date and time of day with a value out of range.
struct InvalidDateCase {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// Two instants as Julian day and seconds into it, and the sign of a <=> b.
struct OrderingCase {
    qint64 jdnA;
    int secondsA; // -1: no time
    qint64 jdnB;
    int secondsB;
    int expected; // sign of a <=> b
};

} // namespace

Q_DECLARE_METATYPE(InvalidDateCase)
Q_DECLARE_METATYPE(OrderingCase)

class TestJalaliDate : public QObject {
    Q_OBJECT
private slots:
    void goldenDates_data() {
        QTest::addColumn<int>("jy");
        QTest::addColumn<int>("jm");
        QTest::addColumn<int>("jd");
        QTest::addColumn<QDate>("gregorian");
        QTest::newRow("1403 new year") << 1403 << 1 << 1 << QDate(2024, 3, 20);
        // This day exists only because 1403 is a leap year; the next row shows that new year 1404
        // is the day right after it.
        QTest::newRow("1403 leap day") << 1403 << 12 << 30 << QDate(2025, 3, 20);
        QTest::newRow("1404 new year") << 1404 << 1 << 1 << QDate(2025, 3, 21);
        QTest::newRow("1399 leap day") << 1399 << 12 << 30 << QDate(2021, 3, 20);
        QTest::newRow("1408 leap day") << 1408 << 12 << 30 << QDate(2030, 3, 20);
        QTest::newRow("1300 new year") << 1300 << 1 << 1 << QDate(1921, 3, 21);
        QTest::newRow("1367 new year") << 1367 << 1 << 1 << QDate(1988, 3, 21);
        // The first six months have 31 days, so 6/31 and 7/1 are consecutive days, here September
        // 22 and 23.
        QTest::newRow("end of first half") << 1402 << 6 << 31 << QDate(2023, 9, 22);
        QTest::newRow("start of second half") << 1402 << 7 << 1 << QDate(2023, 9, 23);
        // Year 0 is an ordinary year in this arithmetic.
        QTest::newRow("year 0") << 0 << 1 << 1 << QDate(621, 3, 21);
    }
    void goldenDates() {
        QFETCH(int, jy);
        QFETCH(int, jm);
        QFETCH(int, jd);
        QFETCH(QDate, gregorian);
        const JalaliDate date(jy, jm, jd);
        // Both sides number days in the same way as QDate, so Julian days can be passed between
        // them without an offset.
        QCOMPARE(date.julianDay(), gregorian.toJulianDay());
        const GregorianDate g = date.toGregorian();
        QCOMPARE(QDate(g.year(), g.month(), g.day()), gregorian);
        // The way back starts from the Gregorian numbers alone, so it does not lean on the value
        // computed above.
        QCOMPARE(describe(GregorianDate(gregorian.year(), gregorian.month(), gregorian.day()).toJalali()),
                 describe(date));
    }

    void emptyDate() {
        const JalaliDate& empty = emptyJalaliDate();
        QCOMPARE(empty.year(), 0);
        QCOMPARE(empty.month(), 1);
        QCOMPARE(empty.day(), 1);
        // The empty date carries a time of midnight, not a missing time. Code that tests
        // time().has_value() will therefore find one.
        QVERIFY(empty.time().has_value());
        QCOMPARE(empty.time()->secondsOfDay(), 0);
        // This is the Julian day of 0/01/01, which the table above gives as March 21, 621.
        QCOMPARE(empty.julianDay(), qint64(1947955));
        QCOMPARE(describe(JalaliDate()), describe(empty));
        // The zero ClockTime has to be passed explicitly, because fromJulianDay() with a day alone
        // gives a date without a time.
        QCOMPARE(describe(JalaliDate::fromJulianDay(1947955, ClockTime{})), describe(empty));
        // The day before year 0 belongs to year -1, so the count runs -1, 0, 1 without leaving out
        // zero.
        QCOMPARE(describe(JalaliDate::fromJulianDay(1947954)), QStringLiteral("-1/12/29"));
    }

    void monthLengthsAndClamping_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expectedDay");
        QTest::newRow("1404/12/30 clamps (common year)") << 1404 << 12 << 30 << 29;
        QTest::newRow("1403/12/30 stays (leap year)") << 1403 << 12 << 30 << 30;
        QTest::newRow("1399/12/30 stays") << 1399 << 12 << 30 << 30;
        QTest::newRow("1408/12/30 stays") << 1408 << 12 << 30 << 30;
        QTest::newRow("1400/12/30 clamps") << 1400 << 12 << 30 << 29;
        // Mehr, the seventh month, has 30 days, while Shahrivar in the next row is the last month
        // with 31.
        QTest::newRow("day 31 in Mehr") << 1402 << 7 << 31 << 30;
        QTest::newRow("day 31 in Shahrivar") << 1402 << 6 << 31 << 31;
        // The size of the excess does not matter: 99 is lowered to the month's length just as 31
        // would be. Only days below 1 are refused.
        QTest::newRow("day 99 in Esfand") << 1403 << 12 << 99 << 30;
    }
    void monthLengthsAndClamping() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, expectedDay);
        // A time is given so that the test also shows that lowering the day leaves the clock
        // alone.
        const JalaliDate date(year, month, day, ClockTime{12, 0, 0});
        QCOMPARE(date.day(), expectedDay);
        QCOMPARE(date.time()->hour, 12);
        QCOMPARE(JalaliDate::daysInMonth(year, month) >= expectedDay, true);
    }

    void leapYears() {
        // The 33-year arithmetic's leap years around today, checked against the day before 1 Farvardin.
        const QList<int> leap = {1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416};
        // Leap years are mostly four years apart, but five between 1370 and 1375 and between 1403
        // and 1408, so a plain division by four would fail here.
        for (int year = 1370; year <= 1416; ++year) {
            QCOMPARE(JalaliDate::isLeapYear(year), leap.contains(year));
            // The length of a year is the distance between two new years: for 1403 that is March
            // 20, 2024 to March 21, 2025, or 366 days.
            const qint64 nextNewYear = JalaliDate(year + 1, 1, 1).julianDay();
            QCOMPARE(nextNewYear - JalaliDate(year, 1, 1).julianDay(),
                     qint64(leap.contains(year) ? 366 : 365));
        }
        // Over the whole range the leap rule agrees with the new-year arithmetic.
        for (int year = JalaliDate::minYear; year < JalaliDate::maxYear; ++year) {
            // The loop ends before maxYear because the new year after it could not be constructed.
            const qint64 length = JalaliDate(year + 1, 1, 1).julianDay() - JalaliDate(year, 1, 1).julianDay();
            if (length != (JalaliDate::isLeapYear(year) ? 366 : 365))
                QFAIL(qPrintable(QStringLiteral("year %1 has %2 days").arg(year).arg(length)));
        }
    }

    void invalidValuesThrow_data() {
        QTest::addColumn<InvalidDateCase>("c");
        // Each row has a single value out of range and the rest valid, so a throw can be put down
        // to that value.
        QTest::newRow("day 0") << InvalidDateCase{
            .year = 1403, .month = 1, .day = 0, .hour = 0, .minute = 0, .second = 0};
        QTest::newRow("negative day")
            << InvalidDateCase{.year = 1403, .month = 1, .day = -3, .hour = 0, .minute = 0, .second = 0};
        QTest::newRow("month 0") << InvalidDateCase{
            .year = 1403, .month = 0, .day = 1, .hour = 0, .minute = 0, .second = 0};
        QTest::newRow("month 13") << InvalidDateCase{
            .year = 1403, .month = 13, .day = 1, .hour = 0, .minute = 0, .second = 0};
        QTest::newRow("hour 24") << InvalidDateCase{
            .year = 1403, .month = 1, .day = 1, .hour = 24, .minute = 0, .second = 0};
        QTest::newRow("minute 60") << InvalidDateCase{
            .year = 1403, .month = 1, .day = 1, .hour = 10, .minute = 60, .second = 0};
        QTest::newRow("second -1") << InvalidDateCase{
            .year = 1403, .month = 1, .day = 1, .hour = 10, .minute = 0, .second = -1};
        QTest::newRow("year after the range")
            << InvalidDateCase{.year = 3178, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0};
        QTest::newRow("year before the range")
            << InvalidDateCase{.year = -62, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0};
    }
    void invalidValuesThrow() {
        QFETCH(InvalidDateCase, c);
        // The ClockTime is built inside the checked expression, so a bad hour, minute or second
        // may be refused at any point up to the end of the constructor.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 JalaliDate(c.year, c.month, c.day, ClockTime{c.hour, c.minute, c.second}));
    }
    void invalidGregorianAndJulianDaysThrow() {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, GregorianDate(2024, 2, 0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, GregorianDate(2024, 13, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, GregorianDate(2024, 1, 1, ClockTime{0, 0, 60}));
        // The Gregorian type follows the same rule as the Jalali one: a day past the month's end
        // is lowered, to 28 or 29 in February, while day 0 and month 13 throw.
        QCOMPARE(GregorianDate(2023, 2, 29).day(), 28);
        QCOMPARE(GregorianDate(2024, 2, 30).day(), 29);
        const qint64 first = JalaliDate(JalaliDate::minYear, 1, 1).julianDay();
        // Day 30 is lowered to 29 if maxYear is a common year, so this is the last day of the
        // range in either case.
        const qint64 last = JalaliDate(JalaliDate::maxYear, 12, 30).julianDay();
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, JalaliDate::fromJulianDay(first - 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, JalaliDate::fromJulianDay(last + 1));
        // Ten million days is more than 27,000 years, far beyond the range, and the sum has to be
        // refused just like a bad constructor argument.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, JalaliDate(1403, 1, 1).addDays(10'000'000));
    }

    // Every day from 1300/01/01 to 1500/12/29: consecutive Julian days, the Gregorian side agreeing with
    // QDate, and both conversions inverse to each other.
    void roundTripEveryDay() {
        // Counted up by one per day and not taken from the dates, so a skipped or repeated day
        // shows up at once.
        qint64 expectedJdn = JalaliDate(1300, 1, 1).julianDay();
        for (int year = 1300; year <= 1500; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const int length = JalaliDate::daysInMonth(year, month);
                for (int day = 1; day <= length; ++day) {
                    const JalaliDate date(year, month, day);
                    const qint64 jdn = date.julianDay();
                    const GregorianDate g = date.toGregorian();
                    const QDate q = QDate::fromJulianDay(jdn);
                    const JalaliDate back = g.toJalali();
                    // QDate numbers Monday 1 to Sunday 7, while weekday() starts with Saturday as
                    // 0. The formula maps Saturday (6 + 1) % 7 = 0, Wednesday to 4 and Friday to
                    // 6. One condition covers the checks, and the message with the date is built
                    // only on a mismatch, over some 73,000 days.
                    if (jdn != expectedJdn || g.year() != q.year() || g.month() != q.month() ||
                        g.day() != q.day() || g.julianDay() != jdn || back.year() != year ||
                        back.month() != month || back.day() != day ||
                        date.weekday() != (q.dayOfWeek() + 1) % 7)
                        QFAIL(qPrintable(QStringLiteral("mismatch at %1/%2/%3 (Gregorian %4)")
                                             .arg(year)
                                             .arg(month)
                                             .arg(day)
                                             .arg(q.toString(Qt::ISODate))));
                    ++expectedJdn;
                }
            }
        }
        // After the loop the counter stands one past the last day of 1500, which has to be the
        // first day of 1501.
        QCOMPARE(describe(JalaliDate::fromJulianDay(expectedJdn)), QStringLiteral("1501/01/01"));
    }

    // The whole computable range: Julian day -> date -> Julian day is the identity.
    void wholeRangeIsContiguous() {
        const qint64 first = JalaliDate(JalaliDate::minYear, 1, 1).julianDay();
        // Esfand 29 exists in common and leap years alike, so this bound is valid whatever kind of
        // year maxYear is.
        const qint64 last = JalaliDate(JalaliDate::maxYear, 12, 1).julianDay() + 28;
        // Starting at 0 makes day 1 the only accepted first day.
        int previousDay = 0;
        for (qint64 jdn = first; jdn <= last; ++jdn) {
            const JalaliDate date = JalaliDate::fromJulianDay(jdn);
            // A day number must be one more than the last or start again at 1. Together with the
            // identity of the Julian day this rules out jumps inside a month.
            if (date.julianDay() != jdn || (date.day() != 1 && date.day() != previousDay + 1))
                QFAIL(qPrintable(QStringLiteral("Julian day %1 gives %2").arg(jdn).arg(describe(date))));
            previousDay = date.day();
        }
    }

    void weekday() {
        QCOMPARE(JalaliDate(1403, 1, 1).weekday(), 4); // a Wednesday (0 = Saturday)
        // Three days after the Wednesday the number wraps from 6, Friday, to 0.
        QCOMPARE(JalaliDate(1403, 1, 4).weekday(), 0);
    }

    void ordering_data() {
        QTest::addColumn<OrderingCase>("c");
        const qint64 d = JalaliDate(1403, 1, 1).julianDay();
        QTest::newRow("same day, no times")
            << OrderingCase{.jdnA = d, .secondsA = -1, .jdnB = d, .secondsB = -1, .expected = 0};
        QTest::newRow("missing time equals midnight")
            << OrderingCase{.jdnA = d, .secondsA = -1, .jdnB = d, .secondsB = 0, .expected = 0};
        QTest::newRow("midnight before one second past")
            << OrderingCase{.jdnA = d, .secondsA = -1, .jdnB = d, .secondsB = 1, .expected = -1};
        // 86399 seconds is 23:59:59. The day decides first, and the time matters only between
        // equal days.
        QTest::newRow("end of day before next day")
            << OrderingCase{.jdnA = d, .secondsA = 86399, .jdnB = d + 1, .secondsB = -1, .expected = -1};
        QTest::newRow("later day after earlier with time")
            << OrderingCase{.jdnA = d + 1, .secondsA = -1, .jdnB = d, .secondsB = 86399, .expected = 1};
    }
    void ordering() {
        QFETCH(OrderingCase, c);
        const auto time = [](int s) {
            // The first branch is a typed empty optional because std::nullopt and a ClockTime have
            // no common type for the conditional.
            return s < 0 ? std::optional<ClockTime>() : ClockTime{s / 3600, s / 60 % 60, s % 60};
        };
        const JalaliDate a = JalaliDate::fromJulianDay(c.jdnA, time(c.secondsA));
        const JalaliDate jb = JalaliDate::fromJulianDay(c.jdnB, time(c.secondsB));
        // The same right-hand value is built in both calendars, so each row also tests comparisons
        // between them.
        const GregorianDate gb = GregorianDate::fromJulianDay(c.jdnB, time(c.secondsB));
        // A std::strong_ordering does not convert to int, so it is mapped to -1, 0 or 1 to match
        // the table.
        const auto sign = [](std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); };
        QCOMPARE(sign(a <=> jb), c.expected);
        QCOMPARE(sign(a <=> gb), c.expected);
        // Swapping the operands has to flip the sign.
        QCOMPARE(sign(gb <=> a), -c.expected);
        QCOMPARE(sign(a.toGregorian() <=> gb), c.expected);
        // Equality follows the ordering, so a date without a time equals the same day at midnight
        // although their descriptions differ.
        QCOMPARE(a == gb, c.expected == 0);
        QCOMPARE(a < jb, c.expected < 0);
    }

    void copies_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("withTime") << "withTime"
                                  << "1403/12/30 23:59:59";
        QTest::newRow("withoutTime") << "withoutTime"
                                     << "1403/12/30";
        QTest::newRow("withYear clamps Esfand 30") << "withYear"
                                                   << "1404/12/29 10:20:30";
        QTest::newRow("withMonth clamps") << "withMonth"
                                          << "1403/07/30 10:20:30";
        QTest::newRow("withDay") << "withDay"
                                 << "1403/12/05 10:20:30";
        QTest::newRow("add 12 months into a common year") << "add12"
                                                          << "1404/12/29 10:20:30";
        // Month 12 + 1 carries into month 1 of the next year, and day 30 fits there because
        // Farvardin has 31 days.
        QTest::newRow("add 1 month across the year end") << "add1"
                                                         << "1404/01/30 10:20:30";
        // The day stays 30 although Shahrivar has 31: the last day of one month does not become
        // the last day of another.
        QTest::newRow("back 6 months") << "back6"
                                       << "1403/06/30 10:20:30";
        // Going back 12 months gives Esfand 1402 and one more gives Bahman, the eleventh month,
        // where 30 fits.
        QTest::newRow("back 13 months") << "back13"
                                        << "1402/11/30 10:20:30";
        QTest::newRow("add days across the year end") << "addDays"
                                                      << "1404/01/02 10:20:30";
    }
    void copies() {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        // The leap day is the starting point because moves to a shorter month then show the
        // clamping. The time is there to show which operations keep it.
        const JalaliDate d(1403, 12, 30, ClockTime{10, 20, 30});
        // If an operation name matches no branch, r stays the empty date and the comparison fails.
        JalaliDate r;
        if (operation == "withTime")
            r = d.withTime({23, 59, 59});
        else if (operation == "withoutTime")
            r = d.withoutTime();
        else if (operation == "withYear")
            r = d.withYear(1404);
        else if (operation == "withMonth")
            r = d.withMonth(7);
        else if (operation == "withDay")
            r = d.withDay(5);
        else if (operation == "add12")
            r = d.addMonths(12);
        else if (operation == "add1")
            r = d.addMonths(1);
        else if (operation == "back6")
            r = d.addMonths(-6);
        else if (operation == "back13")
            r = d.addMonths(-13);
        else if (operation == "addDays")
            r = d.addDays(2);
        QCOMPARE(describe(r), expected);
    }
    void addMonthsKeepsTheDayWhenItFits() {
        // Only a day that does not fit is changed: 31 becomes 30 in Mehr. The cases after it keep
        // 15 and 29, also across a year boundary in either direction.
        QCOMPARE(describe(JalaliDate(1403, 6, 31).addMonths(1)), QStringLiteral("1403/07/30"));
        QCOMPARE(describe(JalaliDate(1403, 1, 15).addMonths(-1)), QStringLiteral("1402/12/15"));
        QCOMPARE(describe(JalaliDate(1403, 1, 15).addMonths(0)), QStringLiteral("1403/01/15"));
        QCOMPARE(describe(JalaliDate(1402, 12, 29).addMonths(24)), QStringLiteral("1404/12/29"));
    }

    // Local date-time <-> Jalali, checked through QDateTime so it holds in every zone.
    void localConversion() {
        const QDateTime instant(QDate(2024, 3, 20), QTime(21, 0, 0), Qt::UTC);
        const QDateTime local = instant.toLocalTime();
        // The instant is passed in UTC on purpose: the function has to convert it to local time
        // itself.
        const JalaliDate j = jalaliFromLocal(instant);
        QCOMPARE(j.julianDay(), local.date().toJulianDay());
        QCOMPARE(j.time()->secondsOfDay(), local.time().msecsSinceStartOfDay() / 1000);
        QCOMPARE(localFromJalali(j), local);
        // The fixed text is checked only at +03:30, where 21:00 UTC is 00:30 the next day; the
        // checks above hold in other zones too.
        if (local.offsetFromUtc() == 12600)
            QCOMPARE(describe(j), QStringLiteral("1403/01/02 00:30:00"));
        // A missing time counts as midnight.
        QCOMPARE(localFromJalali(JalaliDate(1403, 1, 1)),
                 QDateTime(QDate(2024, 3, 20), QTime(0, 0), Qt::LocalTime));
        // Milliseconds are dropped.
        QCOMPARE(jalaliFromLocal(QDateTime(QDate(2024, 3, 20), QTime(10, 0, 5, 999), Qt::LocalTime))
                     .time()
                     ->second,
                 5);
    }

    // A change of the zone is followed at once: the program keeps the zone it read, not the first one.
    void followsAZoneChange_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("local");
        QTest::newRow("Tehran") << QByteArray("Asia/Tehran") << QStringLiteral("1403/01/02 00:30:00");
        QTest::newRow("UTC") << QByteArray("UTC") << QStringLiteral("1403/01/01 21:00:00");
        // New York is at -04:00 on this date, so 21:00 UTC is 17:00. Its winter offset of -05:00
        // would give 16:00.
        QTest::newRow("New York, summer time")
            << QByteArray("America/New_York") << QStringLiteral("1403/01/01 17:00:00");
        // Coming back to the first zone shows that the results in between left nothing behind.
        QTest::newRow("Tehran again") << QByteArray("Asia/Tehran") << QStringLiteral("1403/01/02 00:30:00");
    }
    void followsAZoneChange() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, local);
        const QByteArray before = qgetenv("TZ");
        // qgetenv() gives an empty value both for an unset variable and for one set to nothing, so
        // this flag is needed to restore the right state.
        const bool had = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        const JalaliDate j = jalaliFromLocal(QDateTime(QDate(2024, 3, 20), QTime(21, 0, 0), Qt::UTC));
        // TZ is restored before the comparison, because a failing QCOMPARE returns from the
        // function and would leave the changed zone to the tests that follow.
        if (had)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        QCOMPARE(describe(j), local);
    }

    void nowAndTodayFollowTheClock() {
        const QDateTime instant(QDate(2024, 3, 20), QTime(20, 45, 10), Qt::UTC);
        // The clock is not handed to jalaliNow(), so it has to be set up before the first call
        // that reads the time.
        test::TestClock clock(instant);
        const QDateTime local = instant.toLocalTime();
        const JalaliDate now = jalaliNow();
        // The day must be the local one: at +03:30 the instant 20:45:10 UTC is already 00:15:10 on
        // the next day.
        QCOMPARE(now.julianDay(), local.date().toJulianDay());
        QCOMPARE(now.time()->secondsOfDay(), local.time().msecsSinceStartOfDay() / 1000);
        // Today is a day without a time, so in comparisons it stands for its midnight, whereas
        // jalaliNow() carries the seconds.
        QVERIFY(!jalaliToday().time().has_value());
        QCOMPARE(jalaliToday().julianDay(), now.julianDay());
    }
};

PELVORA_GUILESS_TEST(TestJalaliDate)
#include "tst_jalali_date.moc"

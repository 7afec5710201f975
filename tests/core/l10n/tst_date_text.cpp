/*
 * Checks how dates become text and text becomes dates: API strings, Jalali field text, month names
 * and month ranges, plus the range and comparison helpers that work on the parsed values. Most
 * tests come in pairs, where a slot ending in _data fills a table and the slot of the same name
 * runs once per row. Parsed dates are turned into text with describe() before comparing, so a
 * missing time and a time of midnight stay distinct. Expected values that depend on the time zone
 * are computed through QDateTime, while fixed values for +03:30 are compared only when the machine
 * has that offset. Where a table mixes good and bad input, the words "format" and "range" in the
 * expected column select the exception.
 */
#include <QTest>

#include "core/l10n/date_text.h"
#include "support/harness/jalali_describe.h"

#include <stdexcept>

using namespace pelvora;
using pelvora::test::describe;

namespace {

// The Jalali text of an instant in the machine's zone, computed through QDateTime.
QString describeLocal(const QDateTime& instant) {
    // Date and time are both read from the converted value, because the conversion can move an
    // evening in UTC to the next local day.
    const QDateTime local = instant.toLocalTime();
    const QTime t = local.time();
    return describe(
        JalaliDate::fromJulianDay(local.date().toJulianDay(), ClockTime{t.hour(), t.minute(), t.second()}));
}

// The offset is asked for at the given instant, since one zone can have different offsets on
// different dates. 12600 seconds is 3 * 3600 + 30 * 60, or +03:30.
bool tehranOffsetAt(const QDateTime& instant) {
    return instant.toLocalTime().offsetFromUtc() == 12600;
}

// Year 0 marks an absent end here, although JalaliDate itself accepts year 0, so a table row
// cannot express a month of that year. The month is ignored in that case, which lets rows pass 0
// for it.
std::optional<JalaliDate> optionalMonth(int year, int month) {
    return year == 0 ? std::nullopt : std::optional<JalaliDate>(JalaliDate(year, month, 1));
}

// A Gregorian date, its time of day in seconds, and its JSON text.
struct GregorianJsonCase {
    int year;
    int month;
    int day;
    int seconds; // -1: no time
    QString expected;
};

// A range of Jalali months and its text.
struct MonthRangeCase {
    int fromYear; // 0: absent
    int fromMonth;
    int toYear;
    int toMonth;
    QString expected;
};

} // namespace

// The macro has to be used at global scope, so it follows the closed anonymous namespace. It lets
// QTest carry the structs as column values.
Q_DECLARE_METATYPE(GregorianJsonCase)
Q_DECLARE_METATYPE(MonthRangeCase)

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void parseApiDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // 21:00 UTC is late enough that zones from +03:00 eastwards are already on the next day.
        const QDateTime nine(QDate(2024, 3, 20), QTime(21, 0), Qt::UTC);
        // The last three rows are different spellings of this one instant: 12:00 at +03:30 and
        // 03:30 at -05:00 are both 08:30 UTC.
        const QDateTime morning(QDate(2024, 3, 20), QTime(8, 30), Qt::UTC);
        // Without a time there is no instant to convert, so the calendar day must come out the
        // same in each zone.
        QTest::newRow("plain date, any zone") << "2024-03-20"
                                              << "1403/01/01";
        QTest::newRow("plain date on a leap day") << "2025-03-20"
                                                  << "1403/12/30";
        // A year of three digits is accepted, and the result falls in Jalali year 0, which is a
        // valid year and not an error.
        QTest::newRow("short year as written") << "621-03-21"
                                               << "0/01/01";
        QTest::newRow("instant in UTC") << "2024-03-20T21:00:00Z" << describeLocal(nine);
        // With neither Z nor an offset the text is already wall time, so 21:00 stays 21:00
        // whatever the machine's zone is.
        QTest::newRow("local time stays") << "2024-03-20T21:00:00"
                                          << "1403/01/01 21:00:00";
        // The expected value has whole seconds, so the 250 milliseconds must be cut off.
        QTest::newRow("fraction dropped") << "2024-03-20T08:30:00.250Z" << describeLocal(morning);
        QTest::newRow("numeric offset") << "2024-03-20T12:00:00+03:30" << describeLocal(morning);
        QTest::newRow("negative offset") << "2024-03-20T03:30:00-05:00" << describeLocal(morning);
    }
    void parseApiDate() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The qualifier is needed: inside the class the plain name finds the test slot, which
        // hides the function under test.
        QCOMPARE(describe(pelvora::parseApiDate(text)), expected);
    }
    void parseApiDateAtTehranOffset() {
        const QDateTime nine(QDate(2024, 3, 20), QTime(21, 0), Qt::UTC);
        // QSKIP leaves the test function, so the fixed texts below are compared only at the offset
        // they were worked out for.
        if (!tehranOffsetAt(nine))
            QSKIP("the machine's zone is not at +03:30");
        // 21:00 UTC plus 3:30 is 00:30 on the next day, so the Jalali day moves from 1 to 2. The
        // same digits without Z, compared next, must stay on day 1.
        QCOMPARE(describe(pelvora::parseApiDate("2024-03-20T21:00:00Z")),
                 QStringLiteral("1403/01/02 00:30:00"));
        QCOMPARE(describe(pelvora::parseApiDate("2024-03-20T21:00:00")),
                 QStringLiteral("1403/01/01 21:00:00"));
    }
    // Each of these rows expects DateFormatError, including those with well-formed digits but
    // impossible values. This differs from parseJalaliDateText(), where month 13 is a
    // std::out_of_range.
    void parseApiDateRefusesOtherTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("slashes") << "2024/03/20";
        QTest::newRow("slashes with time") << "2024/03/20T10:00:00Z";
        // An impossible day is refused here, not clamped to the 29th as the GregorianDate
        // constructor would do with the same numbers.
        QTest::newRow("February 30") << "2024-02-30";
        // A valid date at the start is not enough: the whole text has to match.
        QTest::newRow("trailing text") << "2024-03-20x";
        QTest::newRow("month 13") << "2024-13-01";
        QTest::newRow("bad time") << "2024-03-20T25:00:00Z";
    }
    void parseApiDateRefusesOtherTexts() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(DateFormatError, pelvora::parseApiDate(text));
    }

    void gregorianToJson_data() {
        QTest::addColumn<GregorianJsonCase>("c");
        // Reads the date and time as the machine's wall time and writes the matching UTC instant,
        // so the expected text fits the zone the test runs in. T and Z are quoted in the pattern
        // to be copied as plain letters.
        const auto instant = [](QDate d, QTime t) {
            return QDateTime(d, t, Qt::LocalTime).toUTC().toString("yyyy-MM-dd'T'HH:mm:ss'Z'");
        };
        QTest::newRow("plain date padded")
            << GregorianJsonCase{.year = 2024, .month = 3, .day = 5, .seconds = -1, .expected = "2024-03-05"};
        // Month and day are padded to two digits but the year is written as it is, which is also
        // the form that parseApiDate() accepts for year 621.
        QTest::newRow("year not padded")
            << GregorianJsonCase{.year = 621, .month = 3, .day = 21, .seconds = -1, .expected = "621-03-21"};
        QTest::newRow("noon as UTC instant")
            << GregorianJsonCase{.year = 2024,
                                 .month = 3,
                                 .day = 20,
                                 .seconds = 12 * 3600,
                                 .expected = instant(QDate(2024, 3, 20), QTime(12, 0))};
        // At an offset of -05:00 this is 04:59:59 on 2025-01-01 in UTC, so day, month and year all
        // change; at +03:30 it is still 2024-12-31.
        QTest::newRow("late evening may change the UTC day")
            << GregorianJsonCase{.year = 2024,
                                 .month = 12,
                                 .day = 31,
                                 .seconds = 23 * 3600 + 59 * 60 + 59,
                                 .expected = instant(QDate(2024, 12, 31), QTime(23, 59, 59))};
        // 65 seconds is 00:01:05. East of UTC the instant falls on the previous day: at +03:30 it
        // is 2023-12-31T20:31:05Z.
        QTest::newRow("early morning")
            << GregorianJsonCase{.year = 2024,
                                 .month = 1,
                                 .day = 1,
                                 .seconds = 65,
                                 .expected = instant(QDate(2024, 1, 1), QTime(0, 1, 5))};
    }
    void gregorianToJson() {
        QFETCH(GregorianJsonCase, c);
        // A negative count gives no time at all, while 0 would give midnight. Otherwise the
        // seconds are split up: 86399 gives 86399 / 3600 = 23, 86399 / 60 % 60 = 59 and 86399 % 60
        // = 59.
        const std::optional<ClockTime> time =
            c.seconds < 0
                ? std::nullopt
                : std::optional<ClockTime>(ClockTime{c.seconds / 3600, c.seconds / 60 % 60, c.seconds % 60});
        const GregorianDate date(c.year, c.month, c.day, time);
        QCOMPARE(pelvora::gregorianToJson(date), c.expected);
        // The same text must result after a detour through the Jalali calendar, so toJalali() has
        // to keep the time, or its absence, along with the day.
        QCOMPARE(jalaliToJson(date.toJalali()), c.expected);
    }
    void jalaliToJsonAtTehranOffset() {
        // This stands before the skip because a date without a time is written without any zone
        // conversion and holds everywhere.
        QCOMPARE(jalaliToJson(JalaliDate(1403, 1, 1)), QStringLiteral("2024-03-20"));
        if (!tehranOffsetAt(QDateTime(QDate(2024, 3, 20), QTime(8, 30), Qt::UTC)))
            QSKIP("the machine's zone is not at +03:30");
        // Noon at +03:30 is 12:00 - 3:30 = 08:30 UTC.
        QCOMPARE(jalaliToJson(JalaliDate(1403, 1, 1, ClockTime{12, 0, 0})),
                 QStringLiteral("2024-03-20T08:30:00Z"));
    }
    // Wall times that some zones skip (New York 2024-03-10 02:30, Tehran 2022-03-22 00:00) move forward.
    void daylightSavingGap_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("New York spring") << QDate(2024, 3, 10) << QTime(2, 30);
        QTest::newRow("Tehran spring, at midnight") << QDate(2022, 3, 22) << QTime(0, 0);
    }
    void daylightSavingGap() {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const QDateTime local = localDateTime(date, time);
        QVERIFY(local.isValid());
        // The move forward has to stay on the requested day, even for the gap that begins at
        // midnight.
        QCOMPARE(local.date(), date);
        // The two bounds allow both outcomes: a zone without this gap returns the time unchanged,
        // and a zone with it moves the time on by an hour at most. For 02:30 the accepted span is
        // 02:30 to 03:30. Neither row is late enough for addSecs() to wrap past midnight.
        QVERIFY(local.time() >= time);
        QVERIFY(local.time() <= time.addSecs(3600));
        const GregorianDate g(date.year(), date.month(), date.day(),
                              ClockTime{time.hour(), time.minute(), 0});
        // The JSON writer must resolve the skipped time to the same instant as localDateTime(), or
        // a date shown on screen and the one sent would differ.
        QCOMPARE(pelvora::gregorianToJson(g), local.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss'Z'"));
        // The Jalali way to a local time has to cope with the gap too.
        QVERIFY(localFromJalali(g.toJalali()).isValid());
    }
    // Writing converts local time to UTC and reading converts it back, so the zone cancels out and
    // no skip is needed. The first date has no time and must return without one; the second is the
    // leap day of 1403.
    void wireRoundTrip() {
        for (const JalaliDate& d : {JalaliDate(1403, 1, 1), JalaliDate(1403, 12, 30, ClockTime{12, 0, 0}),
                                    JalaliDate(1402, 7, 15, ClockTime{23, 59, 59})})
            QCOMPARE(describe(pelvora::parseApiDate(jalaliToJson(d))), describe(d));
    }

    void jalaliDateText_data() {
        QTest::addColumn<int>("seconds"); // -1: no time
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("expected");
        // Asking for the time does not invent one: a date without a time gives the same text as
        // withTime set to false.
        QTest::newRow("date only") << -1 << true << "1402/05/09";
        // The time is 14:07:09, but the text stops at the minutes, so the 9 seconds are not shown.
        QTest::newRow("time first") << 14 * 3600 + 7 * 60 + 9 << true << "14:07 1402/05/09";
        QTest::newRow("time left out") << 14 * 3600 << false << "1402/05/09";
        // Seconds 0 is a time that is present, so midnight is written out, unlike the -1 of the
        // first row.
        QTest::newRow("midnight shown") << 0 << true << "00:00 1402/05/09";
    }
    void jalaliDateText() {
        QFETCH(int, seconds);
        QFETCH(bool, withTime);
        QFETCH(QString, expected);
        const std::optional<ClockTime> time =
            seconds < 0
                ? std::nullopt
                : std::optional<ClockTime>(ClockTime{seconds / 3600, seconds / 60 % 60, seconds % 60});
        QCOMPARE(pelvora::jalaliDateText(JalaliDate(1402, 5, 9, time), withTime), expected);
    }

    // The rows fix three rules. Equal months or a single end give one month; the year is written
    // once, at the end, when both ends share it; and the joining word depends on the distance in
    // months, "و" for neighbours and "تا" from two months up.
    void monthRangeText_data() {
        QTest::addColumn<MonthRangeCase>("c");
        QTest::newRow("both absent") << MonthRangeCase{
            .fromYear = 0, .fromMonth = 0, .toYear = 0, .toMonth = 0, .expected = ""};
        QTest::newRow("only to") << MonthRangeCase{.fromYear = 0,
                                                   .fromMonth = 0,
                                                   .toYear = 1403,
                                                   .toMonth = 2,
                                                   .expected = QStringLiteral("اردیبهشت 1403")};
        QTest::newRow("only from") << MonthRangeCase{.fromYear = 1402,
                                                     .fromMonth = 7,
                                                     .toYear = 0,
                                                     .toMonth = 0,
                                                     .expected = QStringLiteral("مهر 1402")};
        // The distance is counted across the year end: Esfand 1402 and Farvardin 1403 are
        // neighbours although their month numbers are 12 and 1.
        QTest::newRow("across the year end, one apart")
            << MonthRangeCase{.fromYear = 1402,
                              .fromMonth = 12,
                              .toYear = 1403,
                              .toMonth = 1,
                              .expected = QStringLiteral("اسفند 1402 و فروردین 1403")};
        // Bahman to Farvardin is two months, 12 * 1403 + 1 less 12 * 1402 + 11, so this row needs
        // "تا". Looking at the month numbers alone would give 1 - 11 = -10.
        QTest::newRow("across years, far apart")
            << MonthRangeCase{.fromYear = 1402,
                              .fromMonth = 11,
                              .toYear = 1403,
                              .toMonth = 1,
                              .expected = QStringLiteral("بهمن 1402 تا فروردین 1403")};
        QTest::newRow("same year, two apart")
            << MonthRangeCase{.fromYear = 1403,
                              .fromMonth = 1,
                              .toYear = 1403,
                              .toMonth = 3,
                              .expected = QStringLiteral("فروردین تا خرداد 1403")};
        QTest::newRow("same year, one apart")
            << MonthRangeCase{.fromYear = 1403,
                              .fromMonth = 1,
                              .toYear = 1403,
                              .toMonth = 2,
                              .expected = QStringLiteral("فروردین و اردیبهشت 1403")};
        QTest::newRow("same month") << MonthRangeCase{.fromYear = 1403,
                                                      .fromMonth = 5,
                                                      .toYear = 1403,
                                                      .toMonth = 5,
                                                      .expected = QStringLiteral("مرداد 1403")};
        // Reversed ends are neither swapped nor refused. The distance is 2 - 5 = -3, and the text
        // takes "و" as neighbours do.
        QTest::newRow("from after to, same year")
            << MonthRangeCase{.fromYear = 1403,
                              .fromMonth = 5,
                              .toYear = 1403,
                              .toMonth = 2,
                              .expected = QStringLiteral("مرداد و اردیبهشت 1403")};
        QTest::newRow("from after to, other year")
            << MonthRangeCase{.fromYear = 1404,
                              .fromMonth = 1,
                              .toYear = 1403,
                              .toMonth = 12,
                              .expected = QStringLiteral("فروردین 1404 و اسفند 1403")};
    }
    void monthRangeText() {
        QFETCH(MonthRangeCase, c);
        QCOMPARE(pelvora::monthRangeText(optionalMonth(c.fromYear, c.fromMonth),
                                         optionalMonth(c.toYear, c.toMonth)),
                 c.expected);
    }

    void jalaliLongText_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("withWeekday");
        QTest::addColumn<QString>("expected");
        // The seven days from 1403/01/01, a Wednesday, run through each weekday once. Two blanks
        // separate the weekday from the day number, and the day is not padded.
        QTest::newRow("Wednesday") << 1 << true << QStringLiteral("چهارشنبه  1 فروردین 1403");
        // The zero-width non-joiner is written as an escape because it cannot be seen in the
        // source; without it the comparison would fail.
        QTest::newRow("Thursday, with ZWNJ") << 2 << true << QStringLiteral("پنج\u200Cشنبه  2 فروردین 1403");
        QTest::newRow("Friday") << 3 << true << QStringLiteral("جمعه  3 فروردین 1403");
        QTest::newRow("Saturday") << 4 << true << QStringLiteral("شنبه  4 فروردین 1403");
        QTest::newRow("Sunday, with ZWNJ") << 5 << true << QStringLiteral("یک\u200Cشنبه  5 فروردین 1403");
        QTest::newRow("Monday") << 6 << true << QStringLiteral("دوشنبه  6 فروردین 1403");
        QTest::newRow("Tuesday, with ZWNJ") << 7 << true << QStringLiteral("سه\u200Cشنبه  7 فروردین 1403");
        QTest::newRow("without weekday") << 1 << false << QStringLiteral("1 فروردین 1403");
    }
    void jalaliLongText() {
        QFETCH(int, day);
        QFETCH(bool, withWeekday);
        QFETCH(QString, expected);
        QCOMPARE(pelvora::jalaliLongText(JalaliDate(1403, 1, day), withWeekday), expected);
    }
    void monthAndWeekdayNames() {
        QCOMPARE(jalaliMonthNames().size(), 12);
        QCOMPARE(jalaliMonthNames().first(), QStringLiteral("فروردین"));
        QCOMPARE(jalaliMonthNames().last(), QStringLiteral("اسفند"));
        QCOMPARE(jalaliWeekdayNames().size(), 7);
        // Counts the names that hold a zero-width non-joiner: Sunday, Tuesday and Thursday, the
        // same three as in the long texts above.
        QCOMPARE(jalaliWeekdayNames().join(QString()).count(QChar(0x200C)), 3);
        // The day, 20, has no part in the text.
        QCOMPARE(monthText(JalaliDate(1402, 7, 20)), QStringLiteral("مهر 1402"));
    }

    void parseJalaliDateText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "format" or "range" for a failure
        QTest::newRow("date") << "1403/01/05"
                              << "1403/01/05";
        QTest::newRow("date and time") << "1403/01/05 14:07:09"
                                       << "1403/01/05 14:07:09";
        // Only the digits count; the characters between them may be anything, as the dashes show.
        QTest::newRow("separators not checked") << "1403-01-05"
                                                << "1403/01/05";
        // 1404 is a common year, so Esfand has 29 days and the 30 is lowered. Day 00, further
        // down, is not raised to 1 but refused.
        QTest::newRow("day beyond the month clamps") << "1404/12/30"
                                                     << "1404/12/29";
        // The two characters where the month belongs are "1/", which is no number, so this is a
        // format failure although the text is also too short.
        QTest::newRow("unpadded month") << "1403/1/5"
                                        << "format";
        QTest::newRow("letters") << "abcd/01/05"
                                 << "format";
        QTest::newRow("Persian digits") << QStringLiteral("۱۴۰۳/۰۱/۰۵") << "format";
        QTest::newRow("bad second") << "1403/01/05 14:07:0x"
                                    << "format";
        // Text that ends too early counts as a range failure, and so does empty text; a format
        // failure needs characters that are not digits where digits belong.
        QTest::newRow("too short") << "1403/01"
                                   << "range";
        QTest::newRow("empty") << ""
                               << "range";
        // Seconds are required once there is a time, so a clock text in the hours and minutes form
        // of jalaliDateText() is not accepted here.
        QTest::newRow("time cut short") << "1403/01/05 14:07"
                                        << "range";
        QTest::newRow("month 13") << "1403/13/01"
                                  << "range";
        QTest::newRow("day 00") << "1403/01/00"
                                << "range";
        QTest::newRow("hour 24") << "1403/01/05 24:00:00"
                                 << "range";
    }
    void parseJalaliDateText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The marker decides which exception type has to be thrown. Other texts are the
        // description of a successful parse.
        if (expected == "format")
            QVERIFY_THROWS_EXCEPTION(DateFormatError, pelvora::parseJalaliDateText(text));
        else if (expected == "range")
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, pelvora::parseJalaliDateText(text));
        else
            QCOMPARE(describe(pelvora::parseJalaliDateText(text)), expected);
    }

    void parseMonthText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Mehr on day 1") << QStringLiteral("مهر 1402") << 1 << "1402/07/01";
        // The requested day is lowered to the length of the month, so 31 means the last day: 30 in
        // Mehr, and 30 or 29 in Esfand depending on the leap year.
        QTest::newRow("Mehr on day 31 is its last day") << QStringLiteral("مهر 1402") << 31 << "1402/07/30";
        QTest::newRow("Esfand of a leap year") << QStringLiteral("اسفند 1403") << 31 << "1403/12/30";
        QTest::newRow("Esfand of a common year") << QStringLiteral("اسفند 1404") << 31 << "1404/12/29";
        QTest::newRow("round trip of monthText") << monthText(JalaliDate(1399, 2, 1)) << 1 << "1399/02/01";
        QTest::newRow("no year") << QStringLiteral("مهر") << 1 << "format";
        QTest::newRow("year not a number") << QStringLiteral("مهر abc") << 1 << "format";
        // The second blank is not skipped, so the year cannot be read.
        QTest::newRow("two blanks") << QStringLiteral("مهر  1402") << 1 << "format";
        // A name that is not in the list is a range failure, while a missing or unreadable year is
        // a format failure. Day 0 is a range failure as well, since clamping works only downwards.
        QTest::newRow("unknown name") << QStringLiteral("Mehr 1402") << 1 << "range";
        QTest::newRow("day 0") << QStringLiteral("مهر 1402") << 0 << "range";
    }
    void parseMonthText() {
        QFETCH(QString, text);
        QFETCH(int, day);
        QFETCH(QString, expected);
        if (expected == "format")
            QVERIFY_THROWS_EXCEPTION(DateFormatError, pelvora::parseMonthText(text, day));
        else if (expected == "range")
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, pelvora::parseMonthText(text, day));
        else
            QCOMPARE(describe(pelvora::parseMonthText(text, day)), expected);
    }

    void fieldReaders() {
        // Empty text means "no value" for the two readers ending in OrNull, whereas
        // fieldJalaliDate() below throws for it.
        QVERIFY(!fieldJalaliDateOrNull(QString()).has_value());
        QVERIFY(!fieldMonthOrNull(QString(), 31).has_value());
        QCOMPARE(describe(*fieldJalaliDateOrNull("1403/01/05 10:00:00")),
                 QStringLiteral("1403/01/05 10:00:00"));
        QCOMPARE(describe(*fieldMonthOrNull(QStringLiteral("اسفند 1404"), 31)), QStringLiteral("1404/12/29"));
        // Without a day argument the first of the month is used.
        QCOMPARE(describe(*fieldMonthOrNull(QStringLiteral("اسفند 1404"))), QStringLiteral("1404/12/01"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, fieldJalaliDate(QString()));
        // A blank is not empty: the readers do not trim.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, fieldJalaliDateOrNull(" "));
    }

    void comparisons() {
        const JalaliDate day(1403, 1, 31);
        const JalaliDate noon = day.withTime({12, 0, 0});
        const GregorianDate sameDayGregorian = day.toGregorian();
        // A date without a time counts as its midnight, so it comes before noon of the same day.
        QVERIFY(isBeforeDate(day, noon));
        QVERIFY(isAfterDate(noon, sameDayGregorian));
        // The same day in the two calendars is equal, so neither strict comparison holds and both
        // inclusive ones do.
        QVERIFY(!isBeforeDate(day, sameDayGregorian));
        QVERIFY(isOnOrBeforeDate(day, sameDayGregorian));
        QVERIFY(isOnOrAfterDate(sameDayGregorian, day));
        QVERIFY(!isOnOrAfterDate(day, noon));
        QVERIFY(isOnOrBeforeDate(sameDayGregorian, noon));
        QVERIFY(pelvora::isDateInRange(std::nullopt, day, day));
        // The start at noon excludes the same day without a time, as that stands for 00:00.
        QVERIFY(!pelvora::isDateInRange(noon, std::nullopt, day));
    }

    void isDateInRange_data() {
        QTest::addColumn<QString>("from"); // "" absent
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("inside");
        QTest::newRow("on the start") << "1403/01/01"
                                      << ""
                                      << "1403/01/01" << true;
        QTest::newRow("before the start") << "1403/01/01"
                                          << ""
                                          << "1402/12/29" << false;
        QTest::newRow("no ends") << ""
                                 << ""
                                 << "0001/01/01" << true;
        // An end without a time is midnight at the start of that day, so noon on it is already
        // outside. To include the full last day the end needs 23:59:59, as in the next row.
        QTest::newRow("noon after an end without time") << ""
                                                        << "1403/01/31"
                                                        << "1403/01/31 12:00:00" << false;
        QTest::newRow("noon before the end of the day") << ""
                                                        << "1403/01/31 23:59:59"
                                                        << "1403/01/31 12:00:00" << true;
        QTest::newRow("start time counts") << "1403/01/01 12:00:00"
                                           << ""
                                           << "1403/01/01 11:59:59" << false;
        QTest::newRow("both ends included") << "1403/01/01"
                                            << "1403/01/31"
                                            << "1403/01/31" << true;
        QTest::newRow("after the end") << "1403/01/01"
                                       << "1403/01/31"
                                       << "1403/02/01" << false;
    }
    void isDateInRange() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, date);
        QFETCH(bool, inside);
        const JalaliDate d = pelvora::parseJalaliDateText(date);
        // The absent ends of the table are empty texts, which this reader turns into no value, and
        // a missing end sets no limit on its side.
        const std::optional<JalaliDate> f = fieldJalaliDateOrNull(from);
        const std::optional<JalaliDate> t = fieldJalaliDateOrNull(to);
        QCOMPARE(pelvora::isDateInRange(f, t, d), inside);
        // The same with the date in the other calendar.
        QCOMPARE(pelvora::isDateInRange(f, t, d.toGregorian()), inside);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it.
PELVORA_GUILESS_TEST(TestDateText)
#include "tst_date_text.moc"

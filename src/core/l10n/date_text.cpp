/*
 * Turns JalaliDate and GregorianDate values into texts and reads such texts back, in two families:
 * the server's ISO form and the Jalali texts for display and typing. The server side crosses
 * between the calendars by Julian day; only a value with a time of day also passes through the
 * machine's zone, while a plain date keeps its calendar day. Month texts and their reader share
 * one list of names, whose order gives the month number. The typed-text readers take ASCII digits
 * only and leave range checks and day clamping to the JalaliDate constructor.
 */
#include "core/l10n/date_text.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <iterator>

namespace pelvora {

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The ASCII digits at [pos, pos + len) as a number.
int readDigits(const QString& text, qsizetype pos, qsizetype len) {
    // Checked before the loop indexes the text; a short text is std::out_of_range, a bad character
    // below is a DateFormatError.
    if (text.size() < pos + len)
        throw std::out_of_range("date text too short: " + text.toStdString());
    int value = 0;
    for (qsizetype i = pos; i < pos + len; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            throw DateFormatError("not a number in date text: " + text.toStdString());
        value = value * 10 + (ch - u'0');
    }
    return value;
}

int readYear(const QString& piece, const QString& text) {
    // At most six digits keep readDigits within int; 999999 passes here and is refused by
    // JalaliDate, whose last year is 3177.
    if (piece.isEmpty() || piece.size() > 6)
        throw DateFormatError("no year in month text: " + text.toStdString());
    return readDigits(piece, 0, piece.size());
}

} // namespace

const QStringList& jalaliMonthNames() {
    static const QStringList names = {
        QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
        QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
        QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
        QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند"),
    };
    return names;
}

const QStringList& jalaliWeekdayNames() {
    // Three of them hold U+200C between their two words.
    static const QStringList names = {
        QStringLiteral("شنبه"),         QStringLiteral("یک\u200Cشنبه"), QStringLiteral("دوشنبه"),
        QStringLiteral("سه\u200Cشنبه"), QStringLiteral("چهارشنبه"),     QStringLiteral("پنج\u200Cشنبه"),
        QStringLiteral("جمعه"),
    };
    return names;
}

JalaliDate parseApiDate(const QString& text) {
    // Qt's ISO reader is lenient about the date's separators; the wire form is year-month-day.
    static const QRegularExpression plainDate(QStringLiteral("^(\\d{1,4})-(\\d{2})-(\\d{2})\\z"));
    static const QRegularExpression instantStart(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]"));
    const bool hasTime = text.contains(QLatin1Char('T')) || text.contains(QLatin1Char(':'));
    if (!hasTime) {
        // A plain date is a calendar day: no zone conversion.
        const QRegularExpressionMatch m = plainDate.match(text);
        // "2024-02-30" matches the pattern but gives an invalid QDate, so the one check below
        // refuses both kinds of failure.
        const QDate d = m.hasMatch()
                            ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                            : QDate();
        if (!d.isValid() || d.year() < 1)
            throw DateFormatError("not an ISO 8601 date: " + text.toStdString());
        return JalaliDate::fromJulianDay(d.toJulianDay());
    }
    QDateTime t;
    // A text that does not match leaves t invalid and is refused by the check after this block.
    if (instantStart.match(text).hasMatch()) {
        t = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!t.isValid())
            t = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!t.isValid())
        throw DateFormatError("not an ISO 8601 date: " + text.toStdString());
    return jalaliFromLocal(t); // an instant goes to local time; a local time stays
}

QString gregorianToJson(const GregorianDate& date) {
    if (!date.time())
        return QStringLiteral("%1-%2-%3")
            .arg(date.year())
            .arg(twoDigits(date.month()), twoDigits(date.day()));
    const ClockTime& c = *date.time();
    // The UTC day can differ from the local one, so every part below is read from utc, not from
    // date: at +03:30, 2024-03-21 01:00 becomes 2024-03-20T21:30:00Z.
    const QDateTime utc =
        localDateTime(QDate::fromJulianDay(date.julianDay()), QTime(c.hour, c.minute, c.second)).toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(d.year())
        .arg(twoDigits(d.month()), twoDigits(d.day()), twoDigits(t.hour()), twoDigits(t.minute()),
             twoDigits(t.second()));
}

QString jalaliToJson(const JalaliDate& date) {
    return gregorianToJson(date.toGregorian());
}

QString jalaliDateText(const JalaliDate& date, bool withTime) {
    QString text =
        QStringLiteral("%1/%2/%3").arg(date.year()).arg(twoDigits(date.month()), twoDigits(date.day()));
    // The time goes in front, so only the form without it can be read back by parseJalaliDateText,
    // which expects the year first.
    if (withTime && date.time())
        text.prepend(twoDigits(date.time()->hour) + QLatin1Char(':') + twoDigits(date.time()->minute) +
                     QLatin1Char(' '));
    return text;
}

namespace {

// "name year" at the end of text, the year in ASCII digits, without a text of its own for either.
void appendMonthText(QString& text, const JalaliDate& month) {
    // The longest int, "-2147483648", takes 11 characters, so to_chars cannot run out of room and
    // its error code is not checked.
    char year[12];
    const auto written = std::to_chars(std::begin(year), std::end(year), month.year());
    text += jalaliMonthNames().at(month.month() - 1);
    text += QLatin1Char(' ');
    // to_chars writes no terminating null; the length must come from the returned pointer.
    text += QLatin1String(year, written.ptr - year);
}

} // namespace

QString monthText(const JalaliDate& month) {
    QString text;
    text.reserve(16);
    appendMonthText(text, month);
    return text;
}

QString monthRangeText(const std::optional<JalaliDate>& from, const std::optional<JalaliDate>& to) {
    if (!from && !to)
        return QString();
    if (!from || !to)
        return monthText(from ? *from : *to);
    // Built in one text: an export asks this of every row.
    QString text;
    // Enough for the longest case: twice an eight-letter name, a blank and a four-digit year (13
    // each), plus four for the joining word and its blanks, 30 in all.
    text.reserve(32);
    const auto joined = [&text](bool close) {
        text += QLatin1Char(' ');
        text += close ? QStringLiteral("و") : QStringLiteral("تا");
        text += QLatin1Char(' ');
    };
    if (from->year() != to->year()) {
        // Neighbouring months are joined by "و" (and), wider spans by "تا" (to): month 12 of 1402
        // to month 1 of 1403 gives 12 + 1 - 12 = 1, month 1 to month 1 gives 12.
        const int span = (to->year() - from->year()) * 12 + to->month() - from->month();
        appendMonthText(text, *from);
        joined(span <= 1);
    } else if (from->month() != to->month()) {
        text += jalaliMonthNames().at(from->month() - 1);
        joined(to->month() - from->month() <= 1);
    }
    // Within one year the year is written only here; when the month is the same too, neither
    // branch has run and the text is that single month.
    appendMonthText(text, *to);
    return text;
}

QString jalaliLongText(const JalaliDate& date, bool withWeekday) {
    QString text = QString::number(date.day()) + QLatin1Char(' ') + jalaliMonthNames().at(date.month() - 1) +
                   QLatin1Char(' ') + QString::number(date.year());
    // Same formula as JalaliDate::weekday(): 1403/01/01 is Julian day 2460390, and 2460392 % 7 =
    // 4, the fifth name, Wednesday.
    if (withWeekday)
        text.prepend(jalaliWeekdayNames().at(int((date.julianDay() + 2) % 7)) + QStringLiteral("  "));
    return text;
}

JalaliDate parseJalaliDateText(const QString& text) {
    // The parts are read at fixed positions, so month and day need their leading zero. A day past
    // the month's end is clamped: 1402/12/30 becomes 1402/12/29.
    const int year = readDigits(text, 0, 4);
    const int month = readDigits(text, 5, 2);
    const int day = readDigits(text, 8, 2);
    if (text.indexOf(QLatin1Char(':'), 10) < 0)
        return JalaliDate(year, month, day);
    // Once a colon is present, all three parts are required: "1402/05/09 14:07" has 16 characters,
    // the seconds need 19, and std::out_of_range is thrown.
    const ClockTime time{readDigits(text, 11, 2), readDigits(text, 14, 2), readDigits(text, 17, 2)};
    return JalaliDate(year, month, day, time);
}

JalaliDate parseMonthText(const QString& text, int day) {
    const QStringList pieces = text.split(QLatin1Char(' '));
    if (pieces.size() < 2)
        throw DateFormatError("no year in month text: " + text.toStdString());
    // Two blanks in a row make this piece empty, which readYear refuses. The year is read first,
    // so a bad year is reported before an unknown name.
    const int year = readYear(pieces[1], text);
    const int month = int(jalaliMonthNames().indexOf(pieces[0])) + 1;
    return JalaliDate(year, month, day);
}

JalaliDate fieldJalaliDate(const QString& text) {
    return parseJalaliDateText(text);
}

// Only an empty text means no date; a lone blank goes to the parser and throws.
std::optional<JalaliDate> fieldJalaliDateOrNull(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return parseJalaliDateText(text);
}

// Passing day 31 yields the month's last day through the clamping, for example 30 in month 7.
std::optional<JalaliDate> fieldMonthOrNull(const QString& text, int day) {
    if (text.isEmpty())
        return std::nullopt;
    return parseMonthText(text, day);
}

} // namespace pelvora

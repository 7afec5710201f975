#pragma once

#include "core/l10n/jalali_date.h"

#include "core/l10n/date_text.h"

#include <QString>

#include <optional>

namespace pelvora::test {

// A Jalali date as yyyy/mm/dd, with " hh:mm:ss" when it carries a time, for comparisons in tests.
inline QString describe(const JalaliDate& d) {
    QString text = QStringLiteral("%1/%2/%3")
                       .arg(d.year())
                       .arg(d.month(), 2, 10, QLatin1Char('0'))
                       .arg(d.day(), 2, 10, QLatin1Char('0'));
    if (d.time())
        text += QStringLiteral(" %1:%2:%3")
                    .arg(d.time()->hour, 2, 10, QLatin1Char('0'))
                    .arg(d.time()->minute, 2, 10, QLatin1Char('0'))
                    .arg(d.time()->second, 2, 10, QLatin1Char('0'));
    return text;
}

// A date without a time.
inline JalaliDate day(int year, int month, int dayOfMonth) {
    return JalaliDate(year, month, dayOfMonth);
}

// A date as the lists show it, or "none".
inline QString text(const std::optional<JalaliDate>& date) {
    return date ? jalaliDateText(*date, false) : QStringLiteral("none");
}

} // namespace pelvora::test

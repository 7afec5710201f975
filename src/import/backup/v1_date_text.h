#pragma once

#include <QString>
#include <QtGlobal>

namespace pelvora {

// A first-generation date (milliseconds since 1970-01-01 00:00 UTC) as the import writes it: 14 hours are
// added, then the UTC day of the result as year-MM-DD (the year in plain decimal, '-' before a negative
// one), with "T08:30:00Z" appended when withTime. Throws std::out_of_range when the shifted instant lies
// outside ±8,640,000,000,000,000 ms.
QString v1DateText(qint64 milliseconds, bool withTime = false);

// The Gregorian date of the last day of the Jalali month holding the day that v1DateText gives, in the same
// form. Throws std::out_of_range outside the years the Jalali arithmetic covers.
QString v1MonthEndText(qint64 milliseconds);

} // namespace pelvora

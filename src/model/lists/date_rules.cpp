/*
 * Derives saved dates and search ranges by replacing the time or the day of a given Jalali date.
 * Both range functions prepare each end on its own, then pass the pair to rangeOrNone, which
 * decides whether there is a range at all.
 */
#include "model/lists/date_rules.h"

namespace pelvora {

namespace {

constexpr ClockTime noon{12, 0, 0};
constexpr ClockTime startOfDay{0, 0, 0};
constexpr ClockTime endOfDay{23, 59, 59};

std::optional<DateRange> rangeOrNone(std::optional<JalaliDate> from, std::optional<JalaliDate> to) {
    if (!from && !to)
        return std::nullopt;
    return DateRange{std::move(from), std::move(to)};
}

} // namespace

JalaliDate chosenDateToSave(const JalaliDate& day) {
    return day.withTime(noon);
}

std::optional<DateRange> daySearchRange(const std::optional<JalaliDate>& first,
                                        const std::optional<JalaliDate>& last) {
    return rangeOrNone(first ? std::optional(first->withTime(startOfDay)) : std::nullopt,
                       last ? std::optional(last->withTime(endOfDay)) : std::nullopt);
}

std::optional<DateRange> monthSearchRange(const std::optional<JalaliDate>& firstMonth,
                                          const std::optional<JalaliDate>& lastMonth) {
    std::optional<JalaliDate> from;
    // The day given is irrelevant: 1403/05/17 becomes 1403/05/01.
    if (firstMonth)
        from = firstMonth->withoutTime().withDay(1);
    std::optional<JalaliDate> to;
    // The length depends on the year as well as the month: month 12 ends on day 30 in the leap
    // year 1403, but on day 29 in 1402.
    if (lastMonth)
        to = lastMonth->withoutTime().withDay(JalaliDate::daysInMonth(lastMonth->year(), lastMonth->month()));
    return rangeOrNone(std::move(from), std::move(to));
}

} // namespace pelvora

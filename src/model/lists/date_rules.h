#pragma once

#include "core/l10n/jalali_date.h"
#include "model/lists/list_range.h"

#include <optional>

namespace pelvora {

// The date rules of the forms and filters, in one place.
//   A date chosen in a form is saved at 12:00:00 of its day, so that no time zone moves it to another day.
//   A search range over instants runs from 00:00:00 of its first day to 23:59:59 of its last; either end
//   may be open, and a range with neither end is none.
//   A range of months runs from day 1 of the first month to the last day of the last month, without time.
JalaliDate chosenDateToSave(const JalaliDate& day);
std::optional<DateRange> daySearchRange(const std::optional<JalaliDate>& first,
                                        const std::optional<JalaliDate>& last);
std::optional<DateRange> monthSearchRange(const std::optional<JalaliDate>& firstMonth,
                                          const std::optional<JalaliDate>& lastMonth);

} // namespace pelvora

#pragma once

#include "core/l10n/jalali_date.h"

#include <QtGlobal>

#include <limits>
#include <optional>

namespace pelvora {

// A filter range [from, to]; an absent end does not limit.
template <class T> struct ListRange {
    std::optional<T> from;
    std::optional<T> to;
    friend bool operator==(const ListRange&, const ListRange&) = default;
};

using MoneyRange = ListRange<qint64>;
using DateRange = ListRange<JalaliDate>;

// True when the value is not below from (when present) and not above to (when present).
inline bool isInMoneyRange(const MoneyRange& range, qint64 value) {
    return (!range.from || value >= *range.from) && (!range.to || value <= *range.to);
}

// isInMoneyRange of the value's magnitude (a withdrawal or an expense is matched by its size). The magnitude
// of the smallest qint64 is above every bound: it passes any `from` and fails any `to`.
inline bool isMagnitudeInMoneyRange(const MoneyRange& range, qint64 value) {
    if (value == std::numeric_limits<qint64>::min())
        return !range.to;
    return isInMoneyRange(range, value < 0 ? -value : value);
}

} // namespace pelvora

#pragma once

#include "core/l10n/jalali_date.h"
#include "core/l10n/signed_amount.h"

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
    const quint64 magnitude = magnitudeOf(value);
    return (!range.from || *range.from < 0 || magnitude >= quint64(*range.from)) &&
           (!range.to || (*range.to >= 0 && magnitude <= quint64(*range.to)));
}

} // namespace pelvora

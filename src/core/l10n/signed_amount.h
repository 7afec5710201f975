#pragma once

#include <QtGlobal>

#include <limits>
#include <optional>

namespace pelvora {

// The one reading of a value's size and sign, and the arithmetic on values that come from outside (amounts,
// balances, totals). Every qint64 is accepted, the smallest (−2^63, whose negation does not exist) included,
// and nothing here overflows.

// The size without the sign: 2^63 for the smallest value.
constexpr quint64 magnitudeOf(qint64 value) {
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// -1, 0 or 1.
constexpr int signOf(qint64 value) {
    return (value > 0) - (value < 0);
}

// The value negated; the smallest value, which has no negation, gives the largest.
constexpr qint64 negatedAmount(qint64 value) {
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -value;
}

// a + b and a − b held at the ends of the range instead of wrapping.
constexpr qint64 saturatedSum(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}
constexpr qint64 saturatedDifference(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_sub_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

// a × b, absent when it does not fit.
constexpr std::optional<qint64> checkedProduct(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return std::nullopt;
    return out;
}

} // namespace pelvora

/*
 * Collects the pieces of a filter description in one growing string. The typed methods turn their
 * range ends into text and meet in addRange, which passes a finished piece to add; text then cuts
 * the trailing separator.
 */
#include "model/lists/filter_summary.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"

namespace pelvora {

namespace {

const QString separator = QStringLiteral(" ـ ");

// Calls toText only for an end that exists, so an open end stays absent for addRange.
template <class T, class ToText> std::optional<QString> endText(const std::optional<T>& end, ToText toText) {
    return end ? std::optional<QString>(toText(*end)) : std::nullopt;
}

} // namespace

void FilterSummary::add(const QString& piece) {
    text_ += piece;
    text_ += separator;
}

void FilterSummary::addRange(const QString& label, const std::optional<QString>& from,
                             const std::optional<QString>& to) {
    // Without this check a label would stand in the summary with no value after it.
    if (!from && !to)
        return;
    QString piece = label;
    if (from)
        piece += QStringLiteral(" از ") + *from;
    if (to)
        piece += QStringLiteral(" تا ") + *to;
    add(piece);
}

void FilterSummary::addDates(const QString& label, const DateRange& range) {
    const auto toText = [](const JalaliDate& d) { return jalaliDateText(d, false); };
    addRange(label, endText(range.from, toText), endText(range.to, toText));
}

void FilterSummary::addMonths(const QString& label, const DateRange& range) {
    const auto toText = [](const JalaliDate& d) { return monthText(d); };
    addRange(label, endText(range.from, toText), endText(range.to, toText));
}

void FilterSummary::addMoney(const QString& label, const MoneyRange& range, Currency currency) {
    const auto toText = [currency](qint64 rials) { return formatMoney(currency, rials); };
    addRange(label, endText(range.from, toText), endText(range.to, toText));
}

std::optional<QString> FilterSummary::text() const {
    if (text_.isEmpty())
        return std::nullopt;
    // Pieces "A" and "B" are held as "A ـ B ـ ", 8 characters; dropping the separator's 3 leaves
    // "A ـ B". The stored string is unchanged, so more pieces can follow.
    return text_.left(text_.size() - separator.size());
}

} // namespace pelvora

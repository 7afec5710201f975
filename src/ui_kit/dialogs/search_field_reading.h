#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/format_error.h"
#include "core/l10n/jalali_date.h"
#include "model/lists/list_range.h"

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace pelvora {

// Reading the typed texts of a search dialog into a filter. An empty text is unset; a text that
// cannot be read throws SearchFieldUnreadable with the message the dialog shows instead of closing.
struct SearchFieldUnreadable {
    QString message;
};

template <class T, class Read>
std::optional<T> readSearchField(const QString& text, const QString& message, Read read) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return read(text);
    } catch (const std::exception&) {
        throw SearchFieldUnreadable{message};
    }
}

// A day ("yyyy/mm/dd") at the time of day: 00:00:00 for a range's start, 23:59:59 for its end.
std::optional<JalaliDate> searchDayAt(const QString& text, ClockTime time);
// An amount as formatted money.
std::optional<qint64> searchAmount(const QString& text);
// An id: digits only.
std::optional<qint64> searchId(const QString& text);

// A range is set when either end is; the other end stays open.
template <class T> std::optional<ListRange<T>> searchRange(std::optional<T> from, std::optional<T> to) {
    if (!from && !to)
        return std::nullopt;
    return ListRange<T>{std::move(from), std::move(to)};
}

// The texts of a range's ends as the dialog's fields show them (empty when open).
std::pair<QString, QString> searchDateTexts(const std::optional<DateRange>& range);
std::pair<QString, QString> searchAmountTexts(const std::optional<MoneyRange>& range, Currency currency);

// Runs a filter builder that reads fields: its filter, or the message of the first unreadable field.
template <class Filter, class Build> std::variant<Filter, QString> buildSearchFilter(Build build) {
    try {
        return build();
    } catch (const SearchFieldUnreadable& bad) {
        return bad.message;
    }
}

// Runs a filter builder that throws FormatError or std::out_of_range for a text it cannot read: what it
// gives, or `message` for such a text.
template <class Filter, class Build>
std::variant<Filter, QString> searchFilterOr(const QString& message, Build build) {
    try {
        return build();
    } catch (const FormatError&) {
        return message;
    } catch (const std::out_of_range&) {
        return message;
    }
}

} // namespace pelvora

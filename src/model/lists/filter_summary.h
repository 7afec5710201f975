#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/lists/list_range.h"

#include <QString>

#include <optional>

namespace pelvora {

// The one-line summary of a list filter: labelled pieces, each followed by " ـ ", the last one removed.
//   FilterSummary s;
//   s.add(u"شناسه " + QString::number(id));
//   s.addDates(u"تاریخ", range);
//   return s.text(); // nothing when no piece was added
class FilterSummary {
public:
    void add(const QString& piece);
    // The label, then " از " and the from end, then " تا " and the to end, each only when given; nothing when
    // both ends are absent.
    void addRange(const QString& label, const std::optional<QString>& from, const std::optional<QString>& to);
    // Dates as year/month/day with month and day on two digits.
    void addDates(const QString& label, const DateRange& range);
    // Months as the month's name and year.
    void addMonths(const QString& label, const DateRange& range);
    // Amounts through formatMoney in the currency.
    void addMoney(const QString& label, const MoneyRange& range, Currency currency);

    std::optional<QString> text() const;

private:
    QString text_;
};

} // namespace pelvora

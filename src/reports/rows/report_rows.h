#pragma once

#include "core/l10n/currency.h"
#include "model/common/report_row.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

// The rows of a report, whatever their kind: a shared, read-only view of a list's rows (the list itself is
// implicitly shared, so nothing is copied).
//
//   ReportRows rows = ReportRows::of(depositModel->items());
//   std::optional<ReportValue> v = rows.at(0).columnValue(columns::amount.toString());
//   ReportColumnValues amounts = rows.column(columns::amount.toString()); // the title looked up once
//   v = amounts(0);
//
// A row type with a static reportColumn(title), a plain function of a row or null for an unknown title,
// has its columns looked up once each; any other is asked columnValue(title) per cell.
using ReportColumnValues = std::function<std::optional<ReportValue>(int row)>;

class ReportRows {
public:
    ReportRows() = default;
    template <class T> static ReportRows of(QList<T> items) {
        auto held = std::make_shared<const QList<T>>(std::move(items));
        ReportRows rows;
        rows.size_ = int(held->size());
        rows.at_ = [held](int i) -> const ReportRow& { return (*held)[i]; };
        rows.column_ = [held](const QString& title) -> ReportColumnValues {
            if constexpr (requires { T::reportColumn(title); }) {
                if (const auto read = T::reportColumn(title))
                    return [held, read](int i) { return read((*held)[i]); };
                return [](int) { return std::optional<ReportValue>(); };
            } else {
                return [held, title](int i) { return (*held)[i].columnValue(title); };
            }
        };
        return rows;
    }
    int size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const ReportRow& at(int index) const { return at_(index); }
    // The values of the column of that title (none for every row of an empty ReportRows).
    ReportColumnValues column(const QString& title) const {
        if (!column_)
            return [](int) { return std::optional<ReportValue>(); };
        return column_(title);
    }

private:
    int size_ = 0;
    std::function<const ReportRow&(int)> at_;
    std::function<ReportColumnValues(const QString&)> column_;
};

// The text a report shows for a value: an amount through formatMoney, a date as year/month/day (preceded by
// the time of day when it carries one), a text unchanged, nothing as the empty text.
QString reportCellText(const std::optional<ReportValue>& value, Currency currency);

// Whether a report cell is a figure that is never cut: an amount, a date, or a text (`shown`) with a digit
// and at most one word of letters (an id, a count, a phone, card or account number, an IBAN, a month with
// its year). Names, addresses and descriptions are free text.
bool reportValueIsFigure(const std::optional<ReportValue>& value, const QString& shown);

} // namespace pelvora

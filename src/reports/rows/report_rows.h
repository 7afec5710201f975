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
class ReportRows {
public:
    ReportRows() = default;
    template <class T> static ReportRows of(QList<T> items) {
        auto held = std::make_shared<const QList<T>>(std::move(items));
        ReportRows rows;
        rows.size_ = int(held->size());
        rows.at_ = [held](int i) -> const ReportRow& { return (*held)[i]; };
        return rows;
    }
    int size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const ReportRow& at(int index) const { return at_(index); }

private:
    int size_ = 0;
    std::function<const ReportRow&(int)> at_;
};

// The text a report shows for a value: an amount through formatMoney, a date as year/month/day (preceded by
// the time of day when it carries one), a text unchanged, nothing as the empty text.
QString reportCellText(const std::optional<ReportValue>& value, Currency currency);

// Whether a report cell is a figure that is never cut: an amount, a date, or a text (`shown`) with a digit
// and at most one word of letters (an id, a count, a phone, card or account number, an IBAN, a month with
// its year). Names, addresses and descriptions are free text.
bool reportValueIsFigure(const std::optional<ReportValue>& value, const QString& shown);

} // namespace pelvora

#pragma once

#include "model/common/report_row.h"
#include "reports/rows/report_rows.h"

#include <QHash>
#include <QList>
#include <QString>

namespace pelvora::test {

// A report row holding its values by column title.
struct FixtureRow : ReportRow {
    QHash<QString, ReportValue> values;
    std::optional<ReportValue> columnValue(const QString& title) const override {
        const auto found = values.constFind(title);
        return found == values.constEnd() ? std::nullopt : std::optional<ReportValue>(*found);
    }
};

// n rows: "مبلغ" the amount of amountOf(i) (none when it gives nothing), "شناسه" the text of i + 1.
template <class AmountOf> ReportRows fixtureRows(int n, AmountOf amountOf) {
    QList<FixtureRow> rows;
    for (int i = 0; i < n; ++i) {
        FixtureRow row;
        if (const std::optional<qint64> amount = amountOf(i))
            row.values.insert(QStringLiteral("مبلغ"), ReportValue(*amount));
        row.values.insert(QStringLiteral("شناسه"), ReportValue(QString::number(i + 1)));
        rows.append(row);
    }
    return ReportRows::of(std::move(rows));
}

} // namespace pelvora::test

#pragma once

// The rows both list benchmarks load: a member with a number and an amount, drawn as three cells and one
// detail line.

#include "ui_kit/lists/paged_list_model.h"

#include <QString>

namespace pelvora::bench {

struct BenchRow {
    qint64 id = 0;
    QString name;
    qint64 amount = 0;
};
using BenchModel = PagedListModel<BenchRow, int>;
using BenchPage = ListPage<BenchRow, int>;

inline BenchRow benchItem(qint64 n) {
    return {n, QStringLiteral("عضو شماره %1").arg(n), n * 1000};
}

inline QCoro::Task<BenchPage> readyPage(BenchPage page) {
    co_return page;
}

inline ListRowContent benchRow(const BenchRow& row) {
    ListRowContent content;
    content.key = QString::number(row.id);
    content.cells = {row.name, QString::number(row.id), QString::number(row.amount)};
    content.details = {{QStringLiteral("شرح"), std::nullopt}};
    content.hasActions = true;
    return content;
}

} // namespace pelvora::bench

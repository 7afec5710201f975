#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "model/ledger/transfer.h"
#include "model/ledger/transfer_filter.h"
#include "model/lists/list_placement.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QString>

namespace pelvora {

// The transfer list's traits for the fund list base: rows ordered by date, ties by id; one total, the
// amount.
struct TransferListTraits {
    using Item = TransferListItem;
    using Cursor = TransferCursor;
    static DateOrderKey sortKey(const TransferListItem& row) { return dateOrderKey(row.date); }
    static qint64 rowId(const TransferListItem& row) { return row.id; }
    static QList<qint64> totals(const TransferListItem& row) { return {row.amount}; }
};

QList<TableHeaderColumn> transferTableColumns();

// The row: the amount in the grey of ordinary text (bold 16), the source and destination accounts, the
// date; the details id, tracking code (copied on a tap) and description.
ListRowContent transferRowContent(const TransferListItem& row, bool wide, Currency currency);
ListRowContent transferPlaceholderRow(bool wide);

// "حذف انتقال" and its question.
struct TransferDeleteTexts {
    QString title;
    QString message;
};
TransferDeleteTexts transferDeleteTexts();

// Whether the search button shows a filter in force: any field set.
bool isTransferFilterEmpty(const TransferFilter& filter);

} // namespace pelvora

#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "model/lists/list_placement.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_turn_filter.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QString>

// The pure half of the loan-turn list: its traits for the list base, the rows and the table's columns.
namespace pelvora {

// The list has no sort: its order is the queue (loan_turn_queue.h), which places its rows itself. The base
// still asks for a key and the row's totals (none: the statistics hold the count alone).
struct LoanTurnListTraits {
    using Item = LoanTurnListItem;
    using Cursor = LoanTurnCursor;
    static DateOrderKey sortKey(const LoanTurnListItem& row) { return dateOrderKey(row.date); }
    static qint64 rowId(const LoanTurnListItem& row) { return row.id; }
    static QList<qint64> totals(const LoanTurnListItem&) { return {}; }
};

QList<TableHeaderColumn> loanTurnTableColumns();

// The turn's date as the list shows it: a month turn as its month and year, a day turn as its day, month
// name and year.
QString turnDateCellText(const LoanTurn& turn);
// The status pill: orange, green, grey, or the primary colour with the status as it came.
RowPill turnPillOf(const QString& status);

// The row: applicant (bold grey, two lines), turn date, status pill; a withdrawn applicant's tint; the
// details ("توضیحات" only for a reader of loan turns).
ListRowContent loanTurnRowContent(const LoanTurnListItem& row, bool wide, Currency currency,
                                  AccessLevel turns);
// The loading row: the applicant line, the date label and a grey pending pill.
ListRowContent loanTurnPlaceholderRow(bool wide);

} // namespace pelvora

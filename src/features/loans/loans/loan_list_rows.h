#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "model/lists/list_placement.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>

// The loans list's rows: the traits for the fund list base, the painted row (card "L", table row "LT") with
// its details, the placeholder and the wide header.
namespace pelvora {

// The totals stand under the table's columns: the amounts under the amount, none under the borrower and the
// lending date, the balances under the last column. Placement uses the loans' own rules
// (loan_list_updates.h), whose deltas carry {amounts, balances}: loanColumnsDelta spreads them.
struct LoanListTraits {
    using Item = LoanListItem;
    using Cursor = LoanCursor;
    static DateOrderKey sortKey(const LoanListItem& row) { return dateOrderKey(row.lendingDate); }
    static qint64 rowId(const LoanListItem& row) { return row.id; }
    static QList<qint64> totals(const LoanListItem& row) { return {row.amount, 0, 0, row.balance}; }
};
StatisticsDelta loanColumnsDelta(const StatisticsDelta& delta);

struct LoanRowOptions {
    Currency currency = Currency::rial;
    AccessLevel access = AccessLevel::none;
};

// Amount (bold, the "اضطراری" pill), borrower (two lines), lending date, then the balance or, settled, the
// settlement date in green with a check; the deferred count as an orange badge. A withdrawn borrower's card
// is tinted. The account and the description only with read or readWrite.
ListRowContent loanRowContent(const LoanListItem& row, bool wide, const LoanRowOptions& options);
ListRowContent loanPlaceholderRow(bool wide);
QList<TableHeaderColumn> loanTableColumns();

} // namespace pelvora

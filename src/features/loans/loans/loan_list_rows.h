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

// Two totals: the amounts and the balances. Placement uses the loans' own rules (loan_list_updates.h).
struct LoanListTraits {
    using Item = LoanListItem;
    using Cursor = LoanCursor;
    static DateOrderKey sortKey(const LoanListItem& row) { return dateOrderKey(row.lendingDate); }
    static qint64 rowId(const LoanListItem& row) { return row.id; }
    static QList<qint64> totals(const LoanListItem& row) { return {row.amount, row.balance}; }
};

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

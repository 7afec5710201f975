#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"
#include "model/lists/list_placement.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QString>

namespace pelvora {

// The deposit list's traits for the fund list base: rows ordered by payment date, ties by id; one total,
// the signed amount.
struct DepositListTraits {
    using Item = DepositListItem;
    using Cursor = DepositCursor;
    static DateOrderKey sortKey(const DepositListItem& row) { return dateOrderKey(row.paymentDate); }
    static qint64 rowId(const DepositListItem& row) { return row.id; }
    static QList<qint64> totals(const DepositListItem& row) { return {row.amount}; }
};

// Which kinds the chips show: both when the two flags agree.
enum class DepositKinds { both, depositsOnly, withdrawalsOnly };
DepositKinds depositKinds(const DepositFilter& filter);

// The member and date headings that the chips choose.
struct DepositHeadings {
    QString member;
    QString date;
    friend bool operator==(const DepositHeadings&, const DepositHeadings&) = default;
};
DepositHeadings depositHeadings(DepositKinds kinds);
QList<TableHeaderColumn> depositTableColumns(DepositKinds kinds);

// A row of amount 1 or more is a deposit; any other (0 included) is a withdrawal.
inline bool isDepositRow(const DepositListItem& row) {
    return row.amount > 0;
}
// A row may be edited and deleted with readWrite when its member has not left the fund.
bool depositRowAllows(const DepositListItem& row);

struct DepositRowOptions {
    Currency currency = Currency::rial;
    AccessLevel access = AccessLevel::none;
};

// The row: amount (green or red, bold 16), member name (two lines), payment date with the months pill;
// the withdrawn member's tint; details by access.
ListRowContent depositRowContent(const DepositListItem& row, bool wide, const DepositRowOptions& options);
ListRowContent depositPlaceholderRow(bool wide, DepositKinds kinds);

// The delete dialog's title and message, by the row's sign.
struct DepositDeleteTexts {
    QString title;
    QString message;
};
DepositDeleteTexts depositDeleteTexts(const DepositListItem& row);

// Whether the search button shows a filter in force: any criterion but the chips.
bool isDepositFilterEmpty(const DepositFilter& filter);

} // namespace pelvora

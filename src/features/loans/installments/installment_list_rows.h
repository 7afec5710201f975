#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "model/lists/list_placement.h"
#include "model/loans/installment.h"
#include "model/loans/installment_filter.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QString>

namespace pelvora {

// The installments list's traits for the fund list base. The list never places a row itself (it reloads
// whenever a row could move), so the order key only serves the base; one total, the amount.
struct InstallmentListTraits {
    using Item = InstallmentListItem;
    using Cursor = InstallmentCursor;
    static DateOrderKey sortKey(const InstallmentListItem& row) {
        return dateOrderKey(row.dueDate.value_or(JalaliDate()));
    }
    static qint64 rowId(const InstallmentListItem& row) { return row.id; }
    static QList<qint64> totals(const InstallmentListItem& row) { return {row.amount}; }
};

QList<TableHeaderColumn> installmentTableColumns();

// "3 از 12": the installment's number of the loan's count.
QString installmentNumberText(const InstallmentListItem& row);

struct InstallmentRowOptions {
    Currency currency = Currency::rial;
    AccessLevel access = AccessLevel::none; // the loans section's level
};

// The row: amount (bold 16, grey), borrower (two lines), the due date coloured by its status (today from the
// installed Clock), the payment date in green; a withdrawn borrower's tint; "حساب" and "توضیحات" in the
// details only with read or readWrite.
ListRowContent installmentRowContent(const InstallmentListItem& row, bool wide,
                                     const InstallmentRowOptions& options);
ListRowContent installmentPlaceholderRow(bool wide);

// The row menu's entries, in order.
enum class InstallmentMenuEntry { recordPayment, removePayment, edit, details, remove };
QList<InstallmentMenuEntry> installmentRowMenu(const InstallmentListItem& row, AccessLevel loans);

} // namespace pelvora

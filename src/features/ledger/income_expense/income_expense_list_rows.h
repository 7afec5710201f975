#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "features/ledger/ledger_routes.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"
#include "model/lists/list_placement.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QString>

namespace pelvora {

// The income and expense list's traits for the fund list base: rows ordered by date, ties by id; one total,
// the signed amount.
struct IncomeExpenseListTraits {
    using Item = IncomeExpenseListItem;
    using Cursor = IncomeExpenseCursor;
    static DateOrderKey sortKey(const IncomeExpenseListItem& row) { return dateOrderKey(row.date); }
    static qint64 rowId(const IncomeExpenseListItem& row) { return row.id; }
    static QList<qint64> totals(const IncomeExpenseListItem& row) { return {row.amount}; }
};

// A loan-fee row carries the loan-fee type; its borrower is the member of its loan.
bool isLoanFeeRow(const IncomeExpenseListItem& row);
// A loan-fee row whose borrower has left the fund: tinted, shown but not changed.
bool isWithdrawnBorrowerFee(const IncomeExpenseListItem& row);

// The type chips, in order: loan fees, other income, expenses; each is selected while its word is in the
// type set. Toggling adds or removes the word (each word at most once).
struct IncomeExpenseTypeChip {
    QString title;
    QString word;
};
const QList<IncomeExpenseTypeChip>& incomeExpenseTypeChips();
IncomeExpenseFilter toggledIncomeExpenseType(const IncomeExpenseFilter& filter, const QString& word, bool on);
// The set is exactly the loan fees.
bool isLoanFeesOnly(const IncomeExpenseFilter& filter);

// The title column's heading by the type set: active without loan fees "عنوان", loan fees alone
// "وام‌گیرنده", otherwise "عنوان / وام‌گیرنده".
QString incomeExpenseTitleHeading(const IncomeExpenseFilter& filter);
QList<TableHeaderColumn> incomeExpenseTableColumns(const IncomeExpenseFilter& filter);

struct IncomeExpenseRowOptions {
    Currency currency = Currency::rial;
};

// The row: the signed amount (green above 0, red at 0 or less; bold 16), the title (a loan fee's borrower),
// the date; a withdrawn borrower's tint; the details account, membership number (loan fees), id, tracking
// code (copied on a tap) and description.
ListRowContent incomeExpenseRowContent(const IncomeExpenseListItem& row, bool wide,
                                       const IncomeExpenseRowOptions& options);
// The loading row: narrow labels of a loan fee while the set is the loan fees alone.
ListRowContent incomeExpensePlaceholderRow(bool wide, const IncomeExpenseFilter& filter);

// The entries of a row's menu, in order: the related loan (a loan-fee row with loans readable), the open
// entry ("ویرایش" when editable, else "جزییات"), "حذف" when editable. Editable: the section readWrite and no
// withdrawn borrower's fee. None without row actions.
enum class IncomeExpenseRowAction { relatedLoan, edit, details, remove };
QList<IncomeExpenseRowAction> incomeExpenseRowMenu(const IncomeExpenseListItem& row, AccessLevel section,
                                                   AccessLevel loans);
bool incomeExpenseRowEditable(const IncomeExpenseListItem& row, AccessLevel section);

// The form's mode for a row: an expense below 0, else a loan fee, else an income.
SaveIncomeExpenseScreenMode incomeExpenseFormModeOf(const IncomeExpenseListItem& row);

// The delete dialog by the row: a fee (it has a loan), an expense (0 or less) or an income; and the loan
// whose fee the delete removes (none: the entry itself is deleted).
struct IncomeExpenseDeleteTexts {
    QString title;
    QString message;
};
IncomeExpenseDeleteTexts incomeExpenseDeleteTexts(const IncomeExpenseListItem& row);
std::optional<qint64> incomeExpenseDeleteLoanId(const IncomeExpenseListItem& row);

// Whether the search button shows a filter in force: any criterion but the type set.
bool isIncomeExpenseFilterEmpty(const IncomeExpenseFilter& filter);

} // namespace pelvora

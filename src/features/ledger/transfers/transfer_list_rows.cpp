/*
 * Turns a transfer into what the list draws: the header columns, the cells and details of a row,
 * the placeholder row, and the texts of the delete question. The wide layout names its columns in
 * the header, so its cells are bare, while in the narrow layout the cells bring their own icons.
 * The columns and the cells are matched by position alone: amount, source, destination, date.
 */
#include "features/ledger/transfers/transfer_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

// Takes the cell by value and hands it back, so calls can be nested in a cell list; in the wide
// layout the cell passes through unchanged.
RowCell labelled(RowCell cell, bool wide, Icon icon, const QString& label) {
    if (!wide) {
        cell.icon = icon;
        cell.label = label;
    }
    return cell;
}

// An account's cell: its bank logo and title.
RowCell transferAccountCell(const FundAccountRef& account) {
    RowCell cell(account.title, greyBodyText());
    cell.bank = RowBankIcon{account.bankID};
    return cell;
}

} // namespace

// A change of order here needs the same change in transferRowContent.
QList<TableHeaderColumn> transferTableColumns() {
    return {{Icon::payments, kit_texts::amount},
            {Icon::accountBalance, ltx::fromAccount},
            {Icon::accountBalance, ltx::toAccount},
            {Icon::calendarToday, ltx::date}};
}

ListRowContent transferRowContent(const TransferListItem& row, bool wide, Currency currency) {
    ListRowContent content;
    // The key is the prefix and the id: transfer 42 becomes "TT42".
    content.key = QStringLiteral("TT%1").arg(row.id);
    theme::TextStyle amountStyle = greyBodyText();
    amountStyle.pixelSize = 16;
    amountStyle.weight = QFont::Bold;
    RowCell amount(formatMoney(currency, row.amount), amountStyle);
    if (!wide)
        amount.icon = Icon::payments;
    content.cells = {
        amount,
        labelled(transferAccountCell(row.fundAccountFrom), wide, Icon::accountBalance, ltx::fromAccountLabel),
        labelled(transferAccountCell(row.fundAccountTo), wide, Icon::accountBalance, ltx::toAccount),
        labelled(RowCell(jalaliDateText(row.date, false), greyBodyText()), wide, Icon::calendarToday,
                 ltx::feeDateLabel)};
    content.details << ListRowDetail{ltx::id, QString::number(row.id)};
    // Without a tracking code the line stays, with an empty text.
    ListRowDetail code{kit_texts::trackingCode, row.trackingCode.value_or(QString())};
    code.copyOnTap = true;
    content.details << code;
    content.details << ListRowDetail{kit_texts::description, row.description};
    content.hasActions = true;
    return content;
}

ListRowContent transferPlaceholderRow(bool wide) {
    ListRowContent content;
    // No id follows the prefix, so the key cannot equal that of a real row.
    content.key = QStringLiteral("TT");
    // The wide placeholder is a single blank cell; the narrow one below repeats the icons and
    // labels of a real row with empty texts.
    if (wide) {
        content.cells = {RowCell()};
        return content;
    }
    RowCell amount;
    amount.icon = Icon::payments;
    content.cells = {amount, labelled(RowCell(), false, Icon::accountBalance, ltx::fromAccountLabel),
                     labelled(RowCell(), false, Icon::accountBalance, ltx::toAccount),
                     labelled(RowCell(), false, Icon::calendarToday, ltx::feeDateLabel)};
    content.hasActions = true;
    return content;
}

TransferDeleteTexts transferDeleteTexts() {
    // clang-format off
    return {QStringLiteral("حذف انتقال"),
            QStringLiteral("حذف انتقال برگشت‌پذیر نخواهد بود؛ آیا برای حذف این انتقال اطمینان دارید؟")};
    // clang-format on
}

// An account list that is present but empty counts as unset: a filter holding only an empty source
// list is empty, one with a single source account is not.
bool isTransferFilterEmpty(const TransferFilter& f) {
    return !f.id && !(f.fundAccountsFrom && !f.fundAccountsFrom->isEmpty()) &&
           !(f.fundAccountsTo && !f.fundAccountsTo->isEmpty()) && !f.amount && !f.date && !f.trackingCode;
}

} // namespace pelvora

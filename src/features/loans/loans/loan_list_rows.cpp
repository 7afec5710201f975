/*
 * Turns a loan into the content of one list row, either a narrow card or a wide table row, and
 * supplies a matching placeholder and table header. The row has four cells in a fixed order:
 * amount, borrower, lending date, then balance or settlement date. The narrow placeholder, the
 * header and the spread of the totals rely on that same order, so a column that moves must move in
 * all of them. Nothing here keeps state; the currency and the access level come in with the
 * options.
 */
#include "features/loans/loans/loan_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "features/loans/loan_texts.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "model/loans/loan_words.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ltx = loan_texts;

// Both sides lose their zero-width non-joiners first, so a type spelled with or without one still
// matches.
bool isEmergency(const LoanListItem& row) {
    return withoutZwnj(row.type) == withoutZwnj(loanwords::emergency);
}

std::optional<QString> dateText(const std::optional<JalaliDate>& date) {
    return date ? std::optional(jalaliDateText(*date, false)) : std::nullopt;
}

} // namespace

// Spreads the two totals of LoanListTraits over the four columns: totals {100, 40} become {100, 0,
// 0, 40}, the amounts under the first column and the balances under the fourth. A missing total
// counts as 0.
StatisticsDelta loanColumnsDelta(const StatisticsDelta& delta) {
    return {delta.count, {delta.totals.value(0), 0, 0, delta.totals.value(1)}};
}

ListRowContent loanRowContent(const LoanListItem& row, bool wide, const LoanRowOptions& options) {
    // A zero balance alone makes a loan settled; this picks the labels below and the meaning of
    // the last cell.
    const bool settled = row.balance == 0;
    const bool sees = options.access != AccessLevel::none;
    ListRowContent content;
    // The prefix keeps card and table keys apart: loan 7 is "L7" as a card and "LT7" in the table.
    content.key = (wide ? QStringLiteral("LT%1") : QStringLiteral("L%1")).arg(row.id);

    theme::TextStyle amountStyle = theme::text::body;
    amountStyle.pixelSize = 16;
    amountStyle.weight = QFont::Bold;
    RowCell amount(formatMoney(options.currency, row.amount), amountStyle);
    // In the table the header column carries this icon, so the cell goes without it.
    if (!wide)
        amount.icon = Icon::payments;
    if (isEmergency(row))
        amount.pills << emergencyLoanPill(false);

    RowCell borrower(row.member.profile ? personFullName(*row.member.profile) : QString(), greyBodyText());
    borrower.maxLines = 2;
    labelNarrowCell(borrower, wide, Icon::person, settled ? ltx::borrowerSettledLine : ltx::borrowerLine);

    RowCell lending(jalaliDateText(row.lendingDate, false), greyBodyText());
    labelNarrowCell(lending, wide, Icon::calendarToday,
                    settled ? ltx::lendingDateSettledLine : ltx::lendingDate);

    RowCell last;
    // The last cell has two meanings. A settled loan without a payment date gets an empty text
    // here.
    if (settled) {
        theme::TextStyle green = theme::text::body;
        green.color = theme::colors::success;
        last = RowCell(dateText(row.lastInstallmentPaymentDate).value_or(QString()), green);
        labelNarrowCell(last, wide, Icon::check, ltx::settlementDate);
        // The wide column mixes balances and settlement dates under one heading, and the check
        // tells them apart.
        if (wide)
            last.text = QStringLiteral("✓ ") + last.text;
    } else {
        last = RowCell(formatMoney(options.currency, row.balance), greyBodyText());
        labelNarrowCell(last, wide, Icon::balance, ltx::balanceLine);
    }
    if (row.deferredInstallmentCount > 0)
        last.pills << RowPill{QString::number(row.deferredInstallmentCount), theme::colors::white,
                              theme::colors::warning, 13};
    // The order must match loanTableColumns, or the values stand under the wrong headings.
    content.cells = {amount, borrower, lending, last};
    if (row.member.withdrawalDate)
        content.tint = theme::colors::withdrawnMember;

    if (sees) {
        // The detail is added even when the loan has no account, then with no value and no icon.
        ListRowDetail account{ltx::account,
                              row.fundAccount ? std::optional(row.fundAccount->title) : std::nullopt};
        if (row.fundAccount)
            account.icon = Icon::accountBalance;
        content.details << account;
    }
    content.details << ListRowDetail{kit_texts::membershipNumber,
                                     QString::number(row.member.membershipNumber)};
    // A loan without a contribution shows a fee of 0 rather than dropping the line.
    content.details << ListRowDetail{
        ltx::fee, formatMoney(options.currency, row.contribution ? row.contribution->amount : 0)};
    content.details << ListRowDetail{ltx::paidInstallments, paidInstallmentsText(row)};
    // A lump sum loan has no next installment to show, and its last due date is labelled as the
    // due date of the loan itself.
    const bool lumpSum = isLumpSumLoan(row);
    if (!lumpSum && row.nextInstallmentAmount)
        content.details << ListRowDetail{ltx::nextAmount,
                                         formatMoney(options.currency, *row.nextInstallmentAmount)};
    if (!lumpSum && row.nextInstallmentDueDate)
        content.details << ListRowDetail{ltx::nextDueDate, dateText(row.nextInstallmentDueDate)};
    if (row.lastInstallmentDueDate)
        content.details << ListRowDetail{lumpSum ? ltx::loanDueDate : ltx::lastDueDate,
                                         dateText(row.lastInstallmentDueDate)};
    content.details << ListRowDetail{ltx::id, QString::number(row.id)};
    ListRowDetail code{kit_texts::trackingCode, row.trackingCode.value_or(QString())};
    code.copyOnTap = true;
    content.details << code;
    if (sees)
        content.details << ListRowDetail{kit_texts::description, row.description};
    content.hasActions = true;
    return content;
}

ListRowContent loanPlaceholderRow(bool wide) {
    ListRowContent content;
    content.key = wide ? QStringLiteral("LT") : QStringLiteral("L");
    // The table's placeholder is one empty cell, without row actions.
    if (wide) {
        content.cells = {RowCell()};
        return content;
    }
    RowCell amount;
    amount.icon = Icon::payments;
    RowCell borrower;
    labelNarrowCell(borrower, false, Icon::person, ltx::borrowerLine);
    RowCell lending;
    labelNarrowCell(lending, false, Icon::calendarToday, ltx::lendingDate);
    RowCell balance;
    // With no loan to look at, the placeholder takes the labels of an unsettled one.
    labelNarrowCell(balance, false, Icon::balance, ltx::balanceLine);
    content.cells = {amount, borrower, lending, balance};
    content.hasActions = true;
    return content;
}

QList<TableHeaderColumn> loanTableColumns() {
    return {{Icon::payments, ltx::loanAmount},
            {Icon::person, ltx::borrower},
            {Icon::calendarToday, ltx::lendingDate},
            {Icon::balance, ltx::balance + QStringLiteral(" / ✓ ") + ltx::settlementDate}};
}

} // namespace pelvora

/*
 * Turns an installment into the content of a list row: its cells, expandable details, tint and
 * menu. The same four cells serve two layouts. A wide table names its columns in a header and
 * colors the date texts, while a narrow card gives its lines an icon and colors their labels. How
 * a due date looks and whether a row is editable are decided by the list rules, and the code here
 * maps those answers to icons, colors and menu entries.
 */
#include "features/loans/installments/installment_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/loans/installments/installment_list_rules.h"
#include "features/loans/installments/installment_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace itx = installment_texts;

// Leaves a wide cell untouched, because the table header already carries the label and icon.
void narrowLine(RowCell& cell, bool wide, Icon icon, const QString& label, QRgb color) {
    if (wide)
        return;
    cell.icon = icon;
    cell.label = label;
    cell.labelColor = color;
}

Icon dueIcon(DueDateStatus status) {
    switch (status) {
    case DueDateStatus::notArrived:
        return Icon::event;
    case DueDateStatus::arrived:
        return Icon::hourglassTop;
    case DueDateStatus::done:
        return Icon::check;
    case DueDateStatus::passed:
        // Leaves the switch for the error icon below, which also covers a value outside the enum.
        // With no default case, compilers can warn when a new status isn't handled.
        break;
    }
    return Icon::error;
}

QRgb wideDueColor(DueDateTone tone) {
    switch (tone) {
    case DueDateTone::arrived:
        return theme::colors::brown;
    case DueDateTone::passed:
        return theme::colors::warning;
    case DueDateTone::plain:
        break;
    }
    return theme::colors::secondaryText;
}

QString installmentBorrowerName(const InstallmentListItem& row) {
    return row.loan->member.profile ? personFullName(*row.loan->member.profile) : QString();
}

} // namespace

// The order must match content.cells in installmentRowContent, since cells and headers pair up by
// position.
QList<TableHeaderColumn> installmentTableColumns() {
    return {{Icon::payments, kit_texts::amount},
            {Icon::person, itx::borrower},
            {Icon::event, itx::dueDate},
            {Icon::calendarToday, itx::paymentDate}};
}

// The third of twelve installments reads "3 از 12".
QString installmentNumberText(const InstallmentListItem& row) {
    return QStringLiteral("%1 از %2").arg(row.number).arg(row.loan->installmentCount);
}

ListRowContent installmentRowContent(const InstallmentListItem& row, bool wide,
                                     const InstallmentRowOptions& options) {
    ListRowContent content;
    content.key = QStringLiteral("IT%1").arg(row.id);

    theme::TextStyle amountStyle = greyBodyText();
    amountStyle.pixelSize = 16;
    amountStyle.weight = QFont::Bold;
    RowCell amount(formatMoney(options.currency, row.amount), amountStyle);
    // The narrow amount line gets an icon but no label, unlike the other three.
    if (!wide)
        amount.icon = Icon::payments;

    RowCell borrower(installmentBorrowerName(row), greyBodyText());
    borrower.maxLines = 2;
    narrowLine(borrower, wide, Icon::person, itx::borrowerLine, theme::colors::primary);

    RowCell due;
    // Without a look the cell stays empty but keeps its place. The row.dueDate dereference below
    // relies on installmentDueLook giving a look just for rows that have a due date.
    if (const std::optional<DueDateLook> look = installmentDueLook(row)) {
        theme::TextStyle style = greyBodyText();
        // The wide layout shows the status through the text color. The narrow one keeps the text
        // grey and uses the icon and label color instead.
        if (wide)
            style.color = wideDueColor(look->wideText);
        due = RowCell(jalaliDateText(*row.dueDate, false), style);
        narrowLine(due, wide, dueIcon(look->status), itx::dueDate,
                   look->narrowLabelPassed ? theme::colors::warning : theme::colors::primary);
    }

    // An unpaid installment keeps an empty cell here, so the row still has four.
    RowCell paid;
    if (row.paymentDate) {
        theme::TextStyle style = greyBodyText();
        if (wide)
            style.color = theme::colors::success;
        paid = RowCell(jalaliDateText(*row.paymentDate, false), style);
        narrowLine(paid, wide, Icon::calendarToday, itx::paymentDateLine, theme::colors::success);
    }
    content.cells = {amount, borrower, due, paid};
    // The tint marks a borrower who has a withdrawal date, whatever the state of the installment.
    if (row.loan->member.withdrawalDate)
        content.tint = theme::colors::withdrawnMember;

    // Without access to loans, the account and description are left out of the details, while the
    // ids, number and tracking code remain.
    const bool sees = options.access != AccessLevel::none;
    if (sees) {
        const std::optional<FundAccountRef>& account = row.loan->installmentsFundAccount;
        // A missing account still gets its line, with no value and no icon.
        ListRowDetail detail{itx::account, account ? std::optional(account->title) : std::nullopt};
        if (account)
            detail.icon = Icon::accountBalance;
        content.details << detail;
    }
    content.details << ListRowDetail{kit_texts::membershipNumber,
                                     QString::number(row.loan->member.membershipNumber)}
                    << ListRowDetail{itx::loanId, QString::number(row.loanID)}
                    << ListRowDetail{itx::installmentNumber, installmentNumberText(row)}
                    << ListRowDetail{itx::installmentId, QString::number(row.id)};
    ListRowDetail code{kit_texts::trackingCode, row.trackingCode.value_or(QString())};
    code.copyOnTap = true;
    content.details << code;
    if (sees)
        content.details << ListRowDetail{kit_texts::description, row.description};
    content.hasActions = true;
    return content;
}

// Stands in for a row that has no data, so its key has no id. The wide form is a single empty cell
// without actions; the narrow one repeats the icons and labels of a real row, with the due line in
// its neutral look.
ListRowContent installmentPlaceholderRow(bool wide) {
    ListRowContent content;
    content.key = QStringLiteral("IT");
    if (wide) {
        content.cells = {RowCell()};
        return content;
    }
    RowCell amount;
    amount.icon = Icon::payments;
    RowCell borrower, due, paid;
    narrowLine(borrower, false, Icon::person, itx::borrowerLine, theme::colors::primary);
    narrowLine(due, false, Icon::event, itx::dueDate, theme::colors::primary);
    narrowLine(paid, false, Icon::calendarToday, itx::paymentDateLine, theme::colors::success);
    content.cells = {amount, borrower, due, paid};
    content.hasActions = true;
    return content;
}

QList<InstallmentMenuEntry> installmentRowMenu(const InstallmentListItem& row, AccessLevel loans) {
    using E = InstallmentMenuEntry;
    // A row that can't be edited offers its details alone, and an editable one leaves that entry
    // out.
    if (!installmentRowEditable(row, loans))
        return {E::details};
    // The first entry depends on the payment date: a paid installment offers to remove the
    // payment, an unpaid one to record it.
    return {row.paymentDate ? E::removePayment : E::recordPayment, E::edit, E::remove};
}

} // namespace pelvora

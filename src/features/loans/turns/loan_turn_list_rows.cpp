/*
 * Turns a loan turn into what the list draws: cells, pill, tint and detail lines.
 * loanTurnRowContent joins the small cell builders with turnDateCellText and turnPillOf, which
 * colours the text and tone chosen by turnStatusPill. In the wide layout the icons and the date
 * label move from the cells to the table header. The loading row reuses the same builders in the
 * narrow layout, so it has the same cells as a real row.
 */
#include "features/loans/turns/loan_turn_list_rows.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/loans/turns/loan_turn_form_body.h"
#include "features/loans/turns/loan_turn_texts.h"
#include "model/loans/loan_words.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ttx = loan_turn_texts;

QString applicantName(const LoanTurnListItem& row) {
    return row.member.profile ? personFullName(*row.member.profile) : QString();
}

RowCell applicantCell(const QString& name, bool wide) {
    theme::TextStyle style = theme::text::body;
    style.pixelSize = 16;
    style.weight = QFont::Bold;
    style.color = theme::colors::secondaryText;
    RowCell cell(name, style);
    cell.maxLines = 2;
    if (!wide)
        cell.icon = Icon::person;
    return cell;
}

RowCell dateCell(const QString& text, bool wide) {
    theme::TextStyle style = theme::text::body;
    style.color = theme::colors::secondaryText;
    RowCell cell(text, style);
    if (!wide) {
        cell.icon = Icon::calendarToday;
        cell.label = ttx::turnDate;
        cell.labelColor = theme::colors::primary;
    }
    return cell;
}

RowCell pillCell(const RowPill& pill) {
    RowCell cell;
    cell.pills << pill;
    return cell;
}

} // namespace

// The order must match the cells in loanTurnRowContent: applicant, date, status.
QList<TableHeaderColumn> loanTurnTableColumns() {
    return {{Icon::person, ttx::applicant}, {Icon::calendarToday, ttx::turnDate}, {Icon::info, ttx::status}};
}

QString turnDateCellText(const LoanTurn& turn) {
    // A month turn is stored on the month's last day, so showing its full date would name a day
    // nobody chose.
    return turn.hasDay() ? jalaliLongText(turn.date, false) : monthText(turn.date);
}

RowPill turnPillOf(const QString& status) {
    const TurnPill pill = turnStatusPill(status);
    RowPill out;
    out.text = pill.text;
    out.pixelSize = 13;
    out.textColor = theme::colors::white;
    // The cases cover each tone and there is no default, so a new tone needs its own case to get a
    // background.
    switch (pill.tone) {
    case TurnPillTone::pending:
        out.background = theme::colors::warning;
        break;
    case TurnPillTone::paid:
        out.background = theme::colors::success;
        break;
    case TurnPillTone::cancelled:
        out.background = theme::colors::faintText;
        break;
    case TurnPillTone::other:
        out.background = theme::colors::primary;
        break;
    }
    return out;
}

ListRowContent loanTurnRowContent(const LoanTurnListItem& row, bool wide, Currency currency,
                                  AccessLevel turns) {
    ListRowContent content;
    // The id makes the key unique per turn: turn 42 gets "TT42".
    content.key = QStringLiteral("TT%1").arg(row.id);
    content.cells = {applicantCell(applicantName(row), wide), dateCell(turnDateCellText(row), wide),
                     pillCell(turnPillOf(row.status))};
    if (row.member.withdrawalDate)
        content.tint = theme::colors::withdrawnMember;
    content.details << ListRowDetail{kit_texts::membershipNumber,
                                     QString::number(row.member.membershipNumber)};
    // A turn without a loan has no loan line, whereas a missing amount below keeps its line with
    // an empty text.
    if (row.loanID)
        content.details << ListRowDetail{ttx::loanId, QString::number(*row.loanID)};
    content.details << ListRowDetail{ttx::turnId, QString::number(row.id)};
    content.details << ListRowDetail{kit_texts::amount,
                                     row.amount ? formatMoney(currency, *row.amount) : QString()};
    // A user without access to loan turns gets no description line at all.
    if (turns != AccessLevel::none)
        content.details << ListRowDetail{kit_texts::description, row.description};
    content.hasActions = true;
    return content;
}

ListRowContent loanTurnPlaceholderRow(bool wide) {
    ListRowContent content;
    // Has no id, so it cannot equal the key of a real row.
    content.key = QStringLiteral("TT");
    // The wide layout gets a single empty cell and leaves hasActions at its default.
    if (wide) {
        content.cells = {RowCell()};
        return content;
    }
    RowPill pill = turnPillOf(loanwords::turnWaiting);
    // Replaces the warning colour that turnPillOf gave the waiting status, so a loading row does
    // not look like a real pending turn.
    pill.background = theme::colors::placeholderPill;
    content.cells = {applicantCell(QString(), false), dateCell(QString(), false), pillCell(pill)};
    content.hasActions = true;
    return content;
}

} // namespace pelvora

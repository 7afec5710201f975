/*
 * Turns a fund's accounts into a printed report: a heading, a table of the selected accounts, then
 * pairs of boxes with the totals. All texts and figures are settled first as plain content, and
 * the painter then only measures and places them, from right to left. The preview and the PDF use
 * the same painting function, so a change of layout reaches both. A table row or a pair of boxes
 * that does not fit moves to the next page whole.
 */
#include "reports/pdf/accounts_report.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "model/loans/loan_words.h"
#include "reports/pdf/report_texts.h"
#include "reports/viewer/report_viewer_screen.h"

#include <QPagedPaintDevice>

#include <algorithm>

namespace pelvora {

namespace {

constexpr double cellHeight = 21;
constexpr double gap = 19;
constexpr double margins[4] = {26, 24, 26, 24}; // left, top, right, bottom

using Box = AccountsReportContent::Box;

// Makes the ordinary box of two lines; framedLines and emptyRows keep their defaults.
Box box(QString title, QString total, QString label1, QString value1, QString label2, QString value2) {
    return {std::move(title),
            std::move(total),
            {{std::move(label1), std::move(value1)}, {std::move(label2), std::move(value2)}}};
}

double boxHeight(const Box& b) {
    if (b.framedLines)
        return 31.5 * double(1 + b.lines.size());
    return cellHeight * double(1 + b.lines.size() + qsizetype(b.emptyRows) * 2);
}

// Uses the same row heights as boxHeight, and the two must change together. The outer frame
// follows the box's own rows, not the height of the area.
void paintBox(ReportCanvas& canvas, const QRectF& area, const Box& b) {
    const double rowHeight = b.framedLines ? 31.5 : cellHeight;
    QList<std::pair<QString, QString>> rows{{b.title, b.total}};
    rows += b.lines;
    double y = area.top();
    for (int i = 0; i < rows.size(); ++i) {
        const QRectF row(area.left(), y, area.width(), rowHeight);
        // The figure on the left is never cut; the label on the right gives way.
        const QRectF inner = row.adjusted(9, 0, -9, 0);
        // With an inner width of 200 and a figure 60 wide, the label gets the 131 that remain
        // after the gap of 9.
        const double figure = std::min(canvas.textWidth(rows[i].second), inner.width());
        canvas.text(inner, rows[i].second, Qt::AlignLeft);
        canvas.text(inner.adjusted(figure + 9, 0, 0, 0), rows[i].first, Qt::AlignRight, TextFit::elide);
        if (i == 0 || b.framedLines)
            canvas.frame(row, 1.5);
        else
            canvas.line(row.bottomLeft(), row.bottomRight(), 0.5);
        y += rowHeight;
    }
    y += b.emptyRows * 2 * cellHeight;
    canvas.frame(QRectF(area.left(), area.top(), area.width(), y - area.top()), 0.5);
}

} // namespace

// The cells follow the order of tableHeader, and a missing value gives an empty cell so that later
// ones keep their column. "IR" is added here, so bankSheba has to come without it.
QStringList accountsReportRow(const FundAccount& a) {
    return {a.title, a.bank ? a.bank->name : QString(),
            a.bankCardNumber ? groupInFours(*a.bankCardNumber) : QString(),
            a.bankAccountNumber.value_or(QString()),
            a.bankSheba ? QStringLiteral("IR") + *a.bankSheba : QString()};
}

AccountsReportContent accountsReportContent(const AccountsReport& report, const QString& printDate) {
    // The totals are computed from the full list of accounts; the selection below applies to the
    // table rows.
    const FundAccountTotals t = computeTotals(report.accounts);
    const FundAccountStatistics& s = t.sums;
    const auto money = [&report](qint64 rials) { return formatMoney(report.currency, rials); };
    AccountsReportContent c;
    c.heading = {reporttexts::program, report.fundName, reporttexts::printDate + u' ' + printDate,
                 QStringLiteral("حساب‌ها")};
    c.tableHeader = {QStringLiteral("عنوان"), QStringLiteral("بانک"), QStringLiteral("شماره کارت بانکی"),
                     QStringLiteral("شماره حساب بانکی"), QStringLiteral("شماره شبا")};
    for (const FundAccount& a : report.accounts)
        if (a.selected)
            c.accountRows.append(accountsReportRow(a));
    const QString &ordinary = loanwords::ordinary, &emergency = loanwords::emergency;
    Box balance{QStringLiteral("موجودی"),
                money(t.balance),
                {{QStringLiteral("سـرمایـه"), money(t.capital)}},
                true,
                0};
    // In each pair the first box is painted on the right and the second on the left.
    c.boxLines.append({box(QStringLiteral("سپرده‌ها"), money(t.deposits), QStringLiteral("واریزها"),
                           money(s.deposit), QStringLiteral("برداشت‌ها"), money(s.withdrawal)),
                       balance});
    c.boxLines.append({box(QStringLiteral("مانده وام‌ها"), money(t.loanBalances), ordinary,
                           money(s.ordinaryLoanBalance), emergency, money(s.emergencyLoanBalance)),
                       box(QStringLiteral("وام‌های پرداختی"), money(t.loansPaid), ordinary,
                           money(s.ordinaryLoan), emergency, money(s.emergencyLoan))});
    // The unsettled loans are counts, so they are written as plain numbers and not through
    // money().
    c.boxLines.append(
        {box(QStringLiteral("معوقه وام‌ها"), money(t.arrears), ordinary,
             money(s.ordinaryLoanArrears), emergency, money(s.emergencyLoanArrears)),
         box(QStringLiteral("وام‌های تسویه‌نشده"), QString::number(t.unsettledLoans),
             ordinary, QString::number(s.ordinaryLoanBalanceCount), emergency,
             QString::number(s.emergencyLoanBalanceCount))});
    // Has no lines of its own; the empty row makes it as high as the income box beside it.
    Box expense{QStringLiteral("هزینه‌ها"), money(t.expense), {}, false, 1};
    c.boxLines.append(
        {expense, box(QStringLiteral("درآمدها"), money(t.income), QStringLiteral("کارمزدهای وام"),
                      money(s.contribution), QStringLiteral("سایر درآمدها"), money(s.otherIncome))});
    return c;
}

void paintAccountsReport(QPagedPaintDevice& device, const AccountsReport& report) {
    const QFont font = loadReportFont(9);
    // The print date is taken at each painting, not when the report data was gathered.
    const AccountsReportContent c = accountsReportContent(report, jalaliDateText(jalaliToday(), false));
    ReportCanvas canvas(device);
    canvas.setFont(font);
    const QSizeF size = canvas.pageSize();
    const double left = margins[0], right = size.width() - margins[2], bottom = size.height() - margins[3];
    const double width = right - left;
    double y = margins[1];

    canvas.spreadLine(QRectF(left, y, width, cellHeight), c.heading, {1}); // the fund's name gives way
    y += cellHeight;
    // Each column as wide as its widest text, the rest of the width shared; scaled down when they do not fit.
    QList<double> widths(c.tableHeader.size(), 0);
    // The header is measured too, so a table without accounts still has column widths. Of the 8
    // added, tableRow uses 4 for its insets.
    for (const QStringList& row : QList<QStringList>{c.tableHeader} + c.accountRows)
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], canvas.textWidth(row[i]) + 8);
    double natural = 0;
    for (double w : widths)
        natural += w;
    // Both cases make the columns add up to the full width. For a width of 500, five columns
    // needing 400 get 20 more each, and columns needing 1000 are halved.
    for (double& w : widths)
        w = natural <= width ? w + (width - natural) / double(widths.size()) : w * width / natural;
    // Draws one row at y and moves y below it. The first cell is the rightmost, and a row must not
    // have more cells than there are widths.
    const auto tableRow = [&](const QStringList& cells, double border) {
        double x = right;
        for (int i = 0; i < cells.size(); ++i) {
            const QRectF cell(x - widths[i], y, widths[i], cellHeight);
            // The title and the bank's name may be cut; the card, account and IBAN numbers are drawn
            // smaller instead.
            canvas.text(cell.adjusted(2, 0, -2, 0), cells[i], Qt::AlignCenter,
                        i < 2 ? TextFit::elide : TextFit::shrink);
            canvas.frame(cell, 0.5);
            x -= widths[i];
        }
        // The heavier border goes round the whole row, over the thin cell frames.
        if (border > 0.5)
            canvas.frame(QRectF(left, y, width, cellHeight), border);
        y += cellHeight;
    };
    tableRow(c.tableHeader, 1.5);
    for (const QStringList& row : c.accountRows) {
        if (y + cellHeight > bottom) { // the accounts spill over: the header again on the next page
            canvas.newPage();
            y = margins[1];
            tableRow(c.tableHeader, 1.5);
        }
        tableRow(row, 0.5);
    }
    // A width of 519 leaves two boxes of 250 with the gap of 19 between them.
    const double half = (width - gap) / 2;
    for (const auto& [first, second] : c.boxLines) {
        y += gap;
        // The higher box decides for both, so a pair stays on one page and the next pair starts
        // below the two.
        const double h = std::max(boxHeight(first), boxHeight(second));
        if (y + h > bottom) {
            canvas.newPage();
            y = margins[1];
        }
        paintBox(canvas, QRectF(right - half, y, half, h), first);
        paintBox(canvas, QRectF(left, y, half, h), second);
        y += h;
    }
}

ReportPainter accountsReportPainter(AccountsReport report) {
    // The closure owns the report, so the painter can run after the caller's copy is gone.
    return [report = std::move(report)](QPagedPaintDevice& device) { paintAccountsReport(device, report); };
}

QByteArray buildAccountsReportPdf(const AccountsReport& report, const QPageLayout& format) {
    // Captures by reference, which requires the painting to be done by the time the bytes are
    // returned.
    return renderReportPdf([&report](QPagedPaintDevice& device) { paintAccountsReport(device, report); },
                           format, accountsReportTitle);
}

// The page's painter keeps its own report, so later changes to the caller's accounts do not show
// in an open preview.
QWidget* makeAccountsReportPage(AccountsReport report) {
    auto* viewer = new ReportViewerScreen(accountsReportPainter(std::move(report)), accountsReportFileName);
    viewer->setDocumentTitle(accountsReportTitle);
    return makeReportPage(reporttexts::printPreview + QStringLiteral(" حساب‌ها"), viewer);
}

} // namespace pelvora

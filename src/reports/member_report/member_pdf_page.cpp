/*
 * Lays out the one-page member report and renders it to PDF. The statistics are first turned into
 * rows of ready-formatted text boxes, so the painting code handles only strings and positions.
 * Painting runs from top to bottom with a running `y`: header line, avatar, name, then the boxes.
 * The painter built from the input owns its data, and the PDF builder goes through that same
 * painter. Whether the member has a withdrawal date selects the wording and the file name.
 */
#include "reports/member_report/member_pdf_page.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/signed_amount.h"
#include "model/loans/loan_words.h"
#include "reports/member_report/member_report_texts.h"

#include <QPagedPaintDevice>

#include <algorithm>

namespace pelvora {

namespace texts = member_report_texts;

QString memberPdfKind(const MemberAbstract& member) {
    return member.withdrawalDate ? texts::withdrawnMember : texts::member;
}

QString memberPdfTitle(const MemberAbstract& member) {
    return texts::printPreview + QLatin1Char(' ') + memberPdfKind(member);
}

QString memberPdfFileName(const MemberAbstract& member) {
    return member.withdrawalDate ? QStringLiteral("pelvora_ozv_enserafi.pdf")
                                 : QStringLiteral("pelvora_ozv.pdf");
}

// The text form, used directly for counts; the overload below formats money amounts and then calls
// this one.
StatisticsBox statisticsBox(const QString& title, const QString& firstLabel, const QString& secondLabel,
                            const QString& total, const QString& first, const QString& second) {
    return {title, firstLabel, secondLabel, total, first, second};
}

StatisticsBox statisticsBox(const QString& title, const QString& firstLabel, const QString& secondLabel,
                            qint64 total, qint64 first, qint64 second, Currency currency) {
    return statisticsBox(title, firstLabel, secondLabel, formatMoney(currency, total),
                         formatMoney(currency, first), formatMoney(currency, second));
}

// Each row lists its right box first and its left box second. Totals are derived here from the two
// parts: loan boxes add ordinary and emergency, while the deposit box subtracts withdrawals from
// deposits. They go through the saturated helpers instead of plain arithmetic, so extreme values
// are handled there.
QList<StatisticsRow> memberStatisticsRows(const MemberStatistics& s, Currency currency) {
    const MemberStatisticsItem& o = s.ordinaryLoan;
    const MemberStatisticsItem& e = s.emergencyLoan;
    // Counts are written as plain numbers, without the currency formatting that the amounts get.
    const auto count = [](qint64 n) { return QString::number(n); };
    return {
        {statisticsBox(texts::loanBalance, loanwords::ordinary, loanwords::emergency,
                       saturatedSum(o.balance, e.balance), o.balance, e.balance, currency),
         statisticsBox(texts::deposit, texts::deposits, texts::withdrawals,
                       saturatedDifference(s.deposit, s.withdrawal), s.deposit, s.withdrawal, currency)},
        {statisticsBox(texts::overdueInstallments, loanwords::ordinary, loanwords::emergency,
                       count(saturatedSum(o.deferredInstallmentCount, e.deferredInstallmentCount)),
                       count(o.deferredInstallmentCount), count(e.deferredInstallmentCount)),
         statisticsBox(texts::loanArrears, loanwords::ordinary, loanwords::emergency,
                       saturatedSum(o.arrears, e.arrears), o.arrears, e.arrears, currency)},
        {statisticsBox(texts::receivedLoanCount, loanwords::ordinary, loanwords::emergency,
                       count(saturatedSum(o.count, e.count)), count(o.count), count(e.count)),
         statisticsBox(texts::receivedLoans, loanwords::ordinary, loanwords::emergency,
                       saturatedSum(o.amount, e.amount), o.amount, e.amount, currency)},
        {std::nullopt, statisticsBox(texts::loanFees, loanwords::ordinary, loanwords::emergency,
                                     saturatedSum(o.contribution, e.contribution), o.contribution,
                                     e.contribution, currency)},
    };
}

namespace {

constexpr double kCell = 21; // every cell's height; the header line; the space between rows and boxes
constexpr double kPad = 9;   // free left and right in a cell
constexpr double kSmallGap = 10.5;
constexpr double kAvatar = 48;
const QColor kDisc(176, 176, 176);

// Labels right, values left; a value (an amount or a count) is never cut, a label only when it must be.
void paintStatisticsBox(ReportCanvas& canvas, const QRectF& box, const StatisticsBox& b) {
    // The two arrays are parallel: index 0 is the title row with the total, 1 and 2 are the parts.
    const QString labels[3] = {b.title, b.firstLabel, b.secondLabel};
    const QString values[3] = {b.total, b.first, b.second};
    for (int i = 0; i < 3; ++i) {
        const QRectF inner(box.left() + kPad, box.top() + i * kCell, box.width() - 2 * kPad, kCell);
        // The value is measured first because the label gets only what is left. In a box 200 wide
        // the inner width is 182; a value 60 wide plus the gap of 9 leaves 113 for the label,
        // which is elided beyond that.
        const double valueWidth = std::min(canvas.textWidth(values[i]), inner.width());
        canvas.text(inner, values[i], Qt::AlignLeft | Qt::AlignVCenter);
        canvas.text(inner.adjusted(valueWidth + kPad, 0, 0, 0), labels[i], Qt::AlignRight | Qt::AlignVCenter,
                    TextFit::elide);
    }
    // The thin outer frame and the line above the last row come first. The thicker frame around
    // the title row is drawn last, so it lies over the thin one where they meet, and its lower
    // edge separates the first two rows.
    canvas.frame(QRectF(box.left(), box.top(), box.width(), 3 * kCell), 0.5);
    canvas.line(QPointF(box.left(), box.top() + 2 * kCell), QPointF(box.right(), box.top() + 2 * kCell), 0.5);
    canvas.frame(QRectF(box.left(), box.top(), box.width(), kCell), 1.5);
}

} // namespace

// Positions are fixed steps from the top of `content`: the avatar starts at 31.5, the name at 90
// and the boxes at 132. With 84 from one row to the next, the fourth row starts at 384 and ends at
// 447. Nothing here moves to a second page, so `content` must be at least that high.
void paintMemberReportPage(ReportCanvas& canvas, const QRectF& content, const MemberPdfInput& input) {
    canvas.setFont(loadReportFont(9));
    // The header: four texts spread from the right edge to the left edge; the fund's name gives way first.
    canvas.spreadLine(QRectF(content.left(), content.top(), content.width(), kCell),
                      {texts::appName, input.fundName,
                       texts::printDate + QLatin1Char(' ') + jalaliDateText(input.printDate, false),
                       memberPdfKind(input.member)},
                      {1});
    double y = content.top() + kCell + kSmallGap;

    // The avatar in a circle, or the grey disc; then the name.
    const QRectF circle(content.center().x() - kAvatar / 2, y, kAvatar, kAvatar);
    // A missing picture and a null one are treated alike, and the disc fills the same circle, so
    // the layout below does not shift.
    if (input.avatar && !input.avatar->isNull())
        canvas.circlePicture(circle, *input.avatar, 192);
    else
        canvas.disc(circle, kDisc);
    y += kAvatar + kSmallGap;
    // Only the name uses size 10. The font must go back to 9 before the boxes, because
    // `paintStatisticsBox` measures and draws with the canvas's current font.
    canvas.setFont(loadReportFont(10));
    const QString name = input.member.firstName + QLatin1Char(' ') + input.member.lastName;
    canvas.text(QRectF(content.left(), y, content.width(), kCell), name, Qt::AlignCenter, TextFit::elide);
    // One cell for the name itself and one as the space below it.
    y += kCell + kCell;

    // Four rows of two boxes.
    canvas.setFont(loadReportFont(9));
    // One cell width is kept free between the two boxes: a content width of 521 gives two boxes of
    // 250 and a gap of 21.
    const double boxWidth = (content.width() - kCell) / 2;
    const QList<StatisticsRow> rows = memberStatisticsRows(input.statistics, input.currency);
    for (const StatisticsRow& row : rows) {
        // The right box is optional, as in the loan fee row. Its place then stays empty and the
        // left box keeps its column.
        if (row.right)
            paintStatisticsBox(canvas, QRectF(content.right() - boxWidth, y, boxWidth, 3 * kCell),
                               *row.right);
        paintStatisticsBox(canvas, QRectF(content.left(), y, boxWidth, 3 * kCell), row.left);
        // Three cells of box height and one of space, 84 in all.
        y += 3 * kCell + kCell;
    }
}

// The input is moved into the closure, so the painter can be run after the caller's data is gone.
ReportPainter memberReportPainter(MemberPdfInput input) {
    return [input = std::move(input)](QPagedPaintDevice& device) {
        ReportCanvas canvas(device);
        const QSizeF page = canvas.pageSize();
        // The margins come off both sides of the page size, so the content area follows the
        // device's page.
        paintMemberReportPage(canvas,
                              QRectF(kMemberPdfMarginH, kMemberPdfMarginV,
                                     page.width() - 2 * kMemberPdfMarginH,
                                     page.height() - 2 * kMemberPdfMarginV),
                              input);
    };
}

QByteArray buildMemberReportPdf(const MemberPdfInput& input) {
    // `memberReportPainter` takes its argument by value, so the caller's `input` is copied here
    // and stays intact.
    return renderReportPdf(memberReportPainter(input), a4PageFormat(), memberPdfKind(input.member));
}

} // namespace pelvora

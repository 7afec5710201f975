#include "reports/member_report/member_pdf_page.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "reports/member_report/member_report_texts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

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

StatisticsBox statisticsBox(const QString& title, const QString& firstLabel, const QString& secondLabel,
                            const QString& total, const QString& first, const QString& second) {
    return {title, firstLabel, secondLabel, total, first, second};
}

StatisticsBox statisticsBox(const QString& title, const QString& firstLabel, const QString& secondLabel,
                            qint64 total, qint64 first, qint64 second, Currency currency) {
    return statisticsBox(title, firstLabel, secondLabel, formatMoney(currency, total),
                         formatMoney(currency, first), formatMoney(currency, second));
}

QList<StatisticsRow> memberStatisticsRows(const MemberStatistics& s, Currency currency) {
    const MemberStatisticsItem& o = s.ordinaryLoan;
    const MemberStatisticsItem& e = s.emergencyLoan;
    const auto count = [](qint64 n) { return QString::number(n); };
    return {
        {statisticsBox(texts::loanBalance, texts::ordinary, texts::emergency, o.balance + e.balance,
                       o.balance, e.balance, currency),
         statisticsBox(texts::deposit, texts::deposits, texts::withdrawals, s.deposit - s.withdrawal,
                       s.deposit, s.withdrawal, currency)},
        {statisticsBox(texts::overdueInstallments, texts::ordinary, texts::emergency,
                       count(o.deferredInstallmentCount + e.deferredInstallmentCount),
                       count(o.deferredInstallmentCount), count(e.deferredInstallmentCount)),
         statisticsBox(texts::loanArrears, texts::ordinary, texts::emergency, o.arrears + e.arrears,
                       o.arrears, e.arrears, currency)},
        {statisticsBox(texts::receivedLoanCount, texts::ordinary, texts::emergency, count(o.count + e.count),
                       count(o.count), count(e.count)),
         statisticsBox(texts::receivedLoans, texts::ordinary, texts::emergency, o.amount + e.amount, o.amount,
                       e.amount, currency)},
        {std::nullopt,
         statisticsBox(texts::loanFees, texts::ordinary, texts::emergency, o.contribution + e.contribution,
                       o.contribution, e.contribution, currency)},
    };
}

namespace {

constexpr double kCell = 21; // every cell's height; the header line; the space between rows and boxes
constexpr double kPad = 9;   // free left and right in a cell
constexpr double kSmallGap = 10.5;
constexpr double kAvatar = 48;
const QColor kDisc(176, 176, 176);

// The direction is given with the text: a print preview records the page and plays it back without the
// painter's layout direction.
void text(QPainter& p, const QRectF& rect, const QString& s, Qt::Alignment side) {
    QTextOption option(Qt::AlignAbsolute | side | Qt::AlignVCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    p.drawText(rect, s, option);
}

void paintBox(QPainter& p, const QRectF& box, const StatisticsBox& b) {
    const QRectF rows[3] = {QRectF(box.left(), box.top(), box.width(), kCell),
                            QRectF(box.left(), box.top() + kCell, box.width(), kCell),
                            QRectF(box.left(), box.top() + 2 * kCell, box.width(), kCell)};
    const QString labels[3] = {b.title, b.firstLabel, b.secondLabel};
    const QString values[3] = {b.total, b.first, b.second};
    for (int i = 0; i < 3; ++i) {
        const QRectF inner = rows[i].adjusted(kPad, 0, -kPad, 0);
        text(p, inner, labels[i], Qt::AlignRight);
        text(p, inner, values[i], Qt::AlignLeft);
    }
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 0.5));
    p.drawRect(QRectF(box.left(), box.top(), box.width(), 3 * kCell));
    p.drawLine(QPointF(box.left(), box.top() + 2 * kCell), QPointF(box.right(), box.top() + 2 * kCell));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(rows[0]);
    p.restore();
}

} // namespace

void paintMemberReportPage(QPainter& p, const QRectF& content, const MemberPdfInput& input) {
    p.save();
    p.setLayoutDirection(Qt::RightToLeft);
    p.setPen(Qt::black);
    p.setFont(loadReportFont(9));
    const QFontMetricsF metrics(p.font());

    // The header: four texts spread from the right edge to the left edge.
    const QStringList header{texts::appName, input.fundName,
                             texts::printDate + QLatin1Char(' ') + jalaliDateText(input.printDate, false),
                             memberPdfKind(input.member)};
    double widths = 0;
    for (const QString& s : header)
        widths += metrics.horizontalAdvance(s);
    const double space = std::max(0.0, (content.width() - widths) / (header.size() - 1));
    double x = content.right();
    for (const QString& s : header) {
        const double w = metrics.horizontalAdvance(s);
        text(p, QRectF(x - w, content.top(), w, kCell), s, Qt::AlignRight);
        x -= w + space;
    }
    double y = content.top() + kCell + kSmallGap;

    // The avatar in a circle, or the grey disc; then the name.
    const QRectF circle(content.center().x() - kAvatar / 2, y, kAvatar, kAvatar);
    QPainterPath clip;
    clip.addEllipse(circle);
    if (input.avatar && !input.avatar->isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(clip);
        // Covering the circle, centred, at 192 dpi (128 pixels for 48 points).
        const QImage cover =
            input.avatar->scaled(128, 128, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRectF source((cover.width() - 128) / 2.0, (cover.height() - 128) / 2.0, 128, 128);
        p.drawImage(circle, cover, source);
        p.restore();
    } else {
        p.fillPath(clip, kDisc);
    }
    y += kAvatar + kSmallGap;
    p.setFont(loadReportFont(10));
    const QString name = input.member.firstName + QLatin1Char(' ') + input.member.lastName;
    const double nameHeight = QFontMetricsF(p.font()).height();
    text(p, QRectF(content.left(), y, content.width(), nameHeight), name, Qt::AlignHCenter);
    y += nameHeight + kCell;

    // Four rows of two boxes.
    p.setFont(loadReportFont(9));
    const double boxWidth = (content.width() - kCell) / 2;
    const QList<StatisticsRow> rows = memberStatisticsRows(input.statistics, input.currency);
    for (const StatisticsRow& row : rows) {
        if (row.right)
            paintBox(p, QRectF(content.right() - boxWidth, y, boxWidth, 3 * kCell), *row.right);
        paintBox(p, QRectF(content.left(), y, boxWidth, 3 * kCell), row.left);
        y += 3 * kCell + kCell;
    }
    p.restore();
}

ReportPainter memberReportPainter(MemberPdfInput input) {
    return [input = std::move(input)](QPagedPaintDevice& device) {
        ReportCanvas canvas(device);
        const QSizeF page = canvas.pageSize();
        paintMemberReportPage(canvas.painter(),
                              QRectF(kMemberPdfMarginH, kMemberPdfMarginV,
                                     page.width() - 2 * kMemberPdfMarginH,
                                     page.height() - 2 * kMemberPdfMarginV),
                              input);
    };
}

QByteArray buildMemberReportPdf(const MemberPdfInput& input) {
    return renderReportPdf(memberReportPainter(input), a4PageFormat(), memberPdfTitle(input.member));
}

} // namespace pelvora

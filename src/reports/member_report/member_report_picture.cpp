/*
 * Works in two stages: memberReportPicture turns the report into plain rows of text and style, and
 * paintMemberReportPicture draws those rows without knowing what they mean. Which rows exist, and
 * which are coloured as overdue, behind or settled, is decided in the first stage. The second adds
 * up the height before it creates the image and then walks the same boxes again, so both passes
 * must use the same gaps and line heights. renderMemberReportPng encodes the result.
 */
#include "reports/member_report/member_report_picture.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <stdexcept>

namespace pelvora {

namespace texts = member_report_texts;
namespace colors = report_picture_colors;

namespace {

constexpr ReportTextStyle kHeading{colors::primary, true};

// An absent style means the default ReportTextStyle, which paintRow fills in.
ReportBoxRow row(const QString& label, const QString& value, std::optional<ReportTextStyle> valueStyle = {}) {
    return {label, std::nullopt, value, valueStyle, std::nullopt};
}

// The value is absent rather than empty, which makes paintRow stop after the label and draw no
// line.
ReportBoxRow heading(const QString& label) {
    return {label, kHeading, std::nullopt, std::nullopt, std::nullopt};
}

// Both texts are present but empty, so paintRow keeps the whole width free and fills it with the
// line.
ReportBoxRow fullWidthLine() {
    return {QString(), std::nullopt, QString(), std::nullopt, std::nullopt};
}

QString dateText(const JalaliDate& date) {
    return jalaliDateText(date, false);
}

std::optional<ReportTextStyle> overdueWhen(bool overdue) {
    if (!overdue)
        return std::nullopt;
    return ReportTextStyle{colors::overdue, false};
}

// Strictly earlier: an installment due on the report day itself is not yet overdue.
bool beforeDay(const JalaliDate& date, const JalaliDate& day) {
    return date.julianDay() < day.julianDay();
}

// The heading plus at least three rows, so a box with one deposit is as high as a box with three.
ReportBox depositBox(const QString& title, const QList<MemberReportDeposit>& deposits, bool withMonths,
                     Currency currency) {
    ReportBox box{heading(title)};
    for (const MemberReportDeposit& d : deposits) {
        ReportBoxRow r = row(formatMoneyMagnitude(currency, d.amount), dateText(d.paymentDate));
        if (withMonths && d.forDate && !d.forDate->isEmpty())
            r.note =
                texts::forMonths + QLatin1Char(' ') + monthRangeText(d.forDate->first(), d.forDate->last());
        box << r;
    }
    // Two deposits leave i = 2 and add one empty line; three or more add none.
    for (qsizetype i = deposits.size(); i < 3; ++i)
        box << fullWidthLine();
    return box;
}

} // namespace

// The loan counts as single only if its one installment covers the full amount. Amount 1000 with
// next installment 1000 gives loanDue; with next installment 400, or none known, it gives
// lastInstallmentDue.
QString finalDueLabel(const MemberReportLoan& loan) {
    const bool single = loan.installmentCount == 1 && loan.nextInstallmentAmount &&
                        *loan.nextInstallmentAmount >= loan.amount;
    return single ? texts::loanDue : texts::lastInstallmentDue;
}

// Follows the same branches as MemberReportFormatter::memberLoanText and adds colours, which need
// the report day. No heading is included; the caller puts it in front.
ReportBox memberLoanRows(const MemberReportLoan& loan, const JalaliDate& reportDay, Currency currency) {
    ReportBox rows{row(kit_texts::amount, formatMoney(currency, loan.amount)),
                   row(texts::lendingDate, dateText(loan.lendingDate))};
    // A settled loan returns early, so no balance, installment or due rows follow.
    if (loan.balance == 0) {
        const QString on =
            loan.lastInstallmentPaymentDate ? dateText(*loan.lastInstallmentPaymentDate) : texts::noDate;
        rows << row(texts::settled, on, ReportTextStyle{colors::settled, false});
        return rows;
    }
    rows << row(texts::loanBalance, formatMoney(currency, loan.balance));
    rows << row(texts::overdueInstallments, QString::number(loan.deferredInstallmentCount),
                overdueWhen(loan.deferredInstallmentCount != 0));
    QString paid = QString::number(loan.paidInstallmentCount);
    if (loan.paidInstallmentCount < loan.installmentCount)
        paid += texts::of + QString::number(loan.installmentCount);
    rows << row(texts::paidInstallments, paid);
    // Skipped when the next installment is the whole balance, as the row would repeat the one
    // above. The overdue colour for its date is then left to the final due date below.
    if (loan.nextInstallmentAmount && *loan.nextInstallmentAmount != loan.balance) {
        rows << row(texts::nextInstallmentAmount, formatMoney(currency, *loan.nextInstallmentAmount));
        if (loan.nextInstallmentDueDate)
            rows << row(texts::nextInstallmentDue, dateText(*loan.nextInstallmentDueDate),
                        overdueWhen(beforeDay(*loan.nextInstallmentDueDate, reportDay)));
    }
    if (loan.lastInstallmentDueDate && loan.nextInstallmentAmount)
        rows << row(finalDueLabel(loan), dateText(*loan.lastInstallmentDueDate),
                    overdueWhen(beforeDay(*loan.lastInstallmentDueDate, reportDay)));
    return rows;
}

// Collects the boxes from top to bottom in the order they will be painted. Numbers and dates are
// used as formatted, without the toPersianDigits step of the text report. The logo is passed on as
// bytes and decoded only when painting.
MemberReportPicture memberReportPicture(const MemberReportPictureInput& input) {
    MemberReportPicture picture;
    picture.memberName = memberFullName(input.row);
    picture.membershipLine =
        texts::membershipNumber + QLatin1Char(' ') + QString::number(input.row.membershipNumber);
    picture.fundName = input.fundName;
    picture.logo = input.logo;
    const MemberRowStatistics figures = rowFigures(input.row);
    constexpr ReportTextStyle bold{colors::text, true};
    ReportBox statistics{{texts::depositStretched, kHeading, formatMoney(input.currency, figures.deposit),
                          bold, std::nullopt}};
    if (figures.lastDepositForDateTo) {
        // An unknown count is taken as 0, so the month is marked as behind only when at least one
        // overdue deposit is reported.
        const bool behind = input.deferredDepositCount.value_or(0) >= 1;
        statistics << row(texts::lastDepositMonth, monthText(*figures.lastDepositForDateTo),
                          behind ? std::optional(ReportTextStyle{colors::behind, false}) : std::nullopt);
    }
    statistics << ReportBoxRow{texts::loanBalance, kHeading, formatMoney(input.currency, figures.loanBalance),
                               bold, std::nullopt};
    statistics << row(texts::overdueInstallments, QString::number(figures.deferredInstallmentCount),
                      overdueWhen(figures.deferredInstallmentCount != 0));
    picture.boxes << statistics;
    const MemberReport& report = input.report;
    if (!report.lastDeposits.isEmpty())
        picture.boxes << depositBox(texts::lastDeposits, report.lastDeposits, true, input.currency);
    if (!report.lastWithdrawals.isEmpty())
        picture.boxes << depositBox(texts::lastWithdrawals, report.lastWithdrawals, false, input.currency);
    // Due dates are compared with the bare day, so the time at which the report was made plays no
    // part.
    const JalaliDate day = report.reportDate.withoutTime();
    // An empty list adds no box at all, and of several loans only the first is shown.
    const auto loanBox = [&](const QString& title, const QList<MemberReportLoan>& loans) {
        if (loans.isEmpty())
            return;
        ReportBox box{heading(title)};
        box << memberLoanRows(loans.first(), day, input.currency);
        picture.boxes << box;
    };
    loanBox(texts::lastOrdinaryLoan, report.lastOrdinaryLoans);
    loanBox(texts::lastEmergencyLoan, report.lastEmergencyLoans);
    picture.footerDate = texts::reportDate + QLatin1Char(' ') + dateText(report.reportDate);
    picture.footerApp = texts::appName;
    return picture;
}

// ---- painting ----

namespace {

constexpr int kGap = 16; // the outer margin, the space between boxes, a box's inner margin
constexpr double kLineHeight = 1.8;
constexpr int kLogoHeight = 64;

// Sized in pixels rather than points, so the layout does not change with the screen's resolution.
QFont pictureFont(int pixelSize, bool bold = false) {
    QFont font(theme::fontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Rounded to whole pixels: 24 gives 43 (from 43.2), 20 gives 36 and 18 gives 32 (from 32.4).
// Measuring and painting both go through here, so their sums agree.
int lineHeight(int pixelSize) {
    return static_cast<int>(std::lround(pixelSize * kLineHeight));
}

// Draws a text inside [left, right] of the line whose top is y, at its right or left end (absolute).
void drawLine(QPainter& p, const QString& text, const QFont& font, QRgb color, int left, int right, int top,
              int height, Qt::Alignment side) {
    // The painter's direction is right to left, which would swap left and right alignment;
    // AlignAbsolute keeps the given side.
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    p.drawText(QRect(left, top, right - left, height), Qt::AlignAbsolute | side | Qt::AlignVCenter, text);
}

// Has to get the same font, bold included, as the drawing call, or the line in paintRow would
// start inside the text or too far from it.
int textWidth(const QString& text, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(text);
}

void drawBoxBackground(QPainter& p, const QRect& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    p.fillPath(path, QColor::fromRgba(colors::boxBackground));
}

// One row of a box between left and right: label at the right, value at the left, line and note between.
void paintRow(QPainter& p, const ReportBoxRow& r, int left, int right, int top) {
    const int height = lineHeight(24);
    int labelEnd = right; // the free area's right edge
    // An empty or absent label leaves labelEnd at the right edge, so the line can reach it.
    if (r.label && !r.label->isEmpty()) {
        const ReportTextStyle style = r.labelStyle.value_or(ReportTextStyle{});
        const QFont font = pictureFont(24, style.bold);
        drawLine(p, *r.label, font, style.color, left, right, top, height, Qt::AlignRight);
        labelEnd = right - textWidth(*r.label, font) - kGap;
    }
    // Heading rows end here; an empty value, in contrast, goes on to the line.
    if (!r.value)
        return;
    int valueEnd = left; // the free area's left edge
    if (!r.value->isEmpty()) {
        const ReportTextStyle style = r.valueStyle.value_or(ReportTextStyle{});
        const QFont font = pictureFont(24, style.bold);
        drawLine(p, *r.value, font, style.color, left, right, top, height, Qt::AlignLeft);
        valueEnd = left + textWidth(*r.value, font) + kGap;
    }
    if (r.note) {
        const QFont font = pictureFont(18);
        // The 16 extra pixels leave 8 on each side of the note. The patch is 32 - 8 = 24 high and
        // sits (43 - 24) / 2 = 9 below the row's top.
        const int patchWidth = textWidth(*r.note, font) + 16;
        const int patchHeight = lineHeight(18) - 8;
        const QRect patch(valueEnd, top + (height - patchHeight) / 2, patchWidth, patchHeight);
        QPainterPath path;
        // Qt limits a corner radius to half the side, so on this 24 high patch the vertical radius
        // becomes 12 and the ends are fully curved.
        path.addRoundedRect(patch, 32, 32);
        p.fillPath(path, Qt::white);
        // QRect::right() is left + width - 1, while drawLine expects the edge after the last
        // pixel, hence the + 1.
        drawLine(p, *r.note, font, colors::text, patch.left(), patch.right() + 1, patch.top(), patch.height(),
                 Qt::AlignHCenter);
        valueEnd = patch.right() + 1 + kGap;
    }
    // When label, note and value leave no room between them, the line is dropped instead of
    // getting a negative width.
    if (labelEnd > valueEnd)
        p.fillRect(QRect(valueEnd, top + height / 2, labelEnd - valueEnd, 1), QColor::fromRgba(colors::line));
}

struct HeaderLayout {
    int height = 0;
    QImage logo;
};

// Measures the header before the image exists and keeps the scaled logo, so that it is decoded
// only once.
HeaderLayout headerLayout(const MemberReportPicture& picture, int partWidth) {
    HeaderLayout layout;
    if (picture.logo && !picture.logo->isEmpty()) {
        QImage logo = QImage::fromData(*picture.logo);
        // Undecodable bytes leave the logo null and the header is laid out as if there were none.
        // Otherwise it is fitted into partWidth by 64: at a part width of 271, a 1000 x 100 logo
        // becomes 271 x 27.
        if (!logo.isNull())
            layout.logo = logo.scaled(partWidth, kLogoHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The member side needs 43 + 4 + 36 = 83. The fund side needs 32 without a logo and 64 + 16 +
    // 32 = 112 with one of full height, so the taller side decides.
    const int memberPart = lineHeight(24) + 4 + lineHeight(20);
    const int fundPart = (layout.logo.isNull() ? 0 : layout.logo.height() + kGap) + lineHeight(18);
    layout.height = std::max(memberPart, fundPart);
    return layout;
}

} // namespace

QImage paintMemberReportPicture(const MemberReportPicture& picture) {
    const int boxLeft = kGap;
    const int boxRight = kReportPictureWidth - kGap;
    const int left = boxLeft + kGap;
    const int right = boxRight - kGap;
    // Two equal halves with a gap, a 1 pixel divider and a gap between them. At a width of 640,
    // left is 32 and right is 608, which gives (576 - 32 - 1) / 2 = 271.
    const int partWidth = (right - left - 2 * kGap - 1) / 2;
    const HeaderLayout header = headerLayout(picture, partWidth);
    // Must add up exactly what is painted below. Without a logo the header takes 16 + 83 + 32 =
    // 131, a box of four rows 16 + 172 + 32 = 220, and the footer 16 + 32 + 16 = 64.
    int height = kGap + header.height + 2 * kGap;
    for (const ReportBox& box : picture.boxes)
        height += kGap + box.size() * lineHeight(24) + 2 * kGap;
    height += kGap + lineHeight(18) + kGap;
    // The cap does not shrink the layout; what lies below it falls outside the image.
    height = std::min(height, kReportPictureMaxHeight);

    QImage image(kReportPictureWidth, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // A new QImage has undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setLayoutDirection(Qt::RightToLeft);

    int y = kGap;
    drawBoxBackground(p, QRect(boxLeft, y, boxRight - boxLeft, header.height + 2 * kGap));
    const int top = y + kGap;
    const int memberLeft = right - partWidth;
    drawLine(p, picture.memberName, pictureFont(24, true), colors::text, memberLeft, right, top,
             lineHeight(24), Qt::AlignRight);
    drawLine(p, picture.membershipLine, pictureFont(20), colors::text, memberLeft, right,
             top + lineHeight(24) + 4, lineHeight(20), Qt::AlignRight);
    p.fillRect(QRect(memberLeft - kGap - 1, top, 1, header.height), QColor::fromRgba(colors::line));
    const int fundRight = memberLeft - 2 * kGap - 1;
    const int fundLeft = left;
    // The same sum as in headerLayout, needed again to centre the shorter fund side. Without a
    // logo it starts (83 - 32) / 2 = 25 below the top.
    const int fundPart = (header.logo.isNull() ? 0 : header.logo.height() + kGap) + lineHeight(18);
    int fundTop = top + (header.height - fundPart) / 2;
    if (!header.logo.isNull()) {
        p.drawImage(QPoint(fundLeft + (fundRight - fundLeft - header.logo.width()) / 2, fundTop),
                    header.logo);
        fundTop += header.logo.height() + kGap;
    }
    drawLine(p, picture.fundName, pictureFont(18), colors::text, fundLeft, fundRight, fundTop, lineHeight(18),
             Qt::AlignHCenter);
    y += header.height + 2 * kGap;

    // Each round moves y by the gap plus the box height, as in the height sum above. Rows advance
    // by one fixed line height, whatever they hold.
    for (const ReportBox& box : picture.boxes) {
        y += kGap;
        const int boxHeight = box.size() * lineHeight(24) + 2 * kGap;
        drawBoxBackground(p, QRect(boxLeft, y, boxRight - boxLeft, boxHeight));
        int rowTop = y + kGap;
        for (const ReportBoxRow& r : box) {
            paintRow(p, r, left, right, rowTop);
            rowTop += lineHeight(24);
        }
        y += boxHeight;
    }
    y += kGap;
    // Date and app name share one line, at its right and left ends, and align with the boxes'
    // outer edges rather than their text.
    drawLine(p, picture.footerDate, pictureFont(18), colors::footer, boxLeft, boxRight, y, lineHeight(18),
             Qt::AlignRight);
    drawLine(p, picture.footerApp, pictureFont(18), colors::footer, boxLeft, boxRight, y, lineHeight(18),
             Qt::AlignLeft);
    // Painting has to end before the image is returned, because the painter must not stay active
    // on an image that is handed over.
    p.end();
    return image;
}

QByteArray renderMemberReportPng(const MemberReportPicture& picture) {
    const QImage image = paintMemberReportPicture(picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Failure is reported by an exception, so a caller never receives empty or partial bytes as a
    // picture.
    if (!writer.write(image))
        throw std::runtime_error("the report picture could not be encoded: " +
                                 writer.errorString().toStdString());
    return bytes;
}

} // namespace pelvora

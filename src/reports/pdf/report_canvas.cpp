#include "reports/pdf/report_canvas.h"

#include "reports/pdf/report_texts.h"
#include "ui_kit/style/theme.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QTextOption>

#include <mutex>
#include <stdexcept>

namespace pelvora {

namespace {

QString reportFontFamily() {
    static std::once_flag once;
    static QString family;
    std::call_once(once, [] {
        if (QFontDatabase::families().contains(theme::fontFamily)) {
            family = theme::fontFamily;
            return;
        }
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Vazirmatn-FD-Regular.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family = families.first();
    });
    return family;
}

} // namespace

QFont loadReportFont(int sizePt) {
    const QString family = reportFontFamily();
    if (family.isEmpty())
        throw std::runtime_error("the report font Vazirmatn FD could not be loaded");
    QFont font(family);
    font.setPixelSize(sizePt); // the canvas draws in points
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QPageLayout a4PageFormat(QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QString reportAuthor() {
    return QStringLiteral("Pelvora 2");
}

QByteArray renderReportPdf(const ReportPainter& paint, const QPageLayout& format, const QString& title) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(288);
        writer.setPageLayout(format);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setTitle(title);
        writer.setCreator(reportAuthor());
        paint(writer);
    }
    return bytes;
}

ReportCanvas::ReportCanvas(QPagedPaintDevice& device)
    : device_(device), pageSize_(device.pageLayout().fullRectPoints().size()) {
    if (!painter_.begin(&device))
        throw std::runtime_error("the report page cannot be painted");
    // The painter starts at the paintable rectangle; the reports keep their own margins from the paper's
    // edge.
    const QRectF paintRect = device.pageLayout().paintRectPoints();
    const double scale = device.logicalDpiX() / 72.0;
    painter_.scale(scale, device.logicalDpiY() / 72.0);
    painter_.translate(-paintRect.left(), -paintRect.top());
    painter_.setLayoutDirection(Qt::RightToLeft);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void ReportCanvas::newPage() {
    device_.newPage();
}

void ReportCanvas::text(const QRectF& box, const QString& text, Qt::Alignment align) {
    if (text.isEmpty())
        return;
    QTextOption option(align | Qt::AlignVCenter);
    // A text without a right-to-left letter (a card number in groups, an IBAN) reads left to right.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    const QFontMetricsF metrics(painter_.font());
    const QString shown = metrics.horizontalAdvance(text) > box.width()
                              ? metrics.elidedText(text, Qt::ElideRight, box.width())
                              : text;
    painter_.setPen(Qt::black);
    painter_.drawText(box, shown, option);
}

double ReportCanvas::textWidth(const QString& text) const {
    return QFontMetricsF(painter_.font()).horizontalAdvance(text);
}

void ReportCanvas::fill(const QRectF& box, const QColor& colour) {
    painter_.fillRect(box, colour);
}

void ReportCanvas::frame(const QRectF& box, double width) {
    painter_.setPen(QPen(Qt::black, width));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(box);
}

void ReportCanvas::line(QPointF from, QPointF to, double width) {
    painter_.setPen(QPen(Qt::black, width));
    painter_.drawLine(from, to);
}

void ReportCanvas::spreadLine(const QRectF& box, const QStringList& texts) {
    if (texts.isEmpty())
        return;
    double total = 0;
    QList<double> widths;
    for (const QString& t : texts) {
        widths.append(std::min(textWidth(t), box.width() / texts.size()));
        total += widths.last();
    }
    const double gap = texts.size() > 1 ? (box.width() - total) / (texts.size() - 1) : 0;
    double right = box.right();
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF slot(right - widths[i], box.top(), widths[i], box.height());
        text(slot, texts[i], texts.size() == 1 ? Qt::AlignCenter : Qt::AlignHCenter);
        right -= widths[i] + gap;
    }
}

} // namespace pelvora

#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace pelvora {

// Paints a whole document on a paged device whose page layout the caller has set: the one routine behind the
// preview, the printer and the PDF bytes. Throws when the document cannot be made (the font is missing).
using ReportPainter = std::function<void(QPagedPaintDevice& device)>;

// The report font (Vazirmatn FD, whose digits have Persian shapes) at a size in points; throws
// std::runtime_error when it cannot be loaded.
QFont loadReportFont(int sizePt = 9);

// The A4 page format of the viewer (no margins: the reports keep their own).
QPageLayout a4PageFormat(QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The PDF bytes of a document: the painter run on a PDF writer with that page format; the title and the
// author text go into the document information.
QByteArray renderReportPdf(const ReportPainter& paint, const QPageLayout& format, const QString& title);

// The author text of the report documents.
QString reportAuthor();

// Drawing in points from the paper's top-left corner on a paged device, text right to left.
class ReportCanvas {
public:
    explicit ReportCanvas(QPagedPaintDevice& device);
    QSizeF pageSize() const { return pageSize_; }
    // The painter itself, for a page drawn in its own coordinates (the member report).
    QPainter& painter() { return painter_; }
    void newPage();

    // The font's pixel size is taken as its size in points.
    void setFont(const QFont& font);
    // The text on one line in the box (elided when longer), at the alignment.
    void text(const QRectF& box, const QString& text, Qt::Alignment align = Qt::AlignCenter);
    double textWidth(const QString& text) const;
    void fill(const QRectF& box, const QColor& colour);
    void frame(const QRectF& box, double width);
    void line(QPointF from, QPointF to, double width);
    // Texts spread over the width with equal space between them, the first at the right.
    void spreadLine(const QRectF& box, const QStringList& texts);

private:
    // A text shaped once in the painter's font and direction, measured and drawn from the same layout.
    struct Shaped {
        std::shared_ptr<QTextLayout> layout;
        double width = 0;
        double height = 0;
    };
    const Shaped& shaped(const QString& text, bool rightToLeft) const;
    void draw(const QRectF& at, const QString& shown, Qt::Alignment alignment, bool rightToLeft);
    QRectF device(const QRectF& box) const;
    QPointF device(QPointF point) const;

    QPagedPaintDevice& device_;
    QPainter painter_;
    QSizeF pageSize_;
    double scale_;
    QPointF offset_;
    // Reports repeat their texts (names, months, dates, headers on every page): each is shaped once per font.
    mutable QHash<QString, Shaped> shapedRightToLeft_;
    mutable QHash<QString, Shaped> shapedLeftToRight_;
    mutable QFont shapedFont_;
};

} // namespace pelvora

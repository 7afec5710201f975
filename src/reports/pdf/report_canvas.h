#pragma once

#include "reports/pdf/report_document.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPrinter;
class QRawFont;

namespace pelvora {

// The report font (Vazirmatn FD, whose digits have Persian shapes) at a size in points; throws
// std::runtime_error when it cannot be loaded.
QFont loadReportFont(int sizePt = 9);

// The A4 page format of the viewer (no margins: the reports keep their own).
QPageLayout a4PageFormat(QPageLayout::Orientation orientation = QPageLayout::Portrait);

// The PDF bytes of a document laid out on that page format (layOutReport, then reportPdfBytes): the title and
// the author text go into the document information, and the text layer says what was drawn
// (pdf_text_layer.h).
QByteArray renderReportPdf(const ReportPainter& paint, const QPageLayout& format, const QString& title);

// Prints the document laid out on the printer's page format; a printer that writes a PDF file gets the same
// text layer as renderReportPdf. Throws when the document cannot be made.
void printReport(const ReportPainter& paint, QPrinter& printer);

// The author text of the report documents.
QString reportAuthor();

// How a text wider than its box is fitted: a figure (an amount, a date, an id, a count) is drawn smaller
// until it fits, never cut; free text (names, descriptions) is cut with "…".
enum class TextFit { shrink, elide };

// Drawing in points from the paper's top-left corner, text right to left, on the pages of the document that
// layOutReport lays out on `device` (the canvas paints nothing itself: the document's steps are painted by
// the preview, the PDF and the printer). Throws std::logic_error on a device no layout is bound to.
class ReportCanvas {
public:
    explicit ReportCanvas(QPagedPaintDevice& device);
    QSizeF pageSize() const { return pageSize_; }
    void newPage();

    // The font's pixel size is taken as its size in points.
    void setFont(const QFont& font);
    // The current font's size in points.
    double fontSize() const { return fontSizePt_; }
    // The text on one line in the box, at the alignment; wider than the box, it is fitted as `fit` says.
    void text(const QRectF& box, const QString& text, Qt::Alignment align = Qt::AlignCenter,
              TextFit fit = TextFit::shrink);
    // The text centred in the box: on one line when it fits, else on two lines in the size `lineSizePt`
    // (broken at the blank that makes the wider line narrowest), each line shrunk to fit when it must.
    void wrappedText(const QRectF& box, const QString& text, double lineSizePt);
    // Widths in points, in the current font or at a size.
    double textWidth(const QString& text) const;
    double textWidth(const QString& text, double sizePt) const;
    // The wider line of the text broken on two lines as wrappedText breaks it, at a size (the whole text
    // when it has no blank).
    double wrappedWidth(const QString& text, double sizePt) const;
    void fill(const QRectF& box, const QColor& colour);
    void frame(const QRectF& box, double width);
    void line(QPointF from, QPointF to, double width);
    void lines(const QList<QLineF>& lines, double width);
    // A filled circle in the box; a picture covering the circle, centred, drawn at `dpi`.
    void disc(const QRectF& box, const QColor& colour);
    void circlePicture(const QRectF& box, const QImage& picture, double dpi);
    // Texts spread over the width with equal space between them, the first at the right. When they do not
    // fit, the line is drawn smaller (down to 7 points), then the texts whose indexes are in `elidable` are
    // cut; the others are never cut.
    void spreadLine(const QRectF& box, const QStringList& texts, const QList<int>& elidable = {});

private:
    // A text shaped once in a font size and direction: its size and its glyph runs with what each glyph
    // stands for.
    struct Shaped {
        double width = 0;
        double height = 0;
        std::shared_ptr<const QList<ShapedRun>> runs;
    };
    struct ShapeKey {
        QString text;
        int pixelSize = 0;
        bool rightToLeft = false;
        friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
        friend size_t qHash(const ShapeKey& k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.pixelSize, k.rightToLeft);
        }
    };
    // `pixels` 0: the current font's size.
    Shaped shaped(const QString& text, bool rightToLeft, int pixels = 0) const;
    QList<ShapedRun> makeRuns(const QTextLayout& layout, const QString& text) const;
    quint32 ligatureTailGlyph(const QRawFont& font, const QString& character, quint32 nonJoiner) const;
    void draw(const QRectF& at, const QString& shown, Qt::Alignment alignment, bool rightToLeft);
    int pixelSize() const { return font_.pixelSize(); }
    void setPixelSize(int pixels);
    QRectF device(const QRectF& box) const;
    QPointF device(QPointF point) const;

    QPagedPaintDevice& device_;
    ReportRecording* recording_ = nullptr;
    QFont font_; // the current font at the device's size
    QSizeF pageSize_;
    double scale_;
    QPointF offset_;
    double fontSizePt_ = 9;
    // Reports repeat their texts (names, months, dates, headers on every page): each is shaped once per size.
    mutable QHash<ShapeKey, Shaped> shapes_;
    // The invisible glyph of each further character of a ligature, by font face.
    mutable QHash<QString, QHash<QString, quint32>> ligatureTails_;
};

} // namespace pelvora

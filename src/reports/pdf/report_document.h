#pragma once

#include "reports/pdf/pdf_text_layer.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include <qcoro/qcorotask.h>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace pelvora {

// Draws a whole document on the paged device it is given, whose page layout the caller has set, through a
// ReportCanvas: the one routine behind the preview, the printer and the PDF. It runs once a document, in
// layOutReport (the canvas then lays the pages out instead of painting them). Throws when the document
// cannot be made (the font is missing).
using ReportPainter = std::function<void(QPagedPaintDevice& device)>;

// The resolution the pages are laid out at: the PDF's (a 9-point text is shaped at 36 pixels).
inline constexpr int reportResolution = 288;

// The face a run was shaped in. A raw font belongs to the thread that opened it (its FreeType face goes with
// that thread's font cache), and the pages are laid out on a worker that may end before they are painted:
// they keep the face, and each painting opens it again on its own thread (reportRawFont).
struct ReportFace {
    QString family;
    QString style;
    double pixelSize = 0;
    int weight = QFont::Normal;
    QFont::Style slant = QFont::StyleNormal;
    QFont::HintingPreference hinting = QFont::PreferDefaultHinting;
    bool operator==(const ReportFace&) const = default;
};
size_t qHash(const ReportFace& face, size_t seed = 0);
// The face of a raw font, and the raw font of a face on the calling thread.
ReportFace reportFaceOf(const QRawFont& font);
QRawFont reportRawFont(const ReportFace& face);

// A text as it was shaped: one glyph run (without its raw font), its face, and what each of its glyphs stands
// for (the text layer).
struct ShapedRun {
    QGlyphRun run;
    ReportFace face;
    QList<DrawnGlyph> glyphs;
};

// The steps of a page, in pixels at reportResolution from the paper's top-left corner.
struct ReportTextStep {
    QPointF origin;
    std::shared_ptr<const QList<ShapedRun>> runs; // shared by every place the same text is drawn
};
struct ReportFillStep {
    QRectF box;
    QColor colour;
};
struct ReportFrameStep {
    QRectF box;
    double width = 0;
};
struct ReportLinesStep {
    QList<QLineF> lines;
    double width = 0;
};
struct ReportDiscStep {
    QRectF box;
    QColor colour;
};
struct ReportPictureStep {
    QRectF box;   // the circle's box
    QImage cover; // already at the size it is drawn at
};
using ReportStep = std::variant<ReportTextStep, ReportFillStep, ReportFrameStep, ReportLinesStep,
                                ReportDiscStep, ReportPictureStep>;
using ReportPageSteps = std::vector<ReportStep>;

// A report laid out once: its pages as the canvas drew them, every text already shaped. The preview paints
// its pages at any scale, the PDF and the printer are written from it; nothing is laid out again. Immutable
// once made, so it is shared freely (std::shared_ptr<const ReportDocument>).
class ReportDocument {
public:
    explicit ReportDocument(const QPageLayout& format) : format_(format) {}
    const QPageLayout& format() const { return format_; }
    int pageCount() const { return int(pages_.size()); }
    // The paper in pixels at reportResolution.
    QSizeF pagePixels() const;
    // Paints page `page` (from 0) with the painter's transformation, one unit a pixel at reportResolution;
    // with a record, the runs of its texts are added to the record's last page as they are drawn.
    void paintPage(QPainter& painter, int page, DrawnTextRecord* record = nullptr) const;

    // What the canvas adds while it lays the document out.
    void newPage() { pages_.emplace_back(); }
    void add(ReportStep step) { pages_.back().push_back(std::move(step)); }

private:
    QPageLayout format_;
    std::vector<ReportPageSteps> pages_{ReportPageSteps()};
};

// Thrown by the canvas at a new page when the layout was asked to stop.
class ReportLayoutStopped : public std::exception {
public:
    const char* what() const noexcept override { return "the report layout was stopped"; }
};

// How a layout is followed from another thread: asked to stop, and the pages it has laid out so far.
struct ReportLayoutProgress {
    std::atomic<bool> stop{false};
    std::atomic<int> pages{0};
};

// Drops a reference to a document on a worker thread, after the events already posted, and gives the heap's
// free pages back to the system once the last one is gone there (a long report holds hundreds of
// megabytes in small blocks).
void releaseReportDocument(std::shared_ptr<const ReportDocument> document);

// Lays the report out on pages of the format: the painter run once, on no paper. Safe on any thread. Throws
// what the painter throws, ReportLayoutStopped when `progress` was asked to stop.
std::shared_ptr<const ReportDocument> layOutReport(const ReportPainter& paint, const QPageLayout& format,
                                                   ReportLayoutProgress* progress = nullptr);

// The same on a worker thread.
QCoro::Task<std::shared_ptr<const ReportDocument>>
layOutReportInBackground(ReportPainter paint, QPageLayout format,
                         std::shared_ptr<ReportLayoutProgress> progress);

// While it lives, a report canvas made on `device` lays its pages out into `document` (layOutReport).
class ReportRecording {
public:
    ReportRecording(const QPaintDevice& device, ReportDocument& document, ReportLayoutProgress* progress);
    ~ReportRecording();
    ReportRecording(const ReportRecording&) = delete;
    ReportRecording& operator=(const ReportRecording&) = delete;
    // The recording bound to the device, or null.
    static ReportRecording* of(const QPaintDevice& device);
    ReportDocument& document() const { return document_; }
    // A new page: ReportLayoutStopped when asked to stop.
    void newPage();

private:
    const QPaintDevice* device_;
    ReportDocument& document_;
    ReportLayoutProgress* progress_;
};

// Writes the pages of a document on a paged device (a PDF writer, a printer) in order, a few at a time, each
// scaled to the device's page (as laid out when the paper is the same), and records their text layer.
//
//   ReportPageWriter writer(document, pdfWriter);
//   while (!writer.done())
//       writer.write(30ms); // then let the event loop run
//   const DrawnTextRecord record = writer.finish();
class ReportPageWriter {
public:
    ReportPageWriter(std::shared_ptr<const ReportDocument> document, QPagedPaintDevice& device);
    ~ReportPageWriter();
    ReportPageWriter(const ReportPageWriter&) = delete;
    ReportPageWriter& operator=(const ReportPageWriter&) = delete;
    bool done() const;
    int pagesWritten() const { return next_; }
    int pageCount() const;
    // Writes pages until all are written or `budget` has passed (one page at least).
    void write(std::chrono::milliseconds budget = std::chrono::milliseconds::max());
    // Ends the painting (a printer or a writer to a file has written it) and gives the text layer.
    DrawnTextRecord finish();

private:
    std::shared_ptr<const ReportDocument> document_;
    QPagedPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
    DrawnTextRecord record_;
    int next_ = 0;
};

// The PDF bytes of a laid-out document: written at once, the title and the author text in the document
// information, its text layer mended (pdf_text_layer.h).
QByteArray reportPdfBytes(const std::shared_ptr<const ReportDocument>& document, const QString& title);

// The same, a few pages at a time with the event loop running between them: `goOn` is asked with the pages
// written after each slice, and the write ends with ReportLayoutStopped when it answers false.
QCoro::Task<QByteArray> reportPdfBytesInSlices(std::shared_ptr<const ReportDocument> document, QString title,
                                               std::function<bool(int written)> goOn);

// Prints a laid-out document on the printer; a printer that writes a PDF file gets its text layer too.
void printReportDocument(const std::shared_ptr<const ReportDocument>& document, QPrinter& printer);

} // namespace pelvora

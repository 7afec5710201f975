/*
 * Lays a report out once into pages of drawing steps, then replays those steps on a painter, a PDF
 * writer or a printer. During the layout, a map from device to recording, shared by all threads
 * under one mutex, leads the canvas to the document it fills. ReportPageWriter replays the pages
 * in order, scaled to its device, and gathers a record of the text drawn. The painting has to end
 * before the finished PDF bytes and that record go to mendPdfText.
 */
#include "reports/pdf/report_document.h"

#include "reports/pdf/report_canvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pelvora {

namespace {

std::mutex& recordingsLock() {
    static std::mutex lock;
    return lock;
}

// Hold recordingsLock() for every access. The map does not own its values: an entry stands exactly
// as long as its ReportRecording lives.
std::unordered_map<const QPaintDevice*, ReportRecording*>& recordings() {
    static std::unordered_map<const QPaintDevice*, ReportRecording*> bound;
    return bound;
}

// What the document information says, and pages without margins of the writer's own.
void setUpPdfWriter(QPdfWriter& writer, const QPageLayout& format, const QString& title) {
    // At 288 dots an inch a point is four pixels, the unit of the recorded steps, so a page on its
    // own paper size is written at scale 1.
    writer.setResolution(reportResolution);
    writer.setPageLayout(format);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(title);
    writer.setCreator(reportAuthor());
}

struct StepPainter {
    QPainter& painter;
    DrawnTextRecord* record;
    // The faces opened on this thread for this page.
    mutable QHash<ReportFace, QRawFont> fonts;
    void operator()(const ReportTextStep& s) const {
        painter.setPen(Qt::black);
        for (const ShapedRun& run : *s.runs) {
            if (run.glyphs.isEmpty())
                continue;
            auto font = fonts.constFind(run.face);
            if (font == fonts.constEnd())
                font = fonts.insert(run.face, reportRawFont(run.face));
            // The stored run is shared by every place that draws this text and has no raw font, so
            // a copy takes the font opened on this thread.
            QGlyphRun drawn = run.run;
            drawn.setRawFont(*font);
            painter.drawGlyphRun(s.origin, drawn);
            if (record)
                record->addRun(run.glyphs);
        }
    }
    void operator()(const ReportFillStep& s) const { painter.fillRect(s.box, s.colour); }
    void operator()(const ReportFrameStep& s) const {
        painter.setPen(QPen(Qt::black, s.width));
        // drawRect also fills with the current brush, which would cover what lies inside the
        // frame.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(s.box);
    }
    void operator()(const ReportLinesStep& s) const {
        painter.setPen(QPen(Qt::black, s.width));
        painter.drawLines(s.lines);
    }
    void operator()(const ReportDiscStep& s) const {
        QPainterPath circle;
        circle.addEllipse(s.box);
        painter.fillPath(circle, s.colour);
    }
    void operator()(const ReportPictureStep& s) const {
        QPainterPath circle;
        circle.addEllipse(s.box);
        // Without the save and restore, the circular clip would cut off the later steps of the
        // page.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(circle, Qt::IntersectClip);
        painter.drawImage(s.box, s.cover);
        painter.restore();
    }
};

} // namespace

size_t qHash(const ReportFace& face, size_t seed) {
    return qHashMulti(seed, face.family, face.style, face.pixelSize, face.weight, int(face.slant),
                      int(face.hinting));
}

ReportFace reportFaceOf(const QRawFont& font) {
    return {font.familyName(), font.styleName(), font.pixelSize(),
            font.weight(),     font.style(),     font.hintingPreference()};
}

QRawFont reportRawFont(const ReportFace& face) {
    QFont font(face.family);
    font.setStyleName(face.style);
    font.setWeight(QFont::Weight(face.weight));
    font.setStyle(face.slant);
    font.setHintingPreference(face.hinting);
    // Glyph indexes mean something only in the face they were shaped in, so another family must
    // not be merged in.
    font.setStyleStrategy(QFont::NoFontMerging);
    // QFont takes whole pixel sizes from 1 up, so a size of 36.5 is matched at 36 here and set
    // exactly on the raw font below.
    font.setPixelSize(std::max(1, int(face.pixelSize)));
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(face.pixelSize);
    return raw;
}

// Pixels are points times 288 / 72 = 4: an A4 page of 595 x 842 points gives 2380 x 3368.
QSizeF ReportDocument::pagePixels() const {
    return format_.fullRectPoints().size() * (reportResolution / 72.0);
}

void ReportDocument::paintPage(QPainter& painter, int page, DrawnTextRecord* record) const {
    if (page < 0 || page >= pageCount())
        return;
    // One StepPainter serves the whole page, so each face is opened once a page, however many runs
    // use it.
    const StepPainter paint{painter, record, {}};
    for (const ReportStep& step : pages_[size_t(page)])
        std::visit(paint, step);
}

// Takes one recording per device at a time, since a second would replace the first one's entry.
// The document and the progress are only referred to and must outlive the recording.
ReportRecording::ReportRecording(const QPaintDevice& device, ReportDocument& document,
                                 ReportLayoutProgress* progress)
    : device_(&device), document_(document), progress_(progress) {
    const std::lock_guard<std::mutex> hold(recordingsLock());
    recordings()[device_] = this;
}

ReportRecording::~ReportRecording() {
    const std::lock_guard<std::mutex> hold(recordingsLock());
    recordings().erase(device_);
}

// The lock covers the lookup, not the use of the result: the pointer is good only while the layout
// that made the recording is still running.
ReportRecording* ReportRecording::of(const QPaintDevice& device) {
    const std::lock_guard<std::mutex> hold(recordingsLock());
    const auto found = recordings().find(&device);
    return found == recordings().end() ? nullptr : found->second;
}

// A stop is noticed only here, between pages, before the new page is added. The document starts
// with one page, so the first call brings the count to 2.
void ReportRecording::newPage() {
    if (progress_ && progress_->stop.load())
        throw ReportLayoutStopped();
    document_.newPage();
    if (progress_)
        progress_->pages.store(document_.pageCount());
}

void releaseReportDocument(std::shared_ptr<const ReportDocument> document) {
    if (!document)
        return;
    auto release = [document = std::move(document)]() mutable {
        QThreadPool::globalInstance()->start([document = std::move(document)]() mutable {
            // Read before the reset, which empties the pointer; a count of 1 means that this
            // reference is the last.
            const bool last = document.use_count() == 1;
            document.reset();
#ifdef __GLIBC__
            if (last)
                malloc_trim(0);
#else
            (void)last;
#endif
        });
    };
    // The queued call runs behind events already posted to the application's thread; with no
    // application there is no such queue, and the work goes straight to the pool.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(release), Qt::QueuedConnection);
    else
        release();
}

std::shared_ptr<const ReportDocument> layOutReport(const ReportPainter& paint, const QPageLayout& format,
                                                   ReportLayoutProgress* progress) {
    auto document = std::make_shared<ReportDocument>(format);
    // The writer only carries the page format and the resolution to the canvas: nothing is painted on it.
    QBuffer nowhere;
    QPdfWriter paper(&nowhere);
    setUpPdfWriter(paper, format, QString());
    {
        // The block ends the recording, also when the painter throws, so that the map entry is
        // gone before `paper` is destroyed and its address can be used again.
        const ReportRecording recording(paper, *document, progress);
        paint(paper);
    }
    // A report that never asks for a new page has stored no count until now.
    if (progress)
        progress->pages.store(document->pageCount());
    return document;
}

QCoro::Task<std::shared_ptr<const ReportDocument>>
layOutReportInBackground(ReportPainter paint, QPageLayout format,
                         std::shared_ptr<ReportLayoutProgress> progress) {
    using Outcome = std::pair<std::shared_ptr<const ReportDocument>, std::exception_ptr>;
    // The exception travels as part of the result and is rethrown after the co_await, so the
    // awaiting code gets the type that was thrown, not QtConcurrent's wrapper for unknown
    // exceptions.
    QFuture<Outcome> laying = QtConcurrent::run([paint = std::move(paint), format, progress] {
        try {
            return Outcome{layOutReport(paint, format, progress.get()), nullptr};
        } catch (...) {
            return Outcome{nullptr, std::current_exception()};
        }
    });
    Outcome outcome = co_await laying;
    if (outcome.second)
        std::rethrow_exception(outcome.second);
    co_return std::move(outcome.first);
}

ReportPageWriter::ReportPageWriter(std::shared_ptr<const ReportDocument> document, QPagedPaintDevice& device)
    : document_(std::move(document)), device_(device), painter_(std::make_unique<QPainter>()) {
    if (!painter_->begin(&device))
        throw std::runtime_error("the report page cannot be painted");
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    // The painter starts at the paintable rectangle; the pages keep their own margins from the paper's edge.
    // A paper of another size takes the page scaled to fit it.
    const QPageLayout layout = device.pageLayout();
    const QSizeF paper = layout.fullRectPoints().size();
    const QSizeF laidOut = document_->format().fullRectPoints().size();
    // The smaller ratio keeps the proportions and the whole page on the paper: A4 on A5 gives
    // min(420 / 595, 595 / 842), about 0.706.
    const double fit = laidOut.isEmpty()
                           ? 1.0
                           : std::min(paper.width() / laidOut.width(), paper.height() / laidOut.height());
    const double toDevice = device.logicalDpiX() / 72.0;
    // Moved before scaling, so the shift counts in device pixels: at 600 dpi a 12-point margin
    // moves the origin 100 pixels left and up. On the same paper size the scale is then 600 / 288,
    // about 2.08.
    painter_->translate(-layout.paintRectPoints().topLeft() * toDevice);
    painter_->scale(fit * toDevice * 72.0 / reportResolution, fit * toDevice * 72.0 / reportResolution);
}

// Covers a write given up before finish(). The painter still needs its device here, so the device
// must outlive this object.
ReportPageWriter::~ReportPageWriter() {
    if (painter_->isActive())
        painter_->end();
}

bool ReportPageWriter::done() const {
    return next_ >= document_->pageCount();
}

int ReportPageWriter::pageCount() const {
    return document_->pageCount();
}

void ReportPageWriter::write(std::chrono::milliseconds budget) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The device already has its first page when painting begins, so a new one is asked for
        // only from the second on. The record turns its page too, to stay in step.
        if (next_ > 0) {
            device_.newPage();
            record_.newPage();
        }
        document_->paintPage(*painter_, next_, &record_);
        ++next_;
        // Checked after a page is painted, so a slow page can overrun the budget.
        if (budget != std::chrono::milliseconds::max() && clock.elapsed() >= budget.count())
            return;
    }
}

// Moves the record out, so call it once, after the last write.
DrawnTextRecord ReportPageWriter::finish() {
    if (painter_->isActive())
        painter_->end();
    return std::move(record_);
}

QByteArray reportPdfBytes(const std::shared_ptr<const ReportDocument>& document, const QString& title) {
    QByteArray bytes;
    DrawnTextRecord record;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setUpPdfWriter(writer, document->format(), title);
        ReportPageWriter pages(document, writer);
        pages.write();
        record = pages.finish();
    }
    // When mendPdfText returns nothing, the PDF is handed over as it was written.
    return mendPdfText(bytes, record).value_or(bytes);
}

QCoro::Task<QByteArray> reportPdfBytesInSlices(std::shared_ptr<const ReportDocument> document, QString title,
                                               std::function<bool(int written)> goOn) {
    using namespace std::chrono_literals;
    // Held across the pauses; destroyed in reverse order (the painting ends before its writer goes).
    struct Writing {
        QByteArray bytes;
        // The buffer points at `bytes` beside it, so a Writing must not be moved; the unique_ptr
        // holds it in place.
        QBuffer buffer{&bytes};
        std::unique_ptr<QPdfWriter> writer;
        std::unique_ptr<ReportPageWriter> pages;
    };
    auto writing = std::make_unique<Writing>();
    writing->buffer.open(QIODevice::WriteOnly);
    writing->writer = std::make_unique<QPdfWriter>(&writing->buffer);
    setUpPdfWriter(*writing->writer, document->format(), title);
    writing->pages = std::make_unique<ReportPageWriter>(document, *writing->writer);
    while (!writing->pages->done()) {
        writing->pages->write(30ms);
        auto pause = QCoro::sleepFor(0ms);
        co_await std::move(pause);
        // Asked after the pause, so a cancel handled by the event loop meanwhile takes effect
        // before the next slice, and even after the last one.
        if (!goOn(writing->pages->pagesWritten()))
            throw ReportLayoutStopped();
    }
    DrawnTextRecord record = writing->pages->finish();
    // The order matters: the painter goes before its writer and the writer before the buffer
    // closes; only then are the bytes complete and free to be moved out.
    writing->pages.reset();
    writing->writer.reset();
    writing->buffer.close();
    QByteArray bytes = std::move(writing->bytes);
    writing.reset();
    // The text layer is written into the document on a worker: a pass over every object of the file.
    QFuture<QByteArray> mending = QtConcurrent::run([bytes = std::move(bytes), record = std::move(record)] {
        return mendPdfText(bytes, record).value_or(bytes);
    });
    QByteArray mended = co_await mending;
    co_return mended;
}

void printReportDocument(const std::shared_ptr<const ReportDocument>& document, QPrinter& printer) {
    const QString path = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    DrawnTextRecord record;
    {
        ReportPageWriter pages(document, printer);
        pages.write();
        record = pages.finish(); // a printer writing a file has written and closed it
    }
    // Without an output file there is nothing to mend.
    if (path.isEmpty())
        return;
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return;
    const std::optional<QByteArray> mended = mendPdfText(written.readAll(), record);
    written.close();
    if (!mended)
        return;
    // QSaveFile replaces the printed file only on commit, so a failed or short write leaves the
    // PDF as the printer wrote it.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(*mended) == mended->size())
        file.commit();
}

} // namespace pelvora

/*
 * Lays a report out in the background, then previews, saves and prints the one resulting document.
 * A rebuild drops the old pages, shows the building page and starts a layout under a new
 * generation number; the layout comes back with a document or an error and shows the page for it.
 * Layout, saving and printing share one busy flag, which disables the toolbar. The screen may be
 * deleted while its tasks are suspended, so they test a guarded pointer before touching it again.
 */
#include "reports/viewer/report_viewer_screen.h"

#include "ui_kit/dialogs/file_dialogs.h"
#include "ui_kit/dialogs/modal_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/progress_dialog.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace pelvora {

namespace {

constexpr int toolbarHeight = 56;
constexpr int toolbarIcon = 24;

const QString buildingText = QStringLiteral("در حال آماده‌سازی صفحه‌ها…");
const QString savingText = QStringLiteral("در حال ایجاد فایل PDF…");

QString pagesLaidOutText(int pages) {
    return QStringLiteral("%1 صفحه").arg(pages);
}

QString pagesWrittenText(int written, int pages) {
    return QStringLiteral("صفحه %1 از %2").arg(written).arg(pages);
}

// The PDF of the pages laid out, written a few pages at a time behind the progress dialog, which counts
// them; stopped when the viewer goes.
QCoro::Task<QByteArray> writtenPdf(QPointer<QWidget> viewer, std::shared_ptr<const ReportDocument> document,
                                   QString title) {
    // Read now, because the document is moved into the writer further down.
    const int pages = document->pageCount();
    QPointer<Route> progress = showProgressDialog(viewer, savingText, pagesWrittenText(0, pages));
    // Both the route and its navigator may be gone by the time the writing ends, so they are
    // looked up at the moment of closing.
    auto closeProgress = [progress] {
        if (progress)
            if (Navigator* navigator = Navigator::of(progress))
                navigator->close(progress);
    };
    // The writer calls this with the number of pages written, and a false result asks it to stop.
    // A missing progress dialog only skips the count; just the loss of the viewer ends the
    // writing.
    std::function<bool(int)> goOn = [viewer, progress, pages](int written) {
        if (progress)
            if (auto* count = progress->findChild<QLabel*>(QStringLiteral("progressSubtitle")))
                count->setText(pagesWrittenText(written, pages));
        return !viewer.isNull();
    };
    // The exception is held back so that the progress dialog closes after a failure as well as
    // after a success, before the caller sees the error.
    std::exception_ptr failure;
    QByteArray bytes;
    try {
        auto writing = reportPdfBytesInSlices(std::move(document), std::move(title), std::move(goOn));
        bytes = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    closeProgress();
    if (failure)
        std::rethrow_exception(failure);
    co_return bytes;
}

QCoro::Task<std::shared_ptr<QPrinter>> systemPrintDialog(QWidget* context, QString jobName,
                                                         QPageLayout format) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(format);
    // Puts the painter's origin at the corner of the paper instead of the corner of the margins,
    // so the drawing can use the whole sheet.
    printer->setFullPage(true);
    auto* dialog = new QPrintDialog(printer.get(), context ? context->window() : nullptr);
    dialog->setWindowTitle(list_texts::print);
    // Found by the object name of a child inside the print dialog; a dialog without such a field
    // is left as it is.
    if (auto* outputFile = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
        showTextAsSpelled(outputFile);
    // The dialog refers to the printer until it is deleted, which may come after this task has ended.
    QObject::connect(dialog, &QObject::destroyed, [printer] {});
    auto asking = awaitDialogAccepted(dialog, context);
    const bool accepted = co_await std::move(asking);
    if (!accepted)
        co_return std::shared_ptr<QPrinter>();
    co_return printer;
}

QToolButton* toolbarButton(const QString& tip, Icon icon, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // The button shows an icon without text, so the tip is also the name a screen reader speaks.
    button->setAccessibleName(tip);
    button->setIcon(makeIcon(icon, toolbarIcon, Qt::white));
    button->setIconSize(QSize(toolbarIcon, toolbarIcon));
    button->setFixedSize(48, 48);
    // A round tint under the pointer, as the title bar's: the style's raised panel is a white square.
    setTitleBarButtonLook(button);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool isLandscape(const QPageLayout& format) {
    // Judged by the sides of the whole sheet, margins included; equal sides count as portrait.
    const QRectF r = format.fullRectPoints();
    return r.width() > r.height();
}

constexpr double printMarginPoints = 14.17; // 5 mm

} // namespace

ReportViewerPlatform ReportViewerPlatform::system() {
    // The braces fill the SaveFilePlatform base first, then openFile and choosePrinter in the
    // order of their declaration, so the entries must follow that order.
    return {SaveFilePlatform::system(
                {QStringLiteral("ذخیره فایل PDF"), QStringLiteral("فایل PDF"), QStringLiteral("pdf")}),
            [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
            systemPrintDialog};
}

ReportViewerScreen::ReportViewerScreen(ReportPainter paint, QString fileName, ReportViewerPlatform platform,
                                       QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)), fileName_(std::move(fileName)),
      platform_(std::move(platform)), format_(a4PageFormat(QPageLayout::Portrait)) {
    setObjectName(QStringLiteral("reportViewer"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    stack_ = new QStackedWidget(this);
    preview_ = new ReportPagesView(stack_);
    preview_->setObjectName(QStringLiteral("reportPages"));
    // Mouse events on the pages go to the scroll area's viewport, not to the area itself, so the
    // double click is caught there.
    preview_->viewport()->installEventFilter(this);
    stack_->addWidget(preview_);

    auto* errorPage = new QWidget(stack_);
    errorPage->setObjectName(QStringLiteral("reportPageError"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    errorLabel_ = new QLabel(errorPage);
    errorLabel_->setObjectName(QStringLiteral("reportErrorText"));
    // An exception's message may contain "<" or "&", which must be shown and not read as markup.
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setWordWrap(true);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorLabel_);
    retryButton_ = new QPushButton(kit_texts::retry, errorPage);
    retryButton_->setObjectName(QStringLiteral("retryButton"));
    connect(retryButton_, &QPushButton::clicked, this, [this] { rebuild(); });
    errorColumn->addWidget(retryButton_, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    // This is the second page added, and layOut shows it by its index 1, so a page inserted before
    // it would break the error display.
    stack_->addWidget(errorPage);

    buildingPage_ = new QWidget(stack_);
    buildingPage_->setObjectName(QStringLiteral("reportBuilding"));
    auto* buildingColumn = new QVBoxLayout(buildingPage_);
    buildingColumn->addStretch();
    buildingColumn->addWidget(new LoadingIndicator(buildingPage_), 0, Qt::AlignHCenter);
    auto* buildingLabel = new QLabel(buildingText, buildingPage_);
    buildingLabel->setObjectName(QStringLiteral("reportBuildingText"));
    buildingLabel->setAlignment(Qt::AlignCenter);
    buildingColumn->addSpacing(32);
    buildingColumn->addWidget(buildingLabel);
    buildingCount_ = new QLabel(buildingPage_);
    buildingCount_->setObjectName(QStringLiteral("reportBuildingCount"));
    buildingCount_->setAlignment(Qt::AlignCenter);
    buildingCount_->setFont(theme::text::subtitle.font());
    buildingColumn->addSpacing(8);
    buildingColumn->addWidget(buildingCount_);
    buildingColumn->addStretch();
    stack_->addWidget(buildingPage_);
    buildingTicks_ = new QTimer(this);
    buildingTicks_->setInterval(100);
    // The count is polled every 100 ms from the progress object shared with the layout. A tick
    // that comes after that object was let go leaves the text unchanged.
    connect(buildingTicks_, &QTimer::timeout, this, [this] {
        if (layout_)
            buildingCount_->setText(pagesLaidOutText(layout_->pages.load()));
    });
    column->addWidget(stack_, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("reportToolbar"));
    bar->setFixedHeight(toolbarHeight);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, theme::color(theme::colors::primary));
    bar->setPalette(barPalette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    pdfButton_ = toolbarButton(QStringLiteral("PDF"), Icon::pictureAsPdf, QStringLiteral("pdfButton"), bar);
    printButton_ = toolbarButton(list_texts::print, Icon::print, QStringLiteral("printButton"), bar);
    orientationButton_ = toolbarButton(QStringLiteral("جهت صفحه"), Icon::screenRotation,
                                       QStringLiteral("orientationButton"), bar);
    row->addStretch();
    for (QToolButton* button : {pdfButton_, printButton_, orientationButton_}) {
        row->addWidget(button);
        row->addStretch();
    }
    column->addWidget(bar);
    connect(pdfButton_, &QToolButton::clicked, this,
            [this] { runGuarded(this, sharePdf(), QStringLiteral("sharePdf")); });
    connect(printButton_, &QToolButton::clicked, this,
            [this] { runGuarded(this, printPdf(), QStringLiteral("printPdf")); });
    connect(orientationButton_, &QToolButton::clicked, this, [this] { togglePageOrientation(); });
    updateOrientationIcon();
    setBusy(true);
    // Runs once control is back in the event loop, so the creator can still connect to built() or
    // set a title. With this screen as the context, the call is dropped if the screen is deleted
    // first.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

ReportViewerScreen::~ReportViewerScreen() {
    // The preview gives up its reference before the screen's own is released. That one need not be
    // the last either, since a PDF still being written keeps the document too.
    stopLayout();
    preview_->setDocument(nullptr);
    releaseReportDocument(std::move(document_));
}

QString ReportViewerScreen::jobName() const {
    // "sales.pdf" gives "sales". The comparison is case-sensitive, so "sales.PDF" stays whole.
    return fileName_.endsWith(QStringLiteral(".pdf")) ? fileName_.chopped(4) : fileName_;
}

int ReportViewerScreen::pageCount() const {
    return error_ || !document_ ? 0 : document_->pageCount();
}

bool ReportViewerScreen::showsError() const {
    return error_.has_value();
}

QString ReportViewerScreen::errorText() const {
    return error_.value_or(QString());
}

void ReportViewerScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QToolButton* button : {pdfButton_, printButton_, orientationButton_})
        button->setEnabled(!busy);
}

void ReportViewerScreen::stopLayout() {
    // This asks for a stop and does not wait for it. The layout's task ends later, through
    // ReportLayoutStopped or by failing the generation check in layOut.
    if (layout_)
        layout_->stop.store(true);
    layout_.reset();
}

void ReportViewerScreen::rebuild() {
    setBusy(true);
    error_.reset();
    // Has to come before the new progress object is made, because the stop flag is reached through
    // layout_.
    stopLayout();
    // The pages shown go before new ones are laid out.
    zoomed_ = false;
    preview_->setZoomFactor(1);
    preview_->setDocument(nullptr);
    releaseReportDocument(std::move(document_));
    // Makes sure the pointer is null whatever the release did with its argument: while the new
    // pages are laid out, pageCount and sharePdf take null to mean that there are none.
    document_.reset();
    layout_ = std::make_shared<ReportLayoutProgress>();
    buildingCount_->setText(pagesLaidOutText(0));
    stack_->setCurrentWidget(buildingPage_);
    buildingTicks_->start();
    // The number goes up before the task starts. A layout started as 3 that still finishes after
    // this finds generation_ at 4 and discards its result.
    runGuarded(this, layOut(++generation_), QStringLiteral("report layout"));
}

QCoro::Task<void> ReportViewerScreen::layOut(int generation) {
    QPointer<ReportViewerScreen> self(this);
    std::shared_ptr<const ReportDocument> document;
    std::optional<QString> error;
    try {
        auto laying = layOutReportInBackground(paint_, format_, layout_);
        document = co_await std::move(laying);
    } catch (const ReportLayoutStopped&) {
        // A stop comes from the destructor or from rebuild, so either the screen is gone or a
        // newer layout already runs and will end the busy state itself.
        co_return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("the document could not be built");
    }
    // The pointer is tested first, as generation_ is a member and cannot be read once the screen
    // is gone.
    if (!self || generation != generation_)
        co_return; // gone, or laid out again meanwhile
    // Only the wanted layout gets this far, so the progress object dropped here is its own and not
    // that of a newer one.
    layout_.reset();
    buildingTicks_->stop();
    error_ = error;
    document_ = std::move(document);
    if (error_) {
        errorLabel_->setText(*error_);
        stack_->setCurrentIndex(1);
    } else {
        preview_->setDocument(document_);
        stack_->setCurrentWidget(preview_);
    }
    // Cleared before the signal, so that a slot connected to built() can start saving or printing,
    // which a busy screen turns away.
    setBusy(false);
    emit built();
}

void ReportViewerScreen::setPainter(ReportPainter paint) {
    paint_ = std::move(paint);
    // Needs no wait for a layout that still runs: it is stopped, and the new generation number
    // outdates it.
    rebuild();
}

void ReportViewerScreen::togglePageOrientation() {
    if (busy_)
        return;
    // The new format is stored before rebuild, which lays the pages out with format_.
    format_ = a4PageFormat(isLandscape(format_) ? QPageLayout::Portrait : QPageLayout::Landscape);
    updateOrientationIcon();
    rebuild();
}

void ReportViewerScreen::updateOrientationIcon() {
    IconTransform turn;
    turn.rotation = isLandscape(format_) ? -45 : 45;
    orientationButton_->setIcon(makeIcon(Icon::screenRotation, toolbarIcon, Qt::white, turn));
}

QCoro::Task<void> ReportViewerScreen::sharePdf() {
    if (busy_ || !document_)
        co_return;
    QPointer<ReportViewerScreen> self(this);
    setBusy(true);
    SaveFileJob job;
    job.suggestedName = fileName_;
    job.suffix = QStringLiteral("pdf");
    // The job holds its own references to the pages and the title, so a rebuild meanwhile does not
    // change what is written. writtenPdf takes its arguments by value, so its task does not depend
    // on this lambda's captures once it has been started.
    job.bytes = [viewer = QPointer<QWidget>(this), document = document_, name = documentTitle()] {
        return writtenPdf(viewer, document, name); // the pages laid out, not laid out again
    };
    job.savedText = QStringLiteral("فایل PDF با موفقیت ذخیره شد.");
    job.where = QStringLiteral("sharePdf");
    // The busy state is ended by this callback and not after the co_await below; without it the
    // toolbar would stay disabled.
    job.ended = [self] {
        if (self)
            self->setBusy(false);
    };
    auto saving = saveFileAs(this, platform_, std::move(job));
    const std::optional<QString> path = co_await std::move(saving);
    // No path means there is no file to open. The pointer is tested first because platform_
    // belongs to the screen.
    if (self && path)
        platform_.openFile(*path);
}

QPageLayout ReportViewerScreen::computePrintPageFormat() const {
    if (!document_ || pageCount() == 0)
        return format_;
    const QSizeF points = document_->format().fullRectPoints().size();
    // A landscape A4 sheet of 842 x 595 points is transposed to 595 x 842, recognised as A4 and
    // turned back by the Landscape orientation. The fuzzy match allows for small rounding
    // differences in the points.
    const bool landscape = points.width() > points.height();
    // The paper named in its upright form (A4 when it is A4), turned by the orientation.
    const QPageSize paper(landscape ? points.transposed() : points, QPageSize::Point, QString(),
                          QPageSize::FuzzyMatch);
    const QMarginsF margins(printMarginPoints, printMarginPoints, printMarginPoints, printMarginPoints);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Point);
}

QCoro::Task<void> ReportViewerScreen::printPdf() {
    if (busy_)
        co_return;
    QPointer<ReportViewerScreen> self(this);
    setBusy(true);
    try {
        auto choosing = platform_.choosePrinter(this, jobName(), computePrintPageFormat());
        std::shared_ptr<QPrinter> printer = co_await std::move(choosing);
        if (self && printer)
            printOn(*printer);
    } catch (...) {
        // The failure is reported and goes no further, so the task ends normally and still reaches
        // the end of the busy state.
        reportToCrashReporter(ReportedError::fromCurrentException(),
                              QStringLiteral("printing: while printing a PDF"));
    }
    // Success, cancelling and failure all arrive here, but the screen may have been deleted while
    // the dialog was open.
    if (self)
        setBusy(false);
}

void ReportViewerScreen::printOn(QPrinter& printer) {
    // A PDF file takes its title from the document name; a printer's queue shows the job name.
    printer.setDocName(printer.outputFormat() == QPrinter::PdfFormat ? documentTitle() : jobName());
    // Set here as well, because this method can be called directly with a printer that printPdf
    // did not prepare.
    printer.setFullPage(true);
    if (document_)
        printReportDocument(document_, printer);
}

void ReportViewerScreen::toggleZoom() {
    QScrollBar* bar = preview_->verticalScrollBar();
    if (!zoomed_) {
        rememberedScroll_ = bar->value();
        // Read before the zoom changes, because the result depends on the page height. With pages
        // 1000 high, page 4 starts at 4 * 1012 = 4048 when fitted and at 4 * 2012 = 8048 when
        // zoomed, so the page number is carried over and not the scroll value.
        const int page = preview_->currentPage();
        preview_->setZoomFactor(preview_->zoomFactor() * 2);
        preview_->setCurrentPage(page);
        zoomed_ = true;
        return;
    }
    zoomed_ = false;
    preview_->setZoomFactor(1);
    // Comes after the zoom is back at 1, when the scroll range is again the one this value was
    // taken from. If a resize has made that range shorter, the scroll bar clamps the value.
    bar->setValue(rememberedScroll_);
}

bool ReportViewerScreen::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on the preview's viewport alone, so the watched object needs no
    // check. A double click while busy or after an error passes through unhandled.
    if (event->type() == QEvent::MouseButtonDblClick && !busy_ && !error_) {
        toggleZoom();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* makeReportPage(const QString& title, ReportViewerScreen* viewer) {
    // Created without a parent, so it belongs to the caller until it is placed somewhere. The
    // viewer becomes its child and is deleted with it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportPage"));
    page->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(title, makeTitleBarBackButton(page), page));
    viewer->setParent(page);
    column->addWidget(viewer, 1);
    return page;
}

} // namespace pelvora

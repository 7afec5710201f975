#include "reports/viewer/report_viewer_screen.h"

#include "ui_kit/dialogs/file_dialogs.h"
#include "ui_kit/dialogs/modal_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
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

QCoro::Task<QByteArray> renderedPdf(ReportPainter paint, QPageLayout format, QString jobName) {
    co_return renderReportPdf(paint, format, jobName);
}

QCoro::Task<std::shared_ptr<QPrinter>> systemPrintDialog(QWidget* context, QString jobName,
                                                         QPageLayout format) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(format);
    printer->setFullPage(true);
    auto* dialog = new QPrintDialog(printer.get(), context ? context->window() : nullptr);
    dialog->setWindowTitle(QStringLiteral("چاپ"));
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
    const QRectF r = format.fullRectPoints();
    return r.width() > r.height();
}

constexpr double printMarginPoints = 14.17; // 5 mm

} // namespace

ReportViewerPlatform ReportViewerPlatform::system() {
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
    previewPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    previewPrinter_->setPageLayout(format_);
    previewPrinter_->setFullPage(true);
    preview_ = new QPrintPreviewWidget(previewPrinter_.get(), stack_);
    preview_->setObjectName(QStringLiteral("reportPages"));
    preview_->setLayoutDirection(Qt::LeftToRight);
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->setZoomMode(QPrintPreviewWidget::FitToWidth);
    preview_->setStyleSheet(
        QStringLiteral("QGraphicsView { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 #9E9E9E, stop:1 #616161); border: none; }"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &ReportViewerScreen::paintPreview);
    if (auto* view = preview_->findChild<QGraphicsView*>())
        view->viewport()->installEventFilter(this);
    stack_->addWidget(preview_);

    auto* errorPage = new QWidget(stack_);
    errorPage->setObjectName(QStringLiteral("reportPageError"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    errorLabel_ = new QLabel(errorPage);
    errorLabel_->setObjectName(QStringLiteral("reportErrorText"));
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setWordWrap(true);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorLabel_);
    retryButton_ = new QPushButton(QStringLiteral("تلاش دوباره"), errorPage);
    retryButton_->setObjectName(QStringLiteral("retryButton"));
    connect(retryButton_, &QPushButton::clicked, this, [this] { rebuild(); });
    errorColumn->addWidget(retryButton_, 0, Qt::AlignHCenter);
    errorColumn->addStretch();
    stack_->addWidget(errorPage);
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
    printButton_ = toolbarButton(QStringLiteral("چاپ"), Icon::print, QStringLiteral("printButton"), bar);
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
    // The preview paints when it is first shown; a viewer never shown (a test) builds at once.
    QTimer::singleShot(0, this, [this] {
        if (!preview_->isVisible())
            rebuild();
    });
}

ReportViewerScreen::~ReportViewerScreen() {
    disconnect(preview_, nullptr, this, nullptr);
}

QString ReportViewerScreen::jobName() const {
    return fileName_.endsWith(QStringLiteral(".pdf")) ? fileName_.chopped(4) : fileName_;
}

int ReportViewerScreen::pageCount() const {
    return error_ ? 0 : preview_->pageCount();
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

void ReportViewerScreen::rebuild() {
    setBusy(true);
    error_.reset();
    stack_->setCurrentWidget(preview_);
    preview_->updatePreview();
}

void ReportViewerScreen::paintPreview(QPrinter* printer) {
    renderedPage_.reset();
    try {
        paint_(*printer);
        error_.reset();
        renderedResolution_ = printer->resolution();
        renderedPage_ = printer->pageLayout().fullRectPixels(renderedResolution_).size();
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    } catch (...) {
        error_ = QStringLiteral("the document could not be built");
    }
    // The preview lays its pages out after this returns.
    QTimer::singleShot(0, this, [this] {
        if (error_) {
            errorLabel_->setText(*error_);
            stack_->setCurrentIndex(1);
        }
        setBusy(false);
        emit built();
    });
}

void ReportViewerScreen::setPainter(ReportPainter paint) {
    paint_ = std::move(paint);
    rebuild();
}

void ReportViewerScreen::togglePageOrientation() {
    if (busy_)
        return;
    format_ = a4PageFormat(isLandscape(format_) ? QPageLayout::Portrait : QPageLayout::Landscape);
    previewPrinter_->setPageLayout(format_);
    updateOrientationIcon();
    rebuild();
}

void ReportViewerScreen::updateOrientationIcon() {
    IconTransform turn;
    turn.rotation = isLandscape(format_) ? -45 : 45;
    orientationButton_->setIcon(makeIcon(Icon::screenRotation, toolbarIcon, Qt::white, turn));
}

QCoro::Task<void> ReportViewerScreen::sharePdf() {
    if (busy_)
        co_return;
    QPointer<ReportViewerScreen> self(this);
    setBusy(true);
    SaveFileJob job;
    job.suggestedName = fileName_;
    job.suffix = QStringLiteral("pdf");
    job.bytes = [paint = paint_, format = format_, name = documentTitle()] {
        return renderedPdf(paint, format, name);
    };
    job.savedText = QStringLiteral("فایل PDF با موفقیت ذخیره شد.");
    job.where = QStringLiteral("sharePdf");
    job.ended = [self] {
        if (self)
            self->setBusy(false);
    };
    auto saving = saveFileAs(this, platform_, std::move(job));
    const std::optional<QString> path = co_await std::move(saving);
    if (self && path)
        platform_.openFile(*path);
}

QPageLayout ReportViewerScreen::computePrintPageFormat() const {
    if (!renderedPage_ || renderedPage_->isEmpty() || pageCount() == 0)
        return format_;
    const double dpi = renderedResolution_ > 0 ? renderedResolution_ : 72.0;
    const QSizeF points(renderedPage_->width() * 72.0 / dpi, renderedPage_->height() * 72.0 / dpi);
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
        reportToCrashReporter(ReportedError::fromCurrentException(),
                              QStringLiteral("printing: while printing a PDF"));
    }
    if (self)
        setBusy(false);
}

void ReportViewerScreen::printOn(QPrinter& printer) {
    // A PDF file takes its title from the document name; a printer's queue shows the job name.
    printer.setDocName(printer.outputFormat() == QPrinter::PdfFormat ? documentTitle() : jobName());
    printer.setFullPage(true);
    printReport(paint_, printer);
}

void ReportViewerScreen::toggleZoom() {
    auto* view = preview_->findChild<QGraphicsView*>();
    if (!view)
        return;
    if (!zoomed_) {
        rememberedScroll_ = view->verticalScrollBar()->value();
        const int page = preview_->currentPage();
        preview_->setZoomFactor(preview_->zoomFactor() * 2);
        preview_->setCurrentPage(page);
        zoomed_ = true;
        return;
    }
    zoomed_ = false;
    preview_->setZoomMode(QPrintPreviewWidget::FitToWidth);
    const int offset = rememberedScroll_;
    QTimer::singleShot(0, view, [view, offset] { view->verticalScrollBar()->setValue(offset); });
}

bool ReportViewerScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && !busy_ && !error_) {
        toggleZoom();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* makeReportPage(const QString& title, ReportViewerScreen* viewer) {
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

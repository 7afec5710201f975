#pragma once

#include "reports/pdf/report_canvas.h"
#include "reports/viewer/report_pages_view.h"
#include "ui_kit/dialogs/save_file.h"

#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QPrinter;
class QStackedWidget;
class QTimer;
class QToolButton;
class QLabel;
class QPushButton;

namespace pelvora {

// The platform's part of the viewer, replaceable in tests: "Save as" for the PDF and its write, and:
struct ReportViewerPlatform : SaveFilePlatform {
    // Opens the saved file with the system's viewer.
    std::function<void(const QString& path)> openFile;
    // The system print dialog for a job: the printer to print on, or nothing when cancelled.
    std::function<QCoro::Task<std::shared_ptr<QPrinter>>(QWidget* context, QString jobName,
                                                         QPageLayout format)>
        choosePrinter;
    static ReportViewerPlatform system();
};

// The viewer of every PDF report: the pages one under the other (a double click zooms into a page and back),
// and a toolbar with "PDF" (save as, then open), "چاپ" (the system print dialog) and "جهت صفحه" (portrait
// or landscape A4, laid out again with the other row count). The viewer knows only the paint routine and the
// file name; the job name is the file name without ".pdf". The document is laid out once, on a worker, while
// the viewer says so with the pages laid out so far; the preview, the PDF and the printer are all drawn from
// those pages, the PDF a few pages at a time behind its progress dialog. While a document is being built,
// saved or printed the viewer is busy and its actions are disabled; a failed build shows its error with
// "تلاش دوباره". Closed, it stops a layout that still runs and lets go of its pages.
//
//   auto* viewer = new ReportViewerScreen(listReportPainter(report), listReportFileName(report));
class ReportViewerScreen : public QWidget {
    Q_OBJECT
public:
    ReportViewerScreen(ReportPainter paint, QString fileName,
                       ReportViewerPlatform platform = ReportViewerPlatform::system(),
                       QWidget* parent = nullptr);
    ~ReportViewerScreen() override;

    QString fileName() const { return fileName_; }
    QString jobName() const;
    // The title a PDF made here carries (saved, or printed to a file): the report's own, the job name until
    // one is given.
    QString documentTitle() const { return documentTitle_.isEmpty() ? jobName() : documentTitle_; }
    void setDocumentTitle(const QString& title) { documentTitle_ = title; }
    QPageLayout pageFormat() const { return format_; }
    // The page format the print dialog starts with: as large as the pages laid out, with margins of 14.17
    // points (5 mm) on every side, so that a printer's hard margins clip nothing; the current format while
    // nothing has been laid out.
    QPageLayout computePrintPageFormat() const;
    bool busy() const { return busy_; }
    int pageCount() const;
    bool showsError() const;
    QString errorText() const;
    bool isZoomed() const { return zoomed_; }
    // The pages laid out (null while they are being laid out or after a failure).
    std::shared_ptr<const ReportDocument> document() const { return document_; }

    // A new paint routine (the viewer reused for another report): built again.
    void setPainter(ReportPainter paint);
    // The actions of the toolbar.
    void togglePageOrientation();
    QCoro::Task<void> sharePdf();
    QCoro::Task<void> printPdf();
    // Prints the document on the printer (the print action's second half).
    void printOn(QPrinter& printer);
    // Double click on the pages: zoom into the page, or back to the pages at the remembered place.
    void toggleZoom();

    ReportPagesView* preview() const { return preview_; }
    QToolButton* pdfButton() const { return pdfButton_; }
    QToolButton* printButton() const { return printButton_; }
    QToolButton* orientationButton() const { return orientationButton_; }
    QPushButton* retryButton() const { return retryButton_; }

signals:
    void built(); // a document was built (or failed: see showsError)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QCoro::Task<void> layOut(int generation);
    void stopLayout();
    void setBusy(bool busy);
    void updateOrientationIcon();

    ReportPainter paint_;
    QString fileName_;
    QString documentTitle_;
    ReportViewerPlatform platform_;
    QPageLayout format_;
    bool busy_ = true;
    bool zoomed_ = false;
    int rememberedScroll_ = 0;
    std::optional<QString> error_;
    std::shared_ptr<const ReportDocument> document_;
    std::shared_ptr<ReportLayoutProgress> layout_; // the layout running, if any
    int generation_ = 0;                           // of the layout whose pages are wanted
    QStackedWidget* stack_ = nullptr;
    ReportPagesView* preview_ = nullptr;
    QWidget* buildingPage_ = nullptr;
    QLabel* buildingCount_ = nullptr;
    QTimer* buildingTicks_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* retryButton_ = nullptr;
    QToolButton* pdfButton_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QToolButton* orientationButton_ = nullptr;
};

// A report page: the title bar (with the back button) over the viewer.
QWidget* makeReportPage(const QString& title, ReportViewerScreen* viewer);

} // namespace pelvora

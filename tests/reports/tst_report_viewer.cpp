#include "reports/export/list_export.h"
#include "reports/pdf/list_report_pdf.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/kit_window.h"
#include "support/harness/painted_colours.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/reports/pdf_tools.h"
#include "support/reports/report_fixture_rows.h"
#include "ui_kit/style/theme.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

ListReport report(int rows) {
    ListReport r;
    r.fundName = QStringLiteral("صندوق نمونه");
    r.title = QStringLiteral("وام‌ها");
    r.fileSlug = QStringLiteral("vam");
    r.columns = {QStringLiteral("مبلغ")};
    r.rows = fixtureRows(rows, [](int i) { return std::optional<qint64>(i); });
    return r;
}

struct Recorded {
    QStringList saved;
    QStringList opened;
    QString printFile;
    QStringList printJobs;
    QList<QPageLayout> printFormats; // what the print dialog was opened with
};

ReportViewerPlatform fakePlatform(Recorded* r, std::optional<QString> savePath) {
    ReportViewerPlatform p;
    p.chooseSavePath = [savePath](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return savePath;
    };
    p.writeFile = [r](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        r->saved.append(path);
    };
    p.openFile = [r](const QString& path) { r->opened.append(path); };
    p.choosePrinter = [r](QWidget*, QString job,
                          QPageLayout format) -> QCoro::Task<std::shared_ptr<QPrinter>> {
        r->printJobs.append(job);
        r->printFormats.append(format);
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(r->printFile);
        printer->setPageLayout(format);
        co_return printer;
    };
    return p;
}

bool waitBuilt(ReportViewerScreen* viewer) {
    return spinUntil([viewer] { return !viewer->busy(); }, 20000);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestReportViewer : public QObject {
    Q_OBJECT
private slots:
    void jobName_data();
    void jobName();
    void orientationRepaintsWithTheOtherRowCount();
    void printsOnThePrinterChosen();
    void printFormatIsTheRenderedPage_data();
    void printFormatIsTheRenderedPage();
    void savesThenOpensThePdf();
    void pdfsCarryTheReportTitle();
    void toolbarIconsShowUnderTheMouse();
    void failedBuildOffersARetry();
    void doubleClickZoomsAndBack();
};

void TestReportViewer::jobName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("job");
    QTest::newRow("accounts") << "pelvora_hesab.pdf"
                              << "pelvora_hesab";
    QTest::newRow("loans") << "pelvora_vam.pdf"
                           << "pelvora_vam";
}

void TestReportViewer::jobName() {
    QFETCH(QString, file);
    QFETCH(QString, job);
    ReportViewerScreen viewer([](QPagedPaintDevice&) {}, file, fakePlatform(nullptr, std::nullopt));
    QCOMPARE(viewer.jobName(), job);
}

void TestReportViewer::orientationRepaintsWithTheOtherRowCount() {
    KitWindow window;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(100)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(
        makeReportPage(QStringLiteral("پیش‌نمایش چاپ وام‌ها"), viewer));
    QVERIFY(viewer->busy());
    QVERIFY(!viewer->orientationButton()->isEnabled());
    QVERIFY(waitBuilt(viewer));
    QCOMPARE(viewer->pageCount(), 3);
    QVERIFY(viewer->orientationButton()->isEnabled());
    viewer->orientationButton()->click();
    QVERIFY(waitBuilt(viewer));
    QCOMPARE(viewer->pageCount(), 5);
    QVERIFY(viewer->pageFormat().fullRectPoints().width() > viewer->pageFormat().fullRectPoints().height());
    viewer->togglePageOrientation();
    QVERIFY(waitBuilt(viewer));
    QCOMPARE(viewer->pageCount(), 3);
}

void TestReportViewer::printsOnThePrinterChosen() {
    KitWindow window;
    QTemporaryDir dir;
    Recorded recorded;
    recorded.printFile = dir.filePath(QStringLiteral("printed.pdf"));
    auto* viewer = new ReportViewerScreen(listReportPainter(report(100)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(&recorded, std::nullopt));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    viewer->togglePageOrientation();
    QVERIFY(waitBuilt(viewer));
    runTask(viewer->printPdf());
    QVERIFY(!viewer->busy());
    QCOMPARE(recorded.printJobs, QStringList{QStringLiteral("pelvora_vam")});
    QCOMPARE(pdfPageCount(fileBytes(recorded.printFile)), 5);
}

// The print dialog opens on the page the preview rendered, with 5 mm margins for a printer's hard edge.
void TestReportViewer::printFormatIsTheRenderedPage_data() {
    QTest::addColumn<bool>("landscape");
    QTest::newRow("portrait") << false;
    QTest::newRow("landscape") << true;
}

void TestReportViewer::printFormatIsTheRenderedPage() {
    QFETCH(bool, landscape);
    KitWindow window;
    QTemporaryDir dir;
    Recorded recorded;
    recorded.printFile = dir.filePath(QStringLiteral("printed.pdf"));
    auto* viewer = new ReportViewerScreen(listReportPainter(report(10)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(&recorded, std::nullopt));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    if (landscape) {
        viewer->togglePageOrientation();
        QVERIFY(waitBuilt(viewer));
    }
    runTask(viewer->printPdf());
    QCOMPARE(recorded.printFormats.size(), 1);
    const QPageLayout format = recorded.printFormats.first();
    const QSizeF rendered = viewer->pageFormat().fullRectPoints().size();
    const QSizeF page = format.fullRectPoints().size();
    QVERIFY2(qAbs(page.width() - rendered.width()) < 1 && qAbs(page.height() - rendered.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    QCOMPARE(format.pageSize().id(), QPageSize::A4);
    QCOMPARE(format.orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(format.margins(QPageLayout::Point), QMarginsF(14.17, 14.17, 14.17, 14.17));
    QCOMPARE(pdfPageCount(fileBytes(recorded.printFile)), 1);
}

void TestReportViewer::savesThenOpensThePdf() {
    KitWindow window;
    QTemporaryDir dir;
    Recorded recorded;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(40)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(&recorded, dir.filePath(QStringLiteral("mine"))));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    runTask(viewer->sharePdf());
    const QString path = dir.filePath(QStringLiteral("mine.pdf"));
    QCOMPARE(recorded.saved, QStringList{path});
    QCOMPARE(recorded.opened, QStringList{path});
    QCOMPARE(pdfPageCount(fileBytes(path)), 2);
    QVERIFY(!viewer->busy());
}

// The report's Persian title is the title of its PDF, saved through "PDF" and Qt's file dialog or printed
// to a file through Qt's print dialog; a printer's job keeps the file's name.
void TestReportViewer::pdfsCarryTheReportTitle() {
    KitWindow window;
    QTemporaryDir dir;
    window.navigator->pushRoute(makeListReportPage(report(40)));
    auto* viewer = window.window->findChild<ReportViewerScreen*>();
    QVERIFY(viewer && waitBuilt(viewer));
    QCOMPARE(viewer->documentTitle(), QStringLiteral("وام‌ها"));
    QCOMPARE(viewer->jobName(), QStringLiteral("pelvora_vam"));

    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    QVERIFY(clickShown(viewer, QStringLiteral("PDF")));
    QVERIFY(answerFileDialog(saved));
    QVERIFY(spinUntil([&] { return !viewer->busy() && QFileInfo(saved).size() > 0; }, 20000));
    QCOMPARE(pdfTitle(fileBytes(saved)), QStringLiteral("وام‌ها"));

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    QVERIFY(clickShown(viewer, QStringLiteral("چاپ")));
    QVERIFY(answerPrintDialogToFile(printed));
    QVERIFY(spinUntil([&] { return !viewer->busy() && QFileInfo(printed).size() > 0; }, 20000));
    QCOMPARE(pdfTitle(fileBytes(printed)), QStringLiteral("وام‌ها"));
    QCOMPARE(pdfPageCount(fileBytes(printed)), 2);
}

// Under the pointer each toolbar button keeps its white icon in a round tint on the bar's blue.
void TestReportViewer::toolbarIconsShowUnderTheMouse() {
    KitWindow window;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(5)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(
        makeReportPage(QStringLiteral("پیش‌نمایش چاپ وام‌ها"), viewer));
    QVERIFY(waitBuilt(viewer));
    auto* bar = viewer->findChild<QWidget*>(QStringLiteral("reportToolbar"));
    QVERIFY(bar);
    for (QToolButton* button : {viewer->pdfButton(), viewer->printButton(), viewer->orientationButton()}) {
        const QString hidden = iconHiddenUnderTheMouse(bar, button, theme::color(theme::colors::primary));
        QVERIFY2(hidden.isEmpty(), qPrintable(button->toolTip() + QStringLiteral(": ") + hidden));
    }
}

void TestReportViewer::failedBuildOffersARetry() {
    KitWindow window;
    auto fail = std::make_shared<bool>(true);
    const ReportPainter working = listReportPainter(report(10));
    auto* viewer = new ReportViewerScreen(
        [fail, working](QPagedPaintDevice& device) {
            if (*fail)
                throw std::runtime_error("font missing");
            working(device);
        },
        QStringLiteral("pelvora_vam.pdf"), fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    QVERIFY(viewer->showsError());
    QCOMPARE(viewer->errorText(), QStringLiteral("font missing"));
    QVERIFY(viewer->retryButton()->isVisible());
    QVERIFY(viewer->pdfButton()->isEnabled());                        // not left busy
    QCOMPARE(viewer->computePrintPageFormat(), viewer->pageFormat()); // no page rendered
    *fail = false;
    viewer->retryButton()->click();
    QVERIFY(waitBuilt(viewer));
    QVERIFY(!viewer->showsError());
    QCOMPARE(viewer->pageCount(), 1);
}

void TestReportViewer::doubleClickZoomsAndBack() {
    KitWindow window;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(100)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    const qreal fitted = viewer->preview()->zoomFactor();
    viewer->toggleZoom();
    QVERIFY(viewer->isZoomed());
    QVERIFY(viewer->preview()->zoomFactor() > fitted);
    viewer->toggleZoom();
    QVERIFY(!viewer->isZoomed());
    QCOMPARE(viewer->preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
}

PELVORA_TEST(TestReportViewer)
#include "tst_report_viewer.moc"

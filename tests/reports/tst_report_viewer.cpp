/*
 * Drives the report viewer through layout, turning, zooming, saving, printing and closing, and
 * checks what the user ends up with. A painter function lays the report out on a worker; the
 * viewer shows the resulting document and writes the saved PDF from it. A typical test pushes the
 * viewer into a test window, waits until it is no longer busy, acts, and waits again or runs the
 * returned task to its end. Dialogs and file access go through ReportViewerPlatform, so a fake can
 * answer them and record the calls; one test answers Qt's own dialogs instead.
 */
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
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/style/theme.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The slug is the part of the file name after the prefix: makeListReportPage turns it into the job
// name pelvora_vam. Tests that construct the viewer themselves pass the full name.
ListReport report(int rows) {
    ListReport r;
    r.fundName = QStringLiteral("صندوق نمونه");
    r.title = QStringLiteral("وام‌ها");
    r.fileSlug = QStringLiteral("vam");
    r.columns = {QStringLiteral("مبلغ")};
    r.rows = fixtureRows(rows, [](int i) { return std::optional<qint64>(i); });
    return r;
}

// The fake platform writes here through a raw pointer, so the object has to live as long as its
// callbacks can run. printFile goes the other way: the test sets it before printing, and the fake
// printer writes to it.
struct Recorded {
    QStringList saved;
    QStringList opened;
    QString printFile;
    QStringList printJobs;
    QList<QPageLayout> printFormats; // what the print dialog was opened with
};

// A null r is allowed only where a test neither writes, opens nor prints, because those callbacks
// use it unchecked. A savePath of nullopt stands for a dialog that gave no path.
ReportViewerPlatform fakePlatform(Recorded* r, std::optional<QString> savePath) {
    ReportViewerPlatform p;
    // A coroutine lambda reads its captures from the closure, not from its own frame, so the
    // platform object has to exist until the task has finished.
    p.chooseSavePath = [savePath](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return savePath;
    };
    // QVERIFY returns from this lambda and not from the test, which is why the lambda returns
    // void. A file that cannot be opened fails the test and is not recorded as saved.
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
        // A printer that writes a PDF file needs no device, and its pages can be counted
        // afterwards. It takes the offered layout unchanged, as when a user accepts the dialog as
        // it opened.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(r->printFile);
        printer->setPageLayout(format);
        co_return printer;
    };
    return p;
}

// Waits for the work to end, not for it to succeed: a failed layout clears busy too, and
// failedBuildOffersARetry relies on that. A test that needs pages has to check them as well.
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
    void layoutSaysWhatItDoes();
    void savesThePagesLaidOut();
    void screenGoneMidSave();
    void leavingStopsTheLayout();
    void closingLetsGoOfThePages();
    void pagesOfAnEndedThreadPaint();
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
    // The job name must be there from construction on, without a window or any page, so a painter
    // that draws nothing will do.
    ReportViewerScreen viewer([](QPagedPaintDevice&) {}, file, fakePlatform(nullptr, std::nullopt));
    QCOMPARE(viewer.jobName(), job);
}

void TestReportViewer::orientationRepaintsWithTheOtherRowCount() {
    KitWindow window;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(100)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(
        makeReportPage(QStringLiteral("پیش‌نمایش چاپ وام‌ها"), viewer));
    // The layout has to be under way by the time pushRoute returns. Until it ends the orientation
    // button is off, so a second layout cannot be asked for on top of the first.
    QVERIFY(viewer->busy());
    QVERIFY(!viewer->orientationButton()->isEnabled());
    QVERIFY(waitBuilt(viewer));
    // 100 rows at 36 a page make 3 pages. Turned to landscape, at 24 a page, they make 5, so the
    // count shows that the report was laid out again and not merely rotated.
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
    // Turned before printing so that the page count tells something: 5 pages can only come from
    // the landscape layout, as portrait would give 3.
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
    // The first layout is always portrait, so the landscape case needs a turn and a second wait
    // before it prints.
    if (landscape) {
        viewer->togglePageOrientation();
        QVERIFY(waitBuilt(viewer));
    }
    runTask(viewer->printPdf());
    QCOMPARE(recorded.printFormats.size(), 1);
    const QPageLayout format = recorded.printFormats.first();
    const QSizeF rendered = viewer->pageFormat().fullRectPoints().size();
    const QSizeF page = format.fullRectPoints().size();
    // fullRectPoints gives whole points, so a difference below 1 means the same size.
    QVERIFY2(qAbs(page.width() - rendered.width()) < 1 && qAbs(page.height() - rendered.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    QCOMPARE(format.pageSize().id(), QPageSize::A4);
    QCOMPARE(format.orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // 5 mm are 5 / 25.4 × 72 = 14.17 points.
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
    // The path chosen was "mine", without an extension. The viewer adds .pdf, and the file written
    // and the file opened must both be the completed path.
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
    // No fake platform is passed here, so the real dialogs open. The page creates its own viewer,
    // which is why the test has to look it up in the window.
    window.navigator->pushRoute(makeListReportPage(report(40)));
    auto* viewer = window.window->findChild<ReportViewerScreen*>();
    QVERIFY(viewer && waitBuilt(viewer));
    QCOMPARE(viewer->documentTitle(), QStringLiteral("وام‌ها"));
    QCOMPARE(viewer->jobName(), QStringLiteral("pelvora_vam"));

    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    // The click only starts the save. The dialog is answered next, and the file is written after
    // that, so the test waits both for the viewer to be free and for a file with content.
    QVERIFY(clickShown(viewer, QStringLiteral("PDF")));
    QVERIFY(answerFileDialog(saved));
    // A new QFileInfo at each look avoids a size remembered from an earlier one.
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
        // The helper returns an empty string when the icon can be seen and otherwise a
        // description, which goes into the failure message.
        const QString hidden = iconHiddenUnderTheMouse(bar, button, theme::color(theme::colors::primary));
        QVERIFY2(hidden.isEmpty(), qPrintable(button->toolTip() + QStringLiteral(": ") + hidden));
    }
}

void TestReportViewer::failedBuildOffersARetry() {
    KitWindow window;
    // The viewer keeps the painter and runs it again on retry, so clearing the shared flag makes
    // the same viewer succeed the second time. The flag changes only while no layout runs, so a
    // plain bool is enough.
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
    // The exception's own text must reach the screen unchanged.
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
    // The fitted factor depends on the size of the window, so the zoom is compared with the value
    // found here and not with a fixed number.
    const qreal fitted = viewer->preview()->zoomFactor();
    viewer->toggleZoom();
    QVERIFY(viewer->isZoomed());
    QVERIFY(viewer->preview()->zoomFactor() > fitted);
    viewer->toggleZoom();
    QVERIFY(!viewer->isZoomed());
    QVERIFY(viewer->preview()->fitsWidth());
}

// While the pages are laid out (on a worker) the viewer says so and counts them; its actions wait.
void TestReportViewer::layoutSaysWhatItDoes() {
    KitWindow window;
    auto release = std::make_shared<std::atomic<bool>>(false);
    // A failed QVERIFY leaves the function at once. The guard still sets the flag then, and it is
    // destroyed before the window, so the worker leaves its loop and the window does not close on
    // a layout that cannot end.
    const auto released = qScopeGuard([release] { release->store(true); });
    const ReportPainter working = listReportPainter(report(100));
    // The painter finishes all pages and only then waits. The count therefore stands at 3 while
    // the viewer is still busy, which gives the test time to look at both. The flag is atomic
    // because the worker reads it while the test sets it.
    auto* viewer = new ReportViewerScreen(
        [release, working](QPagedPaintDevice& device) {
            working(device);
            while (!release->load())
                QThread::msleep(5);
        },
        QStringLiteral("pelvora_vam.pdf"), fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    auto* text = viewer->findChild<QLabel*>(QStringLiteral("reportBuildingText"));
    auto* count = viewer->findChild<QLabel*>(QStringLiteral("reportBuildingCount"));
    QVERIFY(text && count);
    // The pages are counted on the worker and shown in this thread, so the label reaches its last
    // value some time after the push.
    QVERIFY(spinUntil([&] { return count->text() == QStringLiteral("3 صفحه"); }));
    QVERIFY(text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("در حال آماده‌سازی صفحه‌ها…"));
    QVERIFY(viewer->busy() && !viewer->pdfButton()->isEnabled());
    release->store(true);
    QVERIFY(waitBuilt(viewer));
    QVERIFY(!text->isVisible());
    QVERIFY(viewer->preview()->isVisible());
    QCOMPARE(viewer->preview()->pageCount(), 3);
}

// The PDF is written from the pages the preview shows: the report is laid out once, the file holds those
// pages, and its progress dialog counts them as they are written.
void TestReportViewer::savesThePagesLaidOut() {
    KitWindow window;
    QTemporaryDir dir;
    Recorded recorded;
    // Counts the runs of the painter. It is read after the layout and the save are over; a save
    // that laid the report out again would make it 2.
    auto layouts = std::make_shared<int>(0);
    const ReportPainter working = listReportPainter(report(2000));
    auto* viewer = new ReportViewerScreen(
        [layouts, working](QPagedPaintDevice& device) {
            ++*layouts;
            working(device);
        },
        QStringLiteral("pelvora_vam.pdf"), fakePlatform(&recorded, dir.filePath(QStringLiteral("mine"))));
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    const std::shared_ptr<const ReportDocument> shown = viewer->preview()->document();
    QVERIFY(shown);
    // 2000 rows fill 55 pages of 36, which is 1980 rows, and the last 20 need one more.
    QCOMPARE(shown->pageCount(), 56);
    QStringList counts;
    QTimer watch;
    // Looks at the progress dialog whenever the event loop turns during the save, and keeps each
    // text once. Pages may go by between two looks, so the check further down asks only for the
    // first text and for at least one more.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (auto* dialog : window.window->findChildren<QWidget*>(QStringLiteral("progressDialog")))
            if (dialog->isVisible())
                if (auto* count = dialog->findChild<QLabel*>(QStringLiteral("progressSubtitle")))
                    if (!counts.contains(count->text()))
                        counts.append(count->text());
    });
    watch.start(1);
    runTask(viewer->sharePdf());
    watch.stop();
    QCOMPARE(*layouts, 1);
    // Compares pointers: after the save the preview must still hold the very same document, not an
    // equal one laid out anew.
    QCOMPARE(viewer->preview()->document(), shown);
    const QString path = dir.filePath(QStringLiteral("mine.pdf"));
    QCOMPARE(recorded.saved, QStringList{path});
    const QByteArray saved = fileBytes(path);
    QCOMPARE(pdfPageCount(saved), 56);
    QCOMPARE(pdfText(saved), pdfText(reportPdfBytes(shown, viewer->jobName())));
    QVERIFY2(counts.size() > 1 && counts.first() == QStringLiteral("صفحه 0 از 56"),
             qPrintable(counts.join('|')));
    QVERIFY(!viewer->busy());
}

// The viewer closed while its PDF is written: the writing stops, nothing is saved, nothing is said.
void TestReportViewer::screenGoneMidSave() {
    KitWindow window;
    QTemporaryDir dir;
    Recorded recorded;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(4000)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(&recorded, dir.filePath(QStringLiteral("mine"))));
    QWidget* page = makeReportPage(QStringLiteral("چاپ"), viewer);
    // A plain page lies underneath, so popToFirst has a page to return to and the viewer's page is
    // the one removed.
    window.navigator->pushRoute(new QWidget);
    window.navigator->pushRoute(page);
    QVERIFY(waitBuilt(viewer));
    bool ended = false;
    // The lambda is a temporary, so it captures nothing: captures would be gone once this
    // statement ends, while arguments are copied into the coroutine's frame. The QPointer does not
    // keep the viewer alive, and *done is set only if the save returns without an exception.
    runGuarded(
        window.window.get(),
        [](QPointer<ReportViewerScreen> v, bool* done) -> QCoro::Task<void> {
            auto saving = v->sharePdf();
            co_await std::move(saving);
            *done = true;
        }(viewer, &ended),
        QStringLiteral("test save"));
    // Leaving waits until the progress dialog is visible, so that the save is known to be under
    // way. With 4000 rows there are 112 pages to write, which leaves time for the pop.
    QVERIFY(spinUntil([&] {
        auto* dialog = window.window->findChild<QWidget*>(QStringLiteral("progressDialog"));
        return dialog && dialog->isVisible();
    }));
    QPointer<QWidget> gone(page);
    window.navigator->popToFirst(); // the viewer and its progress dialog go (a sign-out does so)
    KitWindow::settle();
    // Both conditions count: the save task must come to its end although its viewer has gone, and
    // the page must really be deleted.
    QVERIFY(spinUntil([&] { return ended && !gone; }, 20000));
    QVERIFY(recorded.saved.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("mine.pdf"))));
    QVERIFY(spinUntil([&] {
        auto* dialog = window.window->findChild<QWidget*>(QStringLiteral("progressDialog"));
        return !dialog || !dialog->isVisible();
    }));
}

// Left while its pages are laid out, the viewer stops the layout (which holds them) at its next page.
void TestReportViewer::leavingStopsTheLayout() {
    KitWindow window;
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    // 40000 rows at 36 a page are 1112 pages, so the layout is far from done when the page is
    // left.
    const ReportPainter working = listReportPainter(report(40000));
    auto* viewer = new ReportViewerScreen(
        [stopped, working](QPagedPaintDevice& device) {
            // Notes the stop and throws it on, so the layout ends just as it would without this
            // wrapper. The flag is shared and atomic because the worker may set it after the
            // viewer is gone.
            try {
                working(device);
            } catch (const ReportLayoutStopped&) {
                stopped->store(true);
                throw;
            }
        },
        QStringLiteral("pelvora_vam.pdf"), fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(new QWidget);
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    auto* count = viewer->findChild<QLabel*>(QStringLiteral("reportBuildingCount"));
    // Goes back only after the first page has been counted, so a layout that has really begun is
    // what gets stopped.
    QVERIFY(spinUntil([&] { return count->text() != QStringLiteral("0 صفحه"); }, 20000));
    QVERIFY(window.navigator->maybePop()); // the back button
    KitWindow::settle();
    QVERIFY(spinUntil([&] { return stopped->load(); }, 20000));
}

// Closed, the viewer lets go of the pages it showed.
void TestReportViewer::closingLetsGoOfThePages() {
    KitWindow window;
    auto* viewer = new ReportViewerScreen(listReportPainter(report(100)), QStringLiteral("pelvora_vam.pdf"),
                                          fakePlatform(nullptr, std::nullopt));
    window.navigator->pushRoute(new QWidget);
    window.navigator->pushRoute(makeReportPage(QStringLiteral("چاپ"), viewer));
    QVERIFY(waitBuilt(viewer));
    // A weak pointer watches the pages without keeping them; a shared one held here would stop
    // them from ever being released.
    const std::weak_ptr<const ReportDocument> pages = viewer->document();
    QVERIFY(!pages.expired());
    QVERIFY(window.navigator->maybePop());
    KitWindow::settle();
    QVERIFY(spinUntil([&] { return pages.expired(); }));
}

PELVORA_TEST(TestReportViewer)
// Pages laid out on a worker that has since ended paint as pages laid out here do: the worker's fonts went
// with it.
void TestReportViewer::pagesOfAnEndedThreadPaint() {
    const ReportPainter painter = listReportPainter(report(30));
    const QPageLayout format = a4PageFormat(QPageLayout::Portrait);
    std::shared_ptr<const ReportDocument> there;
    // The worker writes to a local variable by reference. wait() returns only when run has ended,
    // so the result is complete before it is read and the reference is no longer in use.
    std::unique_ptr<QThread> worker(QThread::create([&] { there = layOutReport(painter, format); }));
    worker->start();
    worker->wait(); // no bound: a timed wait misreads a clock moved by faketime
    worker.reset();
    QVERIFY(there);
    const std::shared_ptr<const ReportDocument> here = layOutReport(painter, format);
    QCOMPARE(there->pageCount(), here->pageCount());
    // The image is a quarter of the page in each direction and the painter is scaled by the same
    // quarter, so the whole page fits. The fill comes first because a new QImage has undefined
    // pixels, which would make equal pages differ.
    const auto page = [](const ReportDocument& document) {
        QImage image((document.pagePixels() / 4).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(0.25, 0.25);
        document.paintPage(p, 0);
        return image;
    };
    // Compares the images pixel by pixel, so a missing or replaced font shows even when the page
    // counts agree.
    QCOMPARE(page(*there), page(*here));
}

#include "tst_report_viewer.moc"

// The exports, each beside its floor: the Excel workbook of 100,000 deposit rows (the records an export
// writes, DepositListItem, with members' names, months and amounts that vary as a fund's do) against a bare
// libxlsxwriter program writing the same cells prepared beforehand, the two in turn; the PDF list report of
// 5,000 and of 100,000 rows whose texts do not repeat (a distinct name, amount and payment instant a row), by
// the report viewer's two roads, its preview (a viewer shown until its document is laid out on its worker and
// the pages in sight are painted) and its save (the PDF bytes of the document already laid out), against a
// bare QPainter loop drawing the same texts, prepared beforehand, with the same header and sum rows, grey
// rows and grid, on a bare QPrintPreviewWidget and on a QPdfWriter. No floor's timed loop calls the program's
// code; the ratios are of CPU time (the process's, for the PDF, whose layout runs on a worker). Then an
// export's loading: every page of the large demo fund's 100,000 deposits fetched from the development server
// into the shown list behind the progress dialog (fetchAllPagesWithProgress), beside a bare loop of the same
// GETs (QNetworkAccessManager) and parses of their bytes, run before and after it; the event loop's latency
// is measured while the kit fetches. And the same through a server 20 ms away (the development server's
// --delay-ms), for one month's deposits (some 250 pages), beside the bare loop of the same GETs with the same
// delay. Each goal is printed on one line.

#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "bench_deposit_rows.h"
#include "bench_goal.h"
#include "core/l10n/date_text.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "features/ledger/deposits/deposit_list_rows.h"
#include "large_demo_fund.h"
#include "model/lists/column_titles.h"
#include "reports/excel/excel_workbook.h"
#include "reports/pdf/list_report_pdf.h"
#include "reports/pdf/report_document.h"
#include "reports/pdf/report_texts.h"
#include "reports/viewer/report_viewer_screen.h"
#include "support/harness/kit_window.h"
#include "ui_kit/lists/fetch_all_pages.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/style/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

using namespace pelvora;

namespace {

const QStringList exportColumns{columns::amount.toString(), columns::depositorWithdrawer.toString(),
                                columns::date.toString(), columns::forMonth.toString()};

const QList<DepositListItem>& exportDeposits() {
    static const QList<DepositListItem> rows = bench::benchDeposits(100000);
    return rows;
}

// One cell as the workbook holds it: a number with its format, or a text in UTF-8.
struct PreparedCell {
    bool number = false;
    double value = 0;
    int format = 0; // 0 plain, then red, green, each whole and with a tenth
    QByteArray text;
};

// The workbook's cells of the same rows, prepared before any timing (in tomans, highlighted).
const std::vector<PreparedCell>& preparedCells() {
    static const std::vector<PreparedCell> cells = [] {
        std::vector<PreparedCell> out;
        const ReportRows rows = ReportRows::of(exportDeposits());
        out.reserve(size_t(rows.size()) * size_t(exportColumns.size()));
        for (int j = 0; j < rows.size(); ++j)
            for (const QString& column : exportColumns) {
                const std::optional<ReportValue> v = rows.at(j).columnValue(column);
                PreparedCell cell;
                if (const auto* amount = std::get_if<qint64>(&*v)) {
                    cell.number = true;
                    cell.value = double(*amount) / 10;
                    cell.format = 1 + (*amount < 0 ? 0 : 2) + (*amount % 10 != 0 ? 1 : 0);
                } else {
                    const QString text = reportCellText(v, Currency::toman);
                    const bool persian = std::any_of(text.begin(), text.end(), [](QChar c) {
                        return c.direction() == QChar::DirAL || c.direction() == QChar::DirR;
                    });
                    cell.text = (persian ? toPersianDigits(text) : text).toUtf8();
                }
                out.push_back(std::move(cell));
            }
        return out;
    }();
    return cells;
}

// The same cells written straight through libxlsxwriter, in its constant-memory mode, with the same formats.
void writeBareWorkbook(const QByteArray& path, const std::vector<PreparedCell>& cells) {
    const int columnCount = int(exportColumns.size());
    const int rows = int(cells.size()) / columnCount;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_right_to_left(sheet);
    lxw_format* formats[5];
    for (int f = 0; f < 5; ++f) {
        formats[f] = workbook_add_format(book);
        format_set_font_name(formats[f], "Tahoma");
        format_set_font_size(formats[f], 10);
        format_set_align(formats[f], LXW_ALIGN_CENTER);
        format_set_align(formats[f], LXW_ALIGN_VERTICAL_CENTER);
        if (f > 0) {
            format_set_bg_color(formats[f], f <= 2 ? 0xFFC7CE : 0xC6EFCE);
            format_set_font_color(formats[f], f <= 2 ? 0x9C0000 : 0x006100);
            format_set_num_format(formats[f], f % 2 == 1 ? "#,##0" : "#,##0.0");
        }
    }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columnCount; ++i) {
            const PreparedCell& cell = cells[size_t(j) * size_t(columnCount) + size_t(i)];
            if (cell.number)
                worksheet_write_number(sheet, j + 3, i, cell.value, formats[cell.format]);
            else
                worksheet_write_string(sheet, j + 3, i, cell.text.constData(), formats[0]);
        }
    workbook_close(book);
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The program's workbook and the bare one in turn, one of each an iteration, so that both meet the same state
// of a shared machine (timed one after the other, a load that changed between them weighed on one side
// alone); the goal line compares their CPU times.
void BM_ExcelWorkbook100k(benchmark::State& state) {
    QTemporaryDir dir;
    ExcelExportInput input{exportColumns,
                           QStringLiteral("variz"),
                           QStringLiteral("مبلغ از ۱۰۰"),
                           QStringLiteral("صندوق نمونه"),
                           QStringLiteral("واریزهای سپرده"),
                           ReportRows::of(exportDeposits()),
                           true};
    const QByteArray barePath = dir.filePath(QStringLiteral("b.xlsx")).toLocal8Bit();
    const std::vector<PreparedCell>& cells = preparedCells(); // prepared before any timing
    double programMs = 0, bareMs = 0;
    bool programFirst = true; // the order changes at each iteration: neither side always follows the other
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const double start = threadCpuMs();
            if ((side == 0) == programFirst) {
                writeExcelWorkbook(dir.filePath(QStringLiteral("w.xlsx")), input, Currency::toman,
                                   QDateTime::currentDateTimeUtc());
                programMs += threadCpuMs() - start;
            } else {
                writeBareWorkbook(barePath, cells);
                bareMs += threadCpuMs() - start;
            }
        }
        programFirst = !programFirst;
    }
    const double n = double(state.iterations());
    state.counters["program_ms"] = programMs / n;
    state.counters["bare_ms"] = bareMs / n;
    bench::printGoal("Excel workbook, 100,000 deposits / bare", programMs / n, bareMs / n, "ms", 1.1);
}

// ---- the PDF list report ----

// Rows whose texts do not repeat (a distinct name, amount and payment instant a row), as a large fund's
// report holds them: no cache of shaped texts makes them cheaper than they are.
const QList<DepositListItem>& distinctDeposits() {
    static const QList<DepositListItem> rows = bench::benchDistinctDeposits(100000);
    return rows;
}

ListReport pdfReport(int rows) {
    ListReport r;
    r.fundName = QStringLiteral("صندوق نمونه");
    r.title = QStringLiteral("واریزهای سپرده");
    r.fileSlug = QStringLiteral("variz");
    r.columns = exportColumns;
    r.rows = ReportRows::of(distinctDeposits().mid(0, rows));
    return r;
}

// The report viewer's two roads, as report_viewer_screen.cpp runs them (when the viewer changes, these two
// follow it): the preview, a viewer made on the report's painter and shown at the program's first window
// size until its document is laid out (on the viewer's worker) and its pages in sight are painted (the user
// waits from the report's opening to its first page on the screen); and the save, the PDF bytes the "PDF"
// button writes from the document the viewer holds, which is not laid out again.
constexpr QSize shownSize(1024, 720);

std::unique_ptr<ReportViewerScreen> previewShown(const ListReport& report) {
    auto viewer = std::make_unique<ReportViewerScreen>(listReportPainter(report), listReportFileName(report));
    viewer->resize(shownSize);
    viewer->show();
    // Waited for in the event loop, asleep between events (a loop of processEvents would spin and count).
    QEventLoop built;
    QObject::connect(viewer.get(), &ReportViewerScreen::built, &built, &QEventLoop::quit);
    if (viewer->busy())
        built.exec();
    viewer->repaint(); // the pages in sight
    return viewer;
}

QByteArray savedPdf(const std::shared_ptr<const ReportDocument>& document, const ListReport& report) {
    return reportPdfBytes(document, report.title);
}

// Frees what a road left (the viewer hands its document to a worker) before the next timed part.
void freeOutsideTheTiming() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
}

// What the floor draws on a page, every text prepared beforehand: the header line, the table's header row,
// 36 rows and the sum row of running totals.
struct BarePdfPage {
    QStringList headerLine;
    std::vector<QStringList> rows; // the row number, then the columns
    QStringList sumRow;
};

std::vector<BarePdfPage> barePdfPages(const ListReport& report) {
    std::vector<BarePdfPage> pages;
    std::vector<qint64> totals(size_t(report.columns.size()), 0);
    std::vector<bool> summed(size_t(report.columns.size()), false);
    for (int i = 0; i < report.rows.size(); ++i) {
        if (i % 36 == 0)
            pages.push_back(
                {{reporttexts::page + u' ' + QString::number(pages.size() + 1), reporttexts::program,
                  report.fundName, reporttexts::printDate + u' ' + jalaliDateText(jalaliToday(), false),
                  report.title},
                 {},
                 {}});
        QStringList row{QString::number(i + 1)};
        for (int c = 0; c < report.columns.size(); ++c) {
            const std::optional<ReportValue> value = report.rows.at(i).columnValue(report.columns[c]);
            if (value)
                if (const auto* amount = std::get_if<qint64>(&*value)) {
                    totals[size_t(c)] += *amount;
                    summed[size_t(c)] = true;
                }
            row << reportCellText(value, report.currency);
        }
        pages.back().rows.push_back(row);
        if (i % 36 == 35 || i + 1 == report.rows.size()) {
            pages.back().sumRow = QStringList{list_texts::total};
            for (size_t c = 0; c < totals.size(); ++c)
                pages.back().sumRow << (summed[c] ? reportCellText(ReportValue(totals[c]), report.currency)
                                                  : QString());
        }
    }
    return pages;
}

// The floor's drawing: the same texts, prepared beforehand, drawn one per cell, 36 rows a page, with what
// the report shows beside them drawn by bare QPainter calls (each page's header line, the table's header and
// sum rows, the grey of every other row, the lines between the cells and the frame of each row), in points
// scaled to the device. No layout model, nothing of the program.
struct BarePdf {
    std::vector<BarePdfPage> pages;
    QStringList tableHeader;
    QFont font;

    explicit BarePdf(const ListReport& report)
        : pages(barePdfPages(report)), tableHeader(QStringList{reporttexts::rowNumber} + report.columns),
          font(loadReportFont(9)) {}

    void draw(QPagedPaintDevice& device) const {
        const QColor shade(0xEE, 0xEE, 0xEE);
        const QPen grid(Qt::black, 0.5), frame(Qt::black, 1.5);
        const auto cellBox = [](int c, double y) {
            return c == 0 ? QRectF(520, y, 40, 20) : QRectF(400 - (c - 1) * 120, y, 120, 20);
        };
        QPainter painter(&device);
        const double scale = device.logicalDpiX() / 72.0;
        painter.scale(scale, scale);
        painter.setFont(font);
        const auto tableRow = [&](const QStringList& cells, double y, const QPen& edge) {
            painter.setPen(Qt::black);
            for (int c = 0; c < cells.size(); ++c)
                painter.drawText(cellBox(c, y).adjusted(3, 0, -3, 0), Qt::AlignCenter, cells[c]);
            painter.setPen(grid);
            for (int c = 1; c < cells.size(); ++c)
                painter.drawLine(QPointF(cellBox(c, y).right(), y), QPointF(cellBox(c, y).right(), y + 20));
            painter.setPen(edge);
            painter.drawRect(QRectF(40, y, 520, 20));
        };
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0)
                device.newPage();
            const BarePdfPage& page = pages[p];
            painter.setPen(Qt::black);
            for (int k = 0; k < page.headerLine.size(); ++k)
                painter.drawText(QRectF(458 - k * 104, 24, 104, 20), Qt::AlignCenter, page.headerLine[k]);
            tableRow(tableHeader, 49.75, frame);
            for (size_t r = 0; r < page.rows.size(); ++r) {
                const double y = 70 + double(r) * 20.25;
                if (r % 2 == 1)
                    painter.fillRect(QRectF(40, y, 520, 20), shade);
                tableRow(page.rows[r], y, grid);
            }
            tableRow(page.sumRow, 70 + double(page.rows.size()) * 20.25, frame);
        }
    }
};

// The floor of the save: the bare drawing on a QPdfWriter into memory, at the program's resolution.
QByteArray barePdf(const BarePdf& bare) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(288);
    writer.setPageLayout(a4PageFormat());
    bare.draw(writer);
    return bytes;
}

// The floor of the preview: a bare QPrintPreviewWidget over a high-resolution printer, which also records
// every page once (as pictures) and paints the pages in sight, whose pages are the bare drawing, shown at
// the same size until its first page is painted.
std::unique_ptr<QPrintPreviewWidget> barePreviewShown(const BarePdf& bare, QPrinter& printer) {
    auto preview = std::make_unique<QPrintPreviewWidget>(&printer);
    preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    QObject::connect(preview.get(), &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* p) { bare.draw(*p); });
    preview->resize(shownSize);
    preview->show(); // which lays the pages out
    QCoreApplication::processEvents();
    preview->repaint();
    return preview;
}

// Each of the four at 5,000 and 100,000 rows; the objects a road leaves are freed outside its timed part.
// The viewer lays its document out on a worker thread: the four are timed in the process's CPU time.
void BM_ListReportPdf(benchmark::State& state) {
    const ListReport report = pdfReport(int(state.range(0)));
    // The document the viewer holds when its "PDF" button is pressed, laid out beforehand.
    std::shared_ptr<const ReportDocument> document = layOutReport(listReportPainter(report), a4PageFormat());
    for (auto _ : state) {
        QByteArray bytes = savedPdf(document, report);
        state.PauseTiming();
        bytes = {};
        state.ResumeTiming();
    }
    document.reset();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareQPdfWriter(benchmark::State& state) {
    const ListReport report = pdfReport(int(state.range(0)));
    const BarePdf bare(report);
    for (auto _ : state) {
        QByteArray bytes = barePdf(bare);
        state.PauseTiming();
        bytes = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListReportPreview(benchmark::State& state) {
    const ListReport report = pdfReport(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<ReportViewerScreen> viewer = previewShown(report);
        benchmark::DoNotOptimize(viewer->pageCount());
        state.PauseTiming();
        viewer.reset();
        freeOutsideTheTiming();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BarePrintPreview(benchmark::State& state) {
    const ListReport report = pdfReport(int(state.range(0)));
    const BarePdf bare(report);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(a4PageFormat());
        printer.setFullPage(true);
        std::unique_ptr<QPrintPreviewWidget> preview = barePreviewShown(bare, printer);
        benchmark::DoNotOptimize(preview->pageCount());
        state.PauseTiming();
        preview.reset();
        freeOutsideTheTiming();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ExcelWorkbook100k)->Unit(benchmark::kMillisecond)->Iterations(6);
// Each road of the program, then its floor, at each size.
BENCHMARK(BM_ListReportPdf)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_BareQPdfWriter)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_ListReportPreview)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_BarePrintPreview)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_ListReportPdf)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_BareQPdfWriter)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ListReportPreview)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_BarePrintPreview)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();

// ---- an export's loading ----

// The mean of the first and of the last tenth of the times.
std::pair<double, double> tenths(const std::vector<double>& ms) {
    const std::size_t n = std::max<std::size_t>(ms.size() / 10, 1);
    double first = 0, last = 0;
    for (std::size_t i = 0; i < n && i < ms.size(); ++i) {
        first += ms[i];
        last += ms[ms.size() - 1 - i];
    }
    return {first / double(n), last / double(n)};
}

struct KitFetch {
    std::vector<double> pageMs;
    double totalMs = 0;
    double worstLatencyMs = 0; // the longest the event loop kept a 5 ms timer waiting past its time
};

// Every page into a shown list behind the progress dialog, as an export loads them (the program's animation
// times, so the progress is shown as often as in the program): the time of each page, and of the whole.
KitFetch kitFetchAll(bench::LargeDemoFund& large, const DepositFilter& filter) {
    test::KitWindow kit;
    theme::motion::setAnimationScale(1);
    const FetchDepositPageUseCase fetch(large.deposits);
    const FundId fund = large.fundId();
    const DepositRowOptions options{Currency::rial, AccessLevel::readWrite};
    using Model = PagedListModel<DepositListItem, DepositCursor>;
    auto* model = new Model(
        firstDepositCursor(DepositSortItem::newest),
        [fetch, fund, filter](DepositCursor cursor) { return fetch(fund, filter, std::move(cursor)); },
        [options](const DepositListItem& row, bool wide) { return depositRowContent(row, wide, options); });
    auto* list = new PagedList(model, {});
    kit.navigator->pushRoute(list);
    KitFetch out;
    if (!bench::waitFor([&] { return !model->loading() && !model->items().isEmpty(); }))
        return out;
    QElapsedTimer page;
    page.start();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] {
        out.pageMs.push_back(page.nsecsElapsed() / 1e6);
        page.restart();
    });
    // The expected total from the statistics, as an export gives it.
    const DepositStatistics statistics =
        test::runTask(GetDepositStatisticsUseCase(large.deposits)(fund, filter));
    QTimer probe;
    QElapsedTimer sinceTick;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        out.worstLatencyMs = std::max(out.worstLatencyMs, sinceTick.nsecsElapsed() / 1e6 - 5);
        sinceTick.restart();
    });
    bool done = false;
    QElapsedTimer whole;
    whole.start();
    page.restart(); // the first page's time counts from here, not from before the statistics
    probe.start(5);
    sinceTick.start();
    auto fetching = [](QPointer<PagedList> shown, int total, bool* finished) -> QCoro::Task<void> {
        auto all = fetchAllPagesWithProgress<DepositListItem, DepositCursor>(shown.data(), total);
        co_await std::move(all);
        *finished = true;
    }(list, int(statistics.count), &done);
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        bench::deleteLaterNow();
    }
    out.totalMs = whole.nsecsElapsed() / 1e6;
    probe.stop();
    theme::motion::setAnimationScale(0);
    return out;
}

// The addresses of every page, found beforehand through the page use case (untimed).
std::vector<QUrl> pageAddresses(bench::LargeDemoFund& large, const DepositFilter& filter) {
    const FetchDepositPageUseCase fetch(large.deposits);
    std::vector<QUrl> urls;
    std::optional<DepositCursor> cursor = firstDepositCursor(DepositSortItem::newest);
    while (cursor) {
        urls.push_back(large.deposits->pageUrl(large.fundId(), filter, *cursor));
        DepositPage got = test::runTask(fetch(large.fundId(), filter, *cursor));
        bench::deleteLaterNow();
        cursor = got.nextCursor;
    }
    return urls;
}

// The same pages by a bare loop: a GET of each address and a parse of its bytes, one after the other.
std::vector<double> bareFetchAll(bench::LargeDemoFund& large, const std::vector<QUrl>& urls) {
    QNetworkAccessManager network;
    std::vector<double> pageMs;
    pageMs.reserve(urls.size());
    for (const QUrl& url : urls) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", large.bearer);
        QElapsedTimer page;
        page.start();
        QNetworkReply* reply = network.get(request);
        bench::waitFor([&] { return reply->isFinished(); });
        const QByteArray body = reply->readAll();
        Json json = Json::parse(body.begin(), body.end());
        benchmark::DoNotOptimize(json);
        pageMs.push_back(page.nsecsElapsed() / 1e6);
        reply->deleteLater();
    }
    return pageMs;
}

// Every page of the large fund's deposits under the filter by the kit and by the bare loop (before and after
// it, each page's floor the mean of the two: a load that changes over the run weighs on both sides alike);
// `delayMs`, the server's delay of every request. Prints the pages, the first and last tenth and the goal
// lines: a page within `goal` times the bare loop's, and (with no delay) the event loop's worst wait.
void fetchAllPages(const char* what, const DepositFilter& filter, int delayMs, double goal) {
    bench::LargeDemoFund large;
    const QStringList delay =
        delayMs > 0 ? QStringList{QStringLiteral("--delay-ms"), QString::number(delayMs)} : QStringList{};
    if (!large.start(delay)) {
        std::printf("%s: the development server did not start: %s\n", what,
                    qPrintable(large.server.errorString()));
        return;
    }
    const std::vector<QUrl> urls = pageAddresses(large, filter);
    if (urls.size() < 10) {
        bench::printMissed(what, qPrintable(QStringLiteral("only %1 pages to fetch").arg(urls.size())));
        return;
    }
    std::vector<double> bare = bareFetchAll(large, urls);
    const KitFetch kit = kitFetchAll(large, filter);
    const std::vector<double> bareAfter = bareFetchAll(large, urls);
    for (std::size_t i = 0; i < bare.size() && i < bareAfter.size(); ++i)
        bare[i] = (bare[i] + bareAfter[i]) / 2;
    const auto [bareFirst, bareLast] = tenths(bare);
    const auto [kitFirst, kitLast] = tenths(kit.pageMs);
    double bareTotal = 0;
    for (double ms : bare)
        bareTotal += ms;
    std::printf("%s: %zu pages (bare loop %zu)\n", what, kit.pageMs.size() + 1, bare.size());
    std::printf("  ms per page, first tenth / last tenth: kit %.3f / %.3f (ratio %.2f), bare %.3f / %.3f "
                "(ratio %.2f)\n",
                kitFirst, kitLast, kitFirst > 0 ? kitLast / kitFirst : 0.0, bareFirst, bareLast,
                bareFirst > 0 ? bareLast / bareFirst : 0.0);
    // The bare loop fetched every page; the kit all but the first (loaded as the list opened).
    const double kitPerPage = kit.totalMs / double(std::max<std::size_t>(kit.pageMs.size(), 1));
    const double barePerPage = bareTotal / double(std::max<std::size_t>(bare.size(), 1));
    const QByteArray line = delayMs > 0 ? QByteArray("export fetch-all, ") + QByteArray::number(delayMs) +
                                              " ms a request, a page / bare GETs"
                                        : QByteArray("export fetch-all, ms a page / bare GET+parse");
    bench::printGoal(line.constData(), kitPerPage, barePerPage, "ms", goal);
    if (delayMs == 0)
        bench::printBound("export fetch-all, event loop's worst wait", kit.worstLatencyMs, 0, "ms", 100);
    large.device.reset();
    large.server.stop();
}

void fetchAllPagesOfTheLargeFund() {
    fetchAllPages("fetch all pages of 100,000 deposits", DepositFilter{}, 0, 1.5);
    // A server 20 ms away: the deposits of one month (some 250 pages), each request held 20 ms.
    DepositFilter oneMonth;
    const JalaliDate month =
        jalaliToday().withDay(1).withoutTime().addMonths(-6); // the fund's months end now
    oneMonth.forDate = DateRange{month, month};
    fetchAllPages("fetch all pages of one month's deposits, 20 ms a request", oneMonth, 20, 1.1);
}

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function and its argument ("BM_ListReportPdf/5000"), without the run's options.
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
            times[name] = run.GetAdjustedCPUTime(); // CPU time: steadier than wall time on a shared machine
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietQtMessages();
    // The loading of an export runs unless a --benchmark_filter leaves out "FetchAll".
    bool fetchAll = true;
    for (int i = 1; i < argc; ++i)
        if (const QByteArray arg(argv[i]); arg.startsWith("--benchmark_filter="))
            fetchAll = arg.contains("FetchAll");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* what, const char* ours, const char* floor, double goal) {
        const auto a = reporter.times.find(ours), b = reporter.times.find(floor);
        if (a != reporter.times.end() && b != reporter.times.end())
            bench::printGoal(what, a->second, b->second, "ms", goal);
    };
    ratio("PDF save, 5,000 distinct deposits / bare", "BM_ListReportPdf/5000", "BM_BareQPdfWriter/5000", 1.5);
    ratio("PDF preview, 5,000 distinct deposits / bare", "BM_ListReportPreview/5000",
          "BM_BarePrintPreview/5000", 1.5);
    ratio("PDF save, 100,000 distinct deposits / bare", "BM_ListReportPdf/100000", "BM_BareQPdfWriter/100000",
          1.5);
    ratio("PDF preview, 100,000 distinct deposits / bare", "BM_ListReportPreview/100000",
          "BM_BarePrintPreview/100000", 1.5);
    if (fetchAll)
        fetchAllPagesOfTheLargeFund();
    benchmark::Shutdown();
    return 0;
}

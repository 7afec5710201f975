// The exports, each beside its floor: the Excel workbook of 100,000 deposit rows against a bare libxlsxwriter
// program writing the same cells, and the PDF list report of 5,000 rows against a bare QPdfWriter/QPainter
// loop drawing the same texts. The ratios are printed at the end (goals: Excel within 1.2, PDF within 1.5).
// Then an export's loading: every page of the large demo fund's 100,000 deposits fetched from the
// development server into the shown list behind the progress dialog (fetchAllPagesWithProgress), beside
// the same pages fetched by a bare loop of the page use case; printed: the time per page of the first and
// of the last tenth of the pages for both (flat: a ratio near 1) and the kit's overhead per page.

#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "core/l10n/money.h"
#include "features/ledger/deposits/deposit_list_rows.h"
#include "large_demo_fund.h"
#include "reports/excel/excel_workbook.h"
#include "reports/pdf/list_report_pdf.h"
#include "support/harness/kit_window.h"
#include "support/reports/report_fixture_rows.h"
#include "ui_kit/lists/fetch_all_pages.h"
#include "ui_kit/lists/paged_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace pelvora;
using pelvora::test::FixtureRow;

namespace {

const QString amount = QStringLiteral("مبلغ");
const QString name = QStringLiteral("واریز / برداشت کننده");
const QString date = QStringLiteral("تاریخ");
const QString month = QStringLiteral("بابت ماه");

ReportRows depositRows(int n) {
    QList<FixtureRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        FixtureRow r;
        r.values.insert(amount, ReportValue(qint64((i % 7 == 0 ? -1 : 1) * (100000 + i * 10))));
        r.values.insert(name, ReportValue(QStringLiteral("عضو شماره %1").arg(i % 300)));
        r.values.insert(date, ReportValue(JalaliDate(1403, 1 + i % 12, 1 + i % 28)));
        r.values.insert(month, ReportValue(QStringLiteral("فروردین 1403")));
        rows.append(r);
    }
    return ReportRows::of(std::move(rows));
}

const ReportRows& excelRows() {
    static const ReportRows rows = depositRows(100000);
    return rows;
}

void BM_ExcelWorkbook100k(benchmark::State& state) {
    QTemporaryDir dir;
    ExcelExportInput input{{amount, name, date, month},
                           QStringLiteral("variz"),
                           QStringLiteral("مبلغ از ۱۰۰"),
                           QStringLiteral("صندوق نمونه"),
                           QStringLiteral("واریزهای سپرده"),
                           excelRows(),
                           true};
    for (auto _ : state)
        writeExcelWorkbook(dir.filePath(QStringLiteral("w.xlsx")), input, Currency::toman,
                           QDateTime::currentDateTimeUtc());
    state.SetItemsProcessed(state.iterations() * excelRows().size());
}

// The same cells written straight through libxlsxwriter: each value fetched, dates and texts as strings.
void BM_BareXlsxWriter100k(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("b.xlsx")).toLocal8Bit();
    const QStringList columns{amount, name, date, month};
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "#,##0");
        const ReportRows& rows = excelRows();
        for (int j = 0; j < rows.size(); ++j) {
            for (int i = 0; i < columns.size(); ++i) {
                const std::optional<ReportValue> v = rows.at(j).columnValue(columns[i]);
                if (const auto* n = std::get_if<qint64>(&*v))
                    worksheet_write_number(sheet, j + 3, i, double(*n) / 10, money);
                else
                    worksheet_write_string(sheet, j + 3, i,
                                           reportCellText(v, Currency::toman).toUtf8().constData(), nullptr);
            }
        }
        workbook_close(book);
    }
    state.SetItemsProcessed(state.iterations() * excelRows().size());
}

ListReport pdfReport() {
    ListReport r;
    r.fundName = QStringLiteral("صندوق نمونه");
    r.title = QStringLiteral("واریزهای سپرده");
    r.fileSlug = QStringLiteral("variz");
    r.columns = {amount, name, date, month};
    r.rows = depositRows(5000);
    return r;
}

void BM_ListReportPdf5000(benchmark::State& state) {
    const ListReport report = pdfReport();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildListReportPdf(report, a4PageFormat()));
    state.SetItemsProcessed(state.iterations() * 5000);
}

// The same texts drawn one per cell, 36 rows a page, with no layout model, shading, grid or totals.
void BM_BareQPdfWriter5000(benchmark::State& state) {
    const ListReport report = pdfReport();
    const QFont font = loadReportFont(9);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(288);
        writer.setPageLayout(a4PageFormat());
        QPainter painter(&writer);
        painter.scale(4, 4);
        painter.setFont(font);
        for (int i = 0; i < report.rows.size(); ++i) {
            if (i > 0 && i % 36 == 0)
                writer.newPage();
            const double y = 70 + (i % 36) * 20.25;
            painter.drawText(QRectF(520, y, 40, 20), Qt::AlignCenter, QString::number(i + 1));
            for (int c = 0; c < report.columns.size(); ++c)
                painter.drawText(
                    QRectF(400 - c * 120, y, 118, 20), Qt::AlignCenter,
                    reportCellText(report.rows.at(i).columnValue(report.columns[c]), report.currency));
        }
        painter.end();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}

BENCHMARK(BM_ExcelWorkbook100k)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareXlsxWriter100k)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ListReportPdf5000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareQPdfWriter5000)->Unit(benchmark::kMillisecond)->MinTime(2);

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

// Every page into a shown list behind the progress dialog, as an export loads them: the time of each page.
std::vector<double> kitFetchAll(bench::LargeDemoFund& large) {
    test::KitWindow kit;
    const FetchDepositPageUseCase fetch(large.deposits);
    const FundId fund = large.fundId();
    const DepositRowOptions options{Currency::rial, AccessLevel::readWrite};
    using Model = PagedListModel<DepositListItem, DepositCursor>;
    auto* model = new Model(
        firstDepositCursor(DepositSortItem::newest),
        [fetch, fund](DepositCursor cursor) { return fetch(fund, DepositFilter{}, std::move(cursor)); },
        [options](const DepositListItem& row, bool wide) { return depositRowContent(row, wide, options); });
    auto* list = new PagedList(model, {});
    kit.navigator->pushRoute(list);
    if (!bench::waitFor([&] { return !model->loading() && !model->items().isEmpty(); }))
        return {};
    std::vector<double> pageMs;
    QElapsedTimer page;
    page.start();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] {
        pageMs.push_back(page.nsecsElapsed() / 1e6);
        page.restart();
    });
    // The expected total from the statistics, as an export gives it.
    const DepositStatistics statistics =
        test::runTask(GetDepositStatisticsUseCase(large.deposits)(fund, DepositFilter{}));
    bool done = false;
    auto fetching = [](QPointer<PagedList> shown, int total, bool* finished) -> QCoro::Task<void> {
        auto all = fetchAllPagesWithProgress<DepositListItem, DepositCursor>(shown.data(), total);
        co_await std::move(all);
        *finished = true;
    }(list, int(statistics.count), &done);
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        bench::deleteLaterNow();
    }
    return pageMs;
}

// The same pages by a bare loop of the page use case.
std::vector<double> bareFetchAll(bench::LargeDemoFund& large) {
    const FetchDepositPageUseCase fetch(large.deposits);
    std::vector<double> pageMs;
    std::optional<DepositCursor> cursor = firstDepositCursor(DepositSortItem::newest);
    while (cursor) {
        QElapsedTimer page;
        page.start();
        DepositPage got = test::runTask(fetch(large.fundId(), DepositFilter{}, *cursor));
        pageMs.push_back(page.nsecsElapsed() / 1e6);
        bench::deleteLaterNow();
        cursor = got.nextCursor;
    }
    return pageMs;
}

void fetchAllPagesOfTheLargeFund() {
    bench::LargeDemoFund large;
    if (!large.start()) {
        std::printf("fetch all: the development server did not start: %s\n",
                    qPrintable(large.server.errorString()));
        return;
    }
    const std::vector<double> bare = bareFetchAll(large);
    const std::vector<double> kit = kitFetchAll(large);
    const auto [bareFirst, bareLast] = tenths(bare);
    const auto [kitFirst, kitLast] = tenths(kit);
    std::printf("fetch all pages of 100,000 deposits: %zu pages (bare loop %zu)\n", kit.size() + 1,
                bare.size());
    std::printf("  ms per page, first tenth / last tenth: kit %.3f / %.3f (ratio %.2f), bare %.3f / %.3f "
                "(ratio %.2f)\n",
                kitFirst, kitLast, kitFirst > 0 ? kitLast / kitFirst : 0.0, bareFirst, bareLast,
                bareFirst > 0 ? bareLast / bareFirst : 0.0);
    std::printf("  kit / bare per page, last tenth: %.2f\n", bareLast > 0 ? kitLast / bareLast : 0.0);
    large.device.reset();
    large.server.stop();
}

// Keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            times[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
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
    const auto ratio = [&](const char* ours, const char* floor, double goal) {
        const auto a = reporter.times.find(ours), b = reporter.times.find(floor);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("%s / %s: %.2f (goal: within %.1f)\n", ours, floor, a->second / b->second, goal);
    };
    ratio("BM_ExcelWorkbook100k", "BM_BareXlsxWriter100k", 1.2);
    ratio("BM_ListReportPdf5000", "BM_BareQPdfWriter5000", 1.5);
    if (fetchAll)
        fetchAllPagesOfTheLargeFund();
    benchmark::Shutdown();
    return 0;
}

// The list framework, each next to a baseline in the same run:
// - appending 100 pages of 1,000 rows into PagedListModel, beside appending them to a bare std::vector;
// - painting one 1280×800 viewport of collapsed rows through ExpandableListRow, beside a bare QListView over
// a
//   QStringListModel of the same texts (the ratio should stay under 3);
// - resident memory per row with 100,000 rows loaded into a shown list (no widget per row: a few hundred
//   bytes, not kilobytes).

#include "bench_list_rows.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/style/app_style.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QStringListModel>

#include <fstream>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace pelvora;

namespace {

using namespace pelvora::bench;

constexpr int pageSize = 1000;
constexpr int pageCount = 100;

BenchPage makePage(int cursor) {
    BenchPage page;
    page.items.reserve(pageSize);
    for (int i = 0; i < pageSize; ++i) {
        const qint64 n = qint64(cursor) * pageSize + i;
        page.items.append(benchItem(n));
    }
    if (cursor + 1 < pageCount)
        page.nextCursor = cursor + 1;
    return page;
}

// Pages are made before the timed part; the loader hands them over already complete.
std::unique_ptr<BenchModel> loadedModel(const std::vector<BenchPage>& pages) {
    auto model = std::make_unique<BenchModel>(
        0, [&pages](int cursor) { return readyPage(pages[size_t(cursor)]); },
        [](const BenchRow& row, bool) { return benchRow(row); });
    while (model->hasNextCursor()) {
        auto loading = model->loadNextPage(model->itemCount() == 0);
        (void)loading;
    }
    return model;
}

const std::vector<BenchPage>& allPages() {
    static const std::vector<BenchPage> pages = [] {
        std::vector<BenchPage> out;
        for (int i = 0; i < pageCount; ++i)
            out.push_back(makePage(i));
        return out;
    }();
    return pages;
}

// The bytes of every block in use: the arenas' blocks and the large ones that malloc maps on their own
// (uordblks alone leaves out every block above the mapping threshold, the pages of rows among them).
size_t heapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Run first, before other benchmarks leave freed memory behind to be reused.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_ResidentBytesPerRow(benchmark::State& state) {
    for (auto _ : state) {
        const long before = residentBytes();
        const size_t heapBefore = heapBytesInUse();
        std::vector<BenchPage> pages;
        for (int i = 0; i < pageCount; ++i)
            pages.push_back(makePage(i));
        auto model = loadedModel(pages);
        pages.clear(); // the model now holds the only copy of every row
        QListView view;
        view.setItemDelegate(new ExpandableListRow(&view));
        view.setModel(model.get());
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        const long after = residentBytes();
        const size_t heapAfter = heapBytesInUse();
        // The row's own data (an id, a name of about 15 letters, an amount) and the list's cost for it.
        state.counters["resident_bytes_per_row"] = double(after - before) / (pageSize * pageCount);
        state.counters["heap_bytes_per_row"] = double(heapAfter - heapBefore) / (pageSize * pageCount);
        benchmark::DoNotOptimize(model->itemCount());
    }
}
BENCHMARK(BM_ResidentBytesPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ModelAppend100Pages(benchmark::State& state) {
    const auto& pages = allPages();
    for (auto _ : state) {
        auto model = loadedModel(pages);
        benchmark::DoNotOptimize(model->itemCount());
    }
    state.SetItemsProcessed(state.iterations() * pageSize * pageCount);
}
BENCHMARK(BM_ModelAppend100Pages)->Unit(benchmark::kMillisecond);

void BM_VectorAppend100Pages_Baseline(benchmark::State& state) {
    const auto& pages = allPages();
    for (auto _ : state) {
        std::vector<BenchRow> rows;
        for (const auto& page : pages)
            rows.insert(rows.end(), page.items.begin(), page.items.end());
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * pageSize * pageCount);
}
BENCHMARK(BM_VectorAppend100Pages_Baseline)->Unit(benchmark::kMillisecond);

void paintViewport(benchmark::State& state, QListView& view) {
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_PaintViewportOfRows(benchmark::State& state) {
    std::vector<BenchPage> pages{makePage(pageCount - 1)}; // one page, no next cursor
    auto model = std::make_unique<BenchModel>(
        0, [&pages](int) { return readyPage(pages[0]); },
        [](const BenchRow& row, bool) { return benchRow(row); });
    auto first = model->loadNextPage(true);
    (void)first;
    QListView view;
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* delegate = new ExpandableListRow(&view);
    delegate->setWide(true);
    view.setItemDelegate(delegate);
    view.setModel(model.get());
    paintViewport(state, view);
}
BENCHMARK(BM_PaintViewportOfRows)->Unit(benchmark::kMicrosecond);

void BM_PaintViewportOfStrings_Baseline(benchmark::State& state) {
    const BenchPage page = makePage(pageCount - 1);
    QStringList texts;
    for (const auto& row : page.items)
        texts << benchRow(row).cellTexts().join(QStringLiteral("    "));
    QStringListModel model(texts);
    QListView view;
    view.setModel(&model);
    paintViewport(state, view);
}
BENCHMARK(BM_PaintViewportOfStrings_Baseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppStyle(); // both lists draw in the kit's font, right to left
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

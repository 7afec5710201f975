#pragma once

// The floor of the list benchmarks and what they measure with: a bare QListView over a QStringListModel of
// the same texts, shown at the same size, appending a page of texts as the kit's list appends a page of
// rows; the median time of a step; the heap in use and the heap one loaded row costs.

#include "features/lists/section_page_state.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMainWindow>
#include <QStringListModel>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Under AddressSanitizer the heap is its allocator's, which glibc's counters do not see.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace pelvora::bench {

inline void settleEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What a list benchmark's program sets once its application exists: right to left, the program's style, no
// animations.
inline void prepareListBench() {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    applyAppStyle();
    theme::motion::setAnimationScale(0);
}

// The shell's request for a section of fund 1, with readWrite on the section's own rights.
inline SectionPageRequest readWriteSection(DrawerMenuItem section, AccessLevel FundPermissions::*rights) {
    SectionPageRequest request;
    request.section = section;
    FundPermissions levels;
    levels.*rights = AccessLevel::readWrite;
    request.claim = TokenFundClaim{1, QString(), 1, makeFundPermissions(false, levels)};
    request.fund = std::make_shared<MyFund>();
    return request;
}

// A list screen (a FundListScreen) in a window of 1280 by 800, shown once its first `rows` rows are there;
// appendPage() loads and paints one more page.
template <class Screen> class ShownListScreen {
public:
    ShownListScreen(Screen* screen, int rows) : screen_(screen) {
        window_.resize(1280, 800);
        window_.show();
        window_.setCentralWidget(screen);
        while (!screen->model() || screen->model()->loading() || screen->rows().size() < rows)
            settleEvents();
    }
    Screen* screen() const { return screen_; }
    void appendPage() {
        screen_->model()->fetchMore();
        settleEvents();
        screen_->list()->listView()->viewport()->repaint();
    }

private:
    QMainWindow window_;
    Screen* screen_;
};

// The bare list: `rows` texts at first, `pageSize` more per appendPage(); text(n) is the n-th row's text.
// With uniformRows the view takes every row's height from the first (no text laid out per row).
class BareTextList {
public:
    BareTextList(int rows, int pageSize, std::function<QString(int)> text, bool uniformRows = false)
        : pageSize_(pageSize), text_(std::move(text)) {
        QStringList texts;
        texts.reserve(rows);
        for (int n = 0; n < rows; ++n)
            texts << text_(n);
        model_.setStringList(texts);
        view_.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view_.setUniformItemSizes(uniformRows);
        view_.setModel(&model_);
        view_.resize(1280, 800);
        view_.show();
        repaint();
    }
    int rowCount() const { return model_.rowCount(); }
    void appendPage() {
        const int first = model_.rowCount();
        model_.insertRows(first, pageSize_);
        for (int i = 0; i < pageSize_; ++i)
            model_.setData(model_.index(first + i), text_(first + i));
        repaint();
    }
    // The rows laid out again, as for a row whose height changes.
    void relayout() {
        view_.doItemsLayout();
        repaint();
    }

private:
    void repaint() {
        settleEvents();
        view_.viewport()->repaint();
    }

    int pageSize_;
    std::function<QString(int)> text_;
    QStringListModel model_;
    QListView view_;
};

// The rows an append's floor holds at most: a bare list of one height appending to 1,000 rows costs what it
// costs at any size, where a QListView lays every row out again on each insert (its own cost grows with N).
constexpr int appendFloorRows = 1000;

// The median of `runs` timings of step (setUp, when given, runs before each, untimed).
inline double medianMs(int runs, const std::function<void()>& step, const std::function<void()>& setUp = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (setUp)
            setUp();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The heap in use: the blocks of the arenas and the blocks mapped on their own (a large row array is one).
inline std::size_t heapInUse() {
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's resident memory (what the system counts against it).
inline std::size_t residentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

// The heap that `rows` loaded rows cost beyond `base` loaded rows, per row; make(n) builds a list of n rows.
template <class List>
double bytesPerRow(int base, int rows, const std::function<std::unique_ptr<List>(int)>& make) {
    const std::size_t start = heapInUse();
    auto small = make(base);
    const std::size_t withBase = heapInUse();
    small.reset();
    settleEvents();
    const std::size_t again = heapInUse();
    auto large = make(rows);
    const std::size_t withRows = heapInUse();
    // Signed: the heap can shrink between two readings (a cache trimmed, a pool's block given back).
    return ((double(withRows) - double(again)) - (double(withBase) - double(start))) / double(rows - base);
}

// kit / floor, 0 without a floor.
inline double ratio(double kit, double floor) {
    return floor > 0 ? kit / floor : 0.0;
}

// The two tables of a list screen's benchmark: the append of one page to a list of each size beside the bare
// list's, and the heap per loaded row between each two following sizes beside the bare list's. makeKit(n)
// builds the screen holding n rows, with appendPage(); text(n) is the bare list's n-th text.
template <class Kit>
void printAppendAndHeap(const char* step, const QList<int>& sizes, int pageSize,
                        const std::function<std::unique_ptr<Kit>(int)>& makeKit,
                        const std::function<QString(int)>& text) {
    std::printf("%-32s %8s %10s %10s %8s\n", "step", "rows", "kit", "bare", "ratio");
    for (int rows : sizes) {
        std::unique_ptr<Kit> kit = makeKit(rows);
        BareTextList bare(std::min(rows, appendFloorRows), pageSize, text, true);
        const double kitMs = medianMs(9, [&] { kit->appendPage(); });
        const double bareMs = medianMs(9, [&] { bare.appendPage(); });
        std::printf("%-32s %8d %8.3fms %8.3fms %8.2f\n", step, rows, kitMs, bareMs, ratio(kitMs, bareMs));
    }
    for (int i = 1; i < sizes.size(); ++i) {
        const double kitBytes = bytesPerRow<Kit>(sizes[i - 1], sizes[i], makeKit);
        const double bareBytes = bytesPerRow<BareTextList>(sizes[i - 1], sizes[i], [&](int n) {
            return std::make_unique<BareTextList>(n, pageSize, text, true);
        });
        std::printf("%-32s %8d %9.0fB %9.0fB %8.2f\n", "heap per loaded row", sizes[i], kitBytes, bareBytes,
                    ratio(kitBytes, bareBytes));
    }
}

} // namespace pelvora::bench

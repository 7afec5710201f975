#pragma once

// The floor of the list benchmarks and what they measure with: a bare QListView over a bare model of the
// same texts (each laid out once, at its first paint), shown at the same size, appending a page of texts as
// the kit's list appends a page of rows; the median time of a step; the heap in use and the heap one loaded
// row costs.

#include "bench_goal.h"
#include "features/lists/section_page_state.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QMainWindow>
#include <QPainter>
#include <QStaticText>
#include <QStringListModel>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTextOption>
#include <QThreadPool>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <deque>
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

// The floor's rows: a bare model of rows of cells (and a second line under the first cell when given), each
// text painted by a bare delegate from a QStaticText, which Qt lays out at its first paint and keeps (as the
// kit's rows shape their lines once), the cells in equal columns from the right; with the style's radio mark
// at the right when the rows are marked (on for the selected row), or a disc for an avatar; on a plain
// Fusion style: nothing of the program paints them. A page of rows is one insertion.
class BareRowsModel : public QAbstractListModel {
public:
    struct Row {
        std::vector<QStaticText> cells;
        QStaticText second;
    };
    bool marked = false;
    bool avatars = false;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // Each text is a row, its cells apart by " · " or four blanks.
    void append(const QStringList& texts, const QStringList& seconds = {}) {
        if (texts.isEmpty())
            return;
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + texts.size() - 1));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            Row row;
            const QString& text = texts[i];
            const QStringList cells = text.split(
                text.contains(QStringLiteral(" · ")) ? QStringLiteral(" · ") : QStringLiteral("    "));
            row.cells.reserve(size_t(cells.size()));
            for (const QString& cell : cells)
                row.cells.push_back(staticText(cell));
            row.second = staticText(seconds.value(i));
            rows_.push_back(std::move(row));
        }
        endInsertRows();
    }
    const Row& row(int i) const { return rows_[size_t(i)]; }

private:
    static QStaticText staticText(const QString& text) {
        QStaticText s(text);
        s.setTextFormat(Qt::PlainText);
        return s;
    }
    std::deque<Row> rows_;
};

class BareRowDelegate : public QAbstractItemDelegate {
public:
    explicit BareRowDelegate(const BareRowsModel& model, QObject* parent = nullptr)
        : QAbstractItemDelegate(parent), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        double right = r.right() - 16;
        if (model_.marked) {
            QStyleOptionButton mark;
            mark.rect = QRect(int(right) - 20, r.center().y() - 10, 20, 20);
            mark.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
            mark.palette = option.palette;
            option.widget->style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &mark, painter,
                                                  option.widget);
            right -= 36;
        } else if (selected) {
            painter->fillRect(r, option.palette.highlight());
        }
        if (model_.avatars) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(option.palette.mid());
            painter->drawEllipse(QRectF(right - 40, r.center().y() - 20, 40, 40));
            painter->setPen(option.palette.text().color());
            right -= 56;
        }
        const BareRowsModel::Row& row = model_.row(index.row());
        const double column = (right - r.left() - 16) / double(std::max<size_t>(row.cells.size(), 1));
        for (size_t c = 0; c < row.cells.size(); ++c) {
            const QStaticText& text = row.cells[c];
            const QSizeF size = text.size();
            const double cellRight = right - double(c) * column;
            if (c == 0 && !row.second.text().isEmpty()) {
                const QSizeF second = row.second.size();
                const double top = r.top() + (r.height() - size.height() - second.height()) / 2;
                painter->drawStaticText(QPointF(cellRight - size.width(), top), text);
                painter->drawStaticText(QPointF(cellRight - second.width(), top + size.height()), row.second);
            } else {
                painter->drawStaticText(
                    QPointF(cellRight - size.width(), r.top() + (r.height() - size.height()) / 2), text);
            }
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), 56);
    }

private:
    const BareRowsModel& model_;
};

// A plain QListView over the bare rows, on Fusion (not the program's style), at `size`.
class BareRowsView {
public:
    explicit BareRowsView(QSize size, bool uniformRows = true)
        : style_(QStyleFactory::create(QStringLiteral("Fusion"))), delegate_(model_) {
        view_.setStyle(style_.get());
        view_.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view_.setUniformItemSizes(uniformRows);
        view_.setItemDelegate(&delegate_);
        view_.setModel(&model_);
        view_.resize(size);
        view_.show();
    }
    BareRowsModel& model() { return model_; }
    const BareRowsModel& model() const { return model_; }
    QListView& view() { return view_; }
    void repaint() {
        settleEvents();
        view_.viewport()->repaint();
    }

private:
    std::unique_ptr<QStyle> style_;
    BareRowsModel model_;
    BareRowDelegate delegate_;
    QListView view_;
};

// The bare list: `rows` texts at first, `pageSize` more per appendPage(); text(n) is the n-th row's text
// (its cells apart by " · " or four blanks). With uniformRows the view takes every row's height from the
// first; with avatars each row draws a disc for one.
class BareTextList {
public:
    BareTextList(int rows, int pageSize, std::function<QString(int)> text, bool uniformRows = false,
                 bool avatars = false)
        : pageSize_(pageSize), text_(std::move(text)), rows_(QSize(1280, 800), uniformRows) {
        rows_.model().avatars = avatars;
        QStringList texts;
        texts.reserve(rows);
        for (int n = 0; n < rows; ++n)
            texts << text_(n);
        rows_.model().append(texts);
        rows_.repaint();
    }
    int rowCount() const { return rows_.model().rowCount(); }
    void appendPage() {
        const int first = rows_.model().rowCount();
        QStringList texts;
        texts.reserve(pageSize_);
        for (int i = 0; i < pageSize_; ++i)
            texts << text_(first + i);
        rows_.model().append(texts);
        rows_.repaint();
    }
    // The rows laid out again, as for a row whose height changes.
    void relayout() {
        rows_.view().doItemsLayout();
        rows_.repaint();
    }

private:
    int pageSize_;
    std::function<QString(int)> text_;
    BareRowsView rows_;
};

// The heap's floor: the rows' texts alone, in a QStringList (what any list of them holds at least).
struct BareHeldTexts {
    QStringList texts;
    BareHeldTexts(int rows, const std::function<QString(int)>& text) {
        texts.reserve(rows);
        for (int n = 0; n < rows; ++n)
            texts << text(n);
    }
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

// Waits until the rows a closed list hands to a worker thread are freed (a list model frees many rows there,
// after the events already posted): a heap reading before that would count them still.
inline void freedRowsDone() {
    settleEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settleEvents();
    QThreadPool::globalInstance()->waitForDone();
}

// The heap that `rows` loaded rows cost beyond `base` loaded rows, per row; make(n) builds a list of n rows.
template <class List>
double bytesPerRow(int base, int rows, const std::function<std::unique_ptr<List>(int)>& make) {
    // Once untimed, so that what is made once (caches, fonts, styles) is there before the first reading.
    make(rows).reset();
    freedRowsDone();
    const std::size_t start = heapInUse();
    auto small = make(base);
    const std::size_t withBase = heapInUse();
    small.reset();
    freedRowsDone();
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
// list's (with a disc for each row's avatar when `avatars`), and the heap per loaded row between each two
// following sizes beside that of the texts alone (BareHeldTexts). makeKit(n) builds the screen holding n
// rows, with appendPage(); text(n) is the bare list's n-th text. A goal line holds the append at each size
// within `goal` times the bare list's.
template <class Kit>
void printAppendAndHeap(const char* step, const QList<int>& sizes, int pageSize,
                        const std::function<std::unique_ptr<Kit>(int)>& makeKit,
                        const std::function<QString(int)>& text, bool avatars, double goal) {
    std::printf("%-32s %8s %10s %10s %8s\n", "step", "rows", "kit", "bare", "ratio");
    std::vector<std::pair<double, double>> appends;
    for (int rows : sizes) {
        std::unique_ptr<Kit> kit = makeKit(rows);
        BareTextList bare(std::min(rows, appendFloorRows), pageSize, text, true, avatars);
        const double kitMs = medianMs(9, [&] { kit->appendPage(); });
        const double bareMs = medianMs(9, [&] { bare.appendPage(); });
        std::printf("%-32s %8d %8.3fms %8.3fms %8.2f\n", step, rows, kitMs, bareMs, ratio(kitMs, bareMs));
        appends.push_back({kitMs, bareMs});
    }
    for (int i = 1; i < sizes.size(); ++i) {
        const double kitBytes = bytesPerRow<Kit>(sizes[i - 1], sizes[i], makeKit);
        const double bareBytes = bytesPerRow<BareHeldTexts>(
            sizes[i - 1], sizes[i], [&](int n) { return std::make_unique<BareHeldTexts>(n, text); });
        std::printf("%-32s %8d %9.0fB %9.0fB %8.2f\n", "heap per loaded row", sizes[i], kitBytes, bareBytes,
                    ratio(kitBytes, bareBytes));
    }
    for (qsizetype i = 0; i < sizes.size(); ++i)
        printGoal(
            (QString::fromUtf8(step) + QStringLiteral(", %1 rows / bare").arg(sizes[i])).toUtf8().constData(),
            appends[size_t(i)].first, appends[size_t(i)].second, "ms", goal);
}

} // namespace pelvora::bench

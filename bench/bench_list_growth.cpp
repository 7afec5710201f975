// What one step of a shown paged list costs with 1,000, 10,000 and 100,000 rows already loaded, each beside
// the same step on a bare QListView over a QStringListModel of the same texts (same size, shown):
// - appending one page of 50 rows;
// - one frame of a row opening (the row's height changes once);
// - fetching 20,000 rows in pages of 50 (from 0 rows), also as the time per row at 5,000 and 10,000, which
//   stays flat when the whole fetch grows linearly.
// Printed: the median time of the step, the row-builder calls it made, the bare list's time and the ratio.
// The append and the opening should not grow with the rows loaded; the bare list's do.

#include "bench_list_floor.h"
#include "bench_list_rows.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace pelvora;

namespace {

using namespace pelvora::bench;

long builderCalls = 0;

QString textOf(qint64 n) {
    return QStringLiteral("عضو شماره %1    %2").arg(n).arg(n * 1000);
}

ListRowContent countedRow(const BenchRow& row, bool) {
    ++builderCalls;
    return benchRow(row);
}

// Pages by cursor: the cursor is the first row's number; the page size the next request asks for.
struct PageSource {
    int pageSize = 50;
    int last = 0; // rows before this exist
    BenchPage page(int first) const {
        BenchPage p;
        const int end = std::min(last, first + pageSize);
        p.items.reserve(end - first);
        for (int n = first; n < end; ++n)
            p.items.append(benchItem(n));
        if (end < last)
            p.nextCursor = end;
        return p;
    }
};

void loadNext(BenchModel& model) {
    auto loading = model.loadNextPage(false);
    (void)loading; // the page is ready: the load ends here
}

// The kit's list, shown at 1280 by 800.
struct KitList {
    PageSource source;
    std::unique_ptr<BenchModel> model;
    std::unique_ptr<PagedRowsView> view;
    ExpandableListRow* delegate = nullptr;

    // rows loaded at once; with fetchTotal, the first page of 50 of that many instead
    explicit KitList(int rows, int fetchTotal = 0) {
        // The loaded rows come as one first page with a next cursor; later pages hold 50.
        source.pageSize = fetchTotal > 0 ? 50 : std::max(rows, 1);
        source.last = fetchTotal > 0 ? fetchTotal : rows + 1000000;
        model = std::make_unique<BenchModel>(
            0, [this](int cursor) { return readyPage(source.page(cursor)); }, &countedRow);
        view = std::make_unique<PagedRowsView>();
        delegate = new ExpandableListRow(view.get());
        view->setRowDelegate(delegate);
        view->setModel(model.get());
        view->resize(1280, 800);
        view->show();
        auto first = model->loadNextPage(true);
        (void)first;
        settle();
        source.pageSize = 50;
    }
    void settle() {
        QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
    void appendPage() {
        loadNext(*model);
        settle();
    }
    void openRow() {
        const QRect first = view->visualRect(model->index(0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center() + QPoint(200, 0));
        settle();
    }
};

void printRow(const char* step, int rows, double kitMs, long calls, double bareMs) {
    std::printf("%-28s %8d %10.3f %8ld %10.3f %8.2f\n", step, rows, kitMs, calls, bareMs,
                ratio(kitMs, bareMs));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyAppStyle();
    theme::motion::setAnimationScale(0); // one frame of each change, at once
    std::printf("%-28s %8s %10s %8s %10s %8s\n", "step", "rows", "kit ms", "builds", "bare ms", "ratio");
    for (int rows : {1000, 10000, 100000}) {
        KitList kit(rows);
        BareTextList bare(std::min(rows, appendFloorRows), 50, textOf, true);
        BareTextList bareAll(rows, 50, textOf);
        builderCalls = 0;
        const double append = medianMs(7, [&] { kit.appendPage(); });
        const long appendCalls = builderCalls / 7;
        const double bareAppend = medianMs(7, [&] { bare.appendPage(); });
        printRow("append one page of 50", rows, append, appendCalls, bareAppend);
        builderCalls = 0;
        const double open = medianMs(7, [&] { kit.openRow(); });
        const long openCalls = builderCalls / 7;
        // A bare QListView of rows of their own heights lays every row out again when one changes.
        const double bareOpen = medianMs(7, [&] { bareAll.relayout(); });
        printRow("one frame of a row opening", rows, open, openCalls, bareOpen);
    }
    for (int total : {5000, 10000, 20000}) {
        builderCalls = 0;
        double kitMs = 0;
        {
            QElapsedTimer timer;
            timer.start();
            KitList kit(0, total);
            while (kit.model->nextCursor()) {
                loadNext(*kit.model);
                kit.settle();
            }
            kitMs = timer.nsecsElapsed() / 1e6;
        }
        double bareMs = 0;
        {
            QElapsedTimer timer;
            timer.start();
            BareTextList bare(0, 50, textOf);
            while (bare.rowCount() < total)
                bare.appendPage();
            bareMs = timer.nsecsElapsed() / 1e6;
        }
        printRow("fetch all in pages of 50", total, kitMs, builderCalls, bareMs);
        std::printf("%-28s %8d %10.4f %8s %10.4f\n", "  per row", total, kitMs / total, "", bareMs / total);
    }
    return 0;
}

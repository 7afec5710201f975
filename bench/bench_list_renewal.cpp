// A renewal of the deposit list screen (what a new sort, chip or search does: the list built again from its
// first page) holding 1,000, 10,000 and 100,000 rows, over the shared fake repository (a page costs its own
// rows), beside a bare QListView (rows of one height) whose QStringListModel of as many texts is reset to
// the first 20. Both free their old rows the same way, outside what the user waits for: handed to a worker
// thread once the events already posted have run (the screen's model does so; the bare reset hands its old
// list over with the same two Qt calls). Each is timed from a window painted once until the first paint of
// the new rows (and, for the screen, the old model's deletion); the two alternate, 15 times at each size,
// and each figure is the median of its 15. Before each timed part the worker threads have ended, so that
// neither pays the other's freeing. The screen's should stay within 2 times the bare reset at every size.

#include "api/ledger/deposit_use_cases.h"
#include "bench_deposit_rows.h"
#include "bench_goal.h"
#include "bench_list_floor.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "large_demo_fund.h"
#include "support/fakes/fake_deposit_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "ui_kit/lists/list_screen_frame.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QStringListModel>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pelvora;
using namespace pelvora::bench;

namespace {

// Counts the paints of a widget: a renewal ends at the first paint of its new rows.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The posted events (layout, the paint they ask for); the widget is painted here only if they did not.
void settleAndPaint(QWidget* widget, const PaintCount& count) {
    const int before = count.paints;
    settleEvents();
    if (count.paints == before)
        widget->repaint();
}

// Waits, untimed, until no worker thread runs (the old rows freed, after the events that hand them over).
// The pool's idle threads stay: Qt's raster engine fills large areas on them during a paint.
void workersDone() {
    settleEvents();
    deleteLaterNow();
    settleEvents();
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QThread::msleep(1);
}

struct RenewedScreen {
    std::shared_ptr<test::FakeDepositRepository> deposits = std::make_shared<test::FakeDepositRepository>();
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    std::unique_ptr<ShownListScreen<DepositListScreen>> shown;

    explicit RenewedScreen(const QList<DepositListItem>& rows) {
        deposits->deposits = rows;
        deposits->pageSize = int(rows.size());
        deposits->statistics = DepositStatistics{rows.size(), 0};
        DepositListUseCases useCases{
            FetchDepositPageUseCase(deposits),
            GetDepositStatisticsUseCase(deposits),
            DeleteDepositUseCase(deposits),
            GetDepositSortUseCase(deposits),
            SetDepositSortUseCase(deposits, settings),
            GetCurrencyUseCase(settings),
            AccountChipsUseCases::over(std::make_shared<test::FakeFundAccountRepository>()),
            MemberPickerUseCases{},
            ListExportServices{}};
        shown = std::make_unique<ShownListScreen<DepositListScreen>>(
            new DepositListScreen(useCases,
                                  readWriteSection(DrawerMenuItem::deposits, &FundPermissions::deposits)),
            int(rows.size()));
        deposits->pageSize = 20;
        // The window's first exposure and paint come before the renewal, as the bare list's do.
        settleEvents();
        deleteLaterNow();
        shown->screen()->window()->repaint();
        painted = std::make_unique<PaintCount>(shown->screen()->list()->listView()->viewport());
    }
    void renew() {
        DepositListScreen* screen = shown->screen();
        screen->frame()->renewList();
        waitFor(
            [&] { return screen->model() && !screen->model()->loading() && screen->rows().size() == 20; });
        settleAndPaint(screen->list()->listView()->viewport(), *painted);
        deleteLaterNow();
    }
    std::unique_ptr<PaintCount> painted;
};

// The bare list: `rows` texts, reset to the first 20.
struct BareReset {
    QStringListModel model;
    QListView view;
    QStringList all;

    explicit BareReset(const QList<DepositListItem>& rows) {
        for (const DepositListItem& row : rows)
            all << QStringLiteral("%1    %2").arg(row.amount).arg(row.member->profile->lastName);
        view.setUniformItemSizes(true);
        view.setModel(&model);
        view.resize(1280, 800);
        view.show();
        painted = std::make_unique<PaintCount>(view.viewport());
    }
    // The model's own array of the texts (shared with `all`, as the screen's rows share theirs with the
    // fake's), which the reset frees as the screen's renewal frees its rows.
    void fill() {
        QStringList loaded = all;
        loaded.detach();
        model.setStringList(loaded);
        settleEvents();
        view.viewport()->repaint();
    }
    // The old rows go to a worker thread after the events already posted, as the screen's model sends them.
    void reset() {
        auto old = std::make_shared<QStringList>(model.stringList());
        model.setStringList(all.mid(0, 20));
        QMetaObject::invokeMethod(
            qApp,
            [old = std::move(old)]() mutable {
                QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
            },
            Qt::QueuedConnection);
        settleAndPaint(view.viewport(), *painted);
    }
    std::unique_ptr<PaintCount> painted;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareListBench();
    quietQtMessages();
    std::printf("%-24s %8s %10s %10s %8s\n", "step", "rows", "screen", "bare", "ratio");
    std::vector<std::pair<int, std::pair<double, double>>> medians;
    for (int n : {1000, 10000, 100000}) {
        const QList<DepositListItem> rows = benchDeposits(n);
        BareReset bare(rows);
        std::vector<double> screenMs, bareMs;
        for (int i = 0; i < 15; ++i) {
            {
                RenewedScreen screen(rows);
                workersDone();
                screenMs.push_back(medianMs(1, [&] { screen.renew(); }));
                workersDone();
            }
            bare.fill();
            workersDone();
            bareMs.push_back(medianMs(1, [&] { bare.reset(); }));
        }
        const double screenMedian = median(screenMs);
        const double bareMedian = median(bareMs);
        std::printf("%-24s %8d %8.3fms %8.3fms %8.2f\n", "renewal", n, screenMedian, bareMedian,
                    ratio(screenMedian, bareMedian));
        medians.push_back({n, {screenMedian, bareMedian}});
    }
    for (const auto& [n, m] : medians)
        printGoal(("list renewal at " + QString::number(n / 1000) + ",000 rows / bare model reset")
                      .toUtf8()
                      .constData(),
                  m.first, m.second, "ms", 2);
    return 0;
}

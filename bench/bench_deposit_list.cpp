// The deposit list screen paging the large demo fund's 100,000 deposits from the development server, as a
// user scrolling to the end: the screen (its list model, page use case, API client and the program's
// response cache in a temporary folder) in a window of 1280 by 800, scrolled to the bottom once per page
// (a page costs the frame of the scroll and the frame of the new rows). Beside it, in the same run, the
// floors of one page: a bare GET of the same address (QNetworkAccessManager), the bare parse of the same
// bytes (the readers' JSON type) and a bare QListView (rows of one height, bench_list_floor.h) of the same
// texts in their cells appending 20 of them; and, to tell the parts apart, the page use case alone over the
// same cursors. Printed: the median time per page by the rows already loaded (it should not grow with them),
// the ratios to the floors, and the heap per loaded row beside that of the texts alone.

#include "api/ledger/deposit_use_cases.h"
#include "bench_goal.h"
#include "bench_list_floor.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "large_demo_fund.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace pelvora;
using namespace pelvora::bench;

namespace {

constexpr int pageSize = 20; // the server's

// One page of the screen: its cursor, the rows loaded before it and the time it took.
struct KitPage {
    DepositCursor cursor;
    int rowsBefore = 0;
    double ms = 0;
};

struct KitRun {
    std::vector<KitPage> pages; // the first page (loaded as the screen opens) is not among them
    QStringList texts;          // every row's text, in order
    DepositFilter filter;
    double bytesPerRow = 0;
    double residentPerRow = 0;
    bool complete = false;
};

// The screen opened on the large fund, then scrolled to the bottom once per page until the last.
KitRun pageTheScreen(LargeDemoFund& large) {
    auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    DepositListUseCases useCases{
        FetchDepositPageUseCase(large.deposits),
        GetDepositStatisticsUseCase(large.deposits),
        DeleteDepositUseCase(large.deposits),
        GetDepositSortUseCase(large.deposits),
        SetDepositSortUseCase(large.deposits, settings),
        GetCurrencyUseCase(settings),
        AccountChipsUseCases::over(std::make_shared<test::FakeFundAccountRepository>()),
        MemberPickerUseCases{},
        ListExportServices{}};
    SectionPageRequest request = readWriteSection(DrawerMenuItem::deposits, &FundPermissions::deposits);
    request.claim.fundId = large.fund->id;
    request.fund = large.fund;

    KitRun run;
    QMainWindow window;
    window.resize(1280, 800);
    auto* screen = new DepositListScreen(useCases, request);
    window.setCentralWidget(screen);
    window.show();
    if (!waitFor([&] { return screen->model() && !screen->model()->loading() && !screen->rows().isEmpty(); }))
        return run;
    settleEvents();
    run.filter = screen->filter();
    const std::size_t heapAtStart = heapInUse();
    const std::size_t residentAtStart = residentBytes();
    const int rowsAtStart = int(screen->rows().size());
    const auto* model = dynamic_cast<const PagedListModel<DepositListItem, DepositCursor>*>(screen->model());
    QScrollBar* bar = screen->list()->listView()->verticalScrollBar();
    QElapsedTimer timer;
    while (model->nextCursor()) {
        KitPage page{*model->nextCursor(), int(model->items().size()), 0};
        timer.start();
        bar->setValue(bar->maximum()); // the scroll asks for the next page
        screen->model()->fetchMore();  // (when the scroll did not)
        if (!waitFor([&] { return !model->loading(); }) || model->error())
            return run;
        settleEvents(); // the new rows painted
        deleteLaterNow();
        page.ms = timer.nsecsElapsed() / 1e6;
        run.pages.push_back(page);
    }
    const int rows = int(model->items().size());
    run.bytesPerRow = double(heapInUse() - heapAtStart) / double(std::max(rows - rowsAtStart, 1));
    run.residentPerRow =
        (double(residentBytes()) - double(residentAtStart)) / double(std::max(rows - rowsAtStart, 1));
    run.texts.reserve(rows);
    for (int i = 0; i < rows; ++i)
        run.texts << model->data(model->index(i), Qt::DisplayRole).toString();
    run.complete = true;
    return run;
}

// The page use case alone over the same cursors: the time of each.
std::vector<double> pageUseCaseAlone(LargeDemoFund& large, const KitRun& run) {
    const FetchDepositPageUseCase fetch(large.deposits);
    const FundId fund = large.fundId();
    std::vector<double> ms;
    ms.reserve(run.pages.size());
    for (const KitPage& page : run.pages) {
        QElapsedTimer timer;
        timer.start();
        DepositPage got = test::runTask(fetch(fund, run.filter, page.cursor));
        ms.push_back(timer.nsecsElapsed() / 1e6);
        deleteLaterNow();
        if (got.items.isEmpty())
            break;
    }
    return ms;
}

// A bare GET of each page's address, then the bare parse of its bytes: the times of each.
struct BareFetch {
    std::vector<double> getMs, parseMs;
    qint64 bytes = 0;
};
BareFetch bareGetAndParse(LargeDemoFund& large, const KitRun& run) {
    QNetworkAccessManager network;
    BareFetch out;
    for (const KitPage& page : run.pages) {
        QNetworkRequest request(large.deposits->pageUrl(large.fundId(), run.filter, page.cursor));
        request.setRawHeader("Authorization", large.bearer);
        QElapsedTimer timer;
        timer.start();
        QNetworkReply* reply = network.get(request);
        waitFor([&] { return reply->isFinished(); });
        const QByteArray body = reply->readAll();
        out.getMs.push_back(timer.nsecsElapsed() / 1e6);
        reply->deleteLater();
        out.bytes += body.size();
        timer.restart();
        Json json = Json::parse(body.begin(), body.end());
        out.parseMs.push_back(timer.nsecsElapsed() / 1e6);
        if (json["data"]["items"].empty())
            break;
    }
    return out;
}

// The n-th text as a string of its own (the screen's rows hold their own texts too).
std::function<QString(int)> ownCopy(const QStringList& texts) {
    return [&texts](int n) {
        return n < texts.size() ? QString(texts.at(n).constData(), texts.at(n).size()) : QString();
    };
}

// The bare list holding the first `rows` texts (at most appendFloorRows), appending the next 20: the median
// of 9 appends.
double bareListAppend(const QStringList& texts, int rows) {
    BareTextList bare(std::min(rows, appendFloorRows), pageSize, ownCopy(texts), true);
    return medianMs(9, [&] { bare.appendPage(); });
}

// The median of the times of the pages that start within [from, to) rows loaded.
double medianOf(const KitRun& run, const std::vector<double>& ms, int from, int to) {
    std::vector<double> in;
    for (std::size_t i = 0; i < run.pages.size() && i < ms.size(); ++i)
        if (run.pages[i].rowsBefore >= from && run.pages[i].rowsBefore < to)
            in.push_back(ms[i]);
    if (in.empty())
        return 0;
    std::sort(in.begin(), in.end());
    return in[in.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareListBench();
    quietQtMessages();
    LargeDemoFund large;
    if (!large.start()) {
        std::printf("the development server's large fund is not reachable: %s\n",
                    qPrintable(large.server.errorString()));
        return 1;
    }
    const KitRun run = pageTheScreen(large);
    if (!run.complete) {
        std::printf("the deposit list did not page to its end (%zu pages)\n", run.pages.size());
        return 1;
    }
    const std::vector<double> kit = [&] {
        std::vector<double> ms;
        for (const KitPage& p : run.pages)
            ms.push_back(p.ms);
        return ms;
    }();
    const std::vector<double> useCase = pageUseCaseAlone(large, run);
    const BareFetch bare = bareGetAndParse(large, run);
    std::vector<double> getAndParse(bare.getMs.size());
    for (std::size_t i = 0; i < getAndParse.size(); ++i)
        getAndParse[i] = bare.getMs[i] + bare.parseMs[i];

    const int rows = int(run.texts.size());
    std::printf("deposit list of the large fund: %d rows in %zu pages of %d, %.0f reply bytes per row\n",
                rows, run.pages.size() + 1, pageSize, double(bare.bytes) / std::max(rows - pageSize, 1));
    std::printf("median ms per page, by the rows loaded before it:\n");
    std::printf("%-14s %8s %9s %8s %8s %9s %8s %8s %8s %9s\n", "rows loaded", "screen", "use case", "GET",
                "parse", "QListView", "floor", "/ floor", "/ parse", "use case/");
    std::printf("%-14s %8s %9s %8s %8s %9s %8s %8s %8s %9s\n", "", "", "", "", "", "", "", "", "",
                "GET+parse");
    // The pages starting within each window of rows loaded; the bare list appends at the window's middle.
    struct Window {
        const char* name;
        int from, to;
    };
    const Window windows[] = {{"20-1,000", 0, 1000},    {"10,000", 9500, 10500},
                              {"25,000", 24500, 25500}, {"50,000", 49500, 50500},
                              {"75,000", 74500, 75500}, {"99,000-100,000", rows - 1000, rows - pageSize}};
    std::vector<double> kitAt, listAt;
    for (const Window& w : windows) {
        const double k = medianOf(run, kit, w.from, w.to);
        const double u = medianOf(run, useCase, w.from, w.to);
        const double p = medianOf(run, bare.parseMs, w.from, w.to);
        const double gp = medianOf(run, getAndParse, w.from, w.to);
        const double l = bareListAppend(run.texts, (w.from + w.to) / 2 / pageSize * pageSize);
        kitAt.push_back(k);
        listAt.push_back(l);
        std::printf("%-14s %8.3f %9.3f %8.3f %8.3f %9.3f %8.3f %8.2f %8.2f %9.2f\n", w.name, k, u,
                    medianOf(run, bare.getMs, w.from, w.to), p, l, gp + l, ratio(k, gp + l), ratio(k, p),
                    ratio(u, gp));
    }
    const double kitFirst = kitAt.front(), kitLast = kitAt.back();
    const double listFirst = listAt.front(), listLast = listAt.back();
    std::printf("growth of the page, last 1,000 rows / first 1,000: screen %.2f, bare QListView %.2f "
                "(goal: flat, near 1)\n",
                ratio(kitLast, kitFirst), ratio(listLast, listFirst));

    const double bareBytes = bytesPerRow<BareHeldTexts>(
        1000, rows, [&](int n) { return std::make_unique<BareHeldTexts>(n, ownCopy(run.texts)); });
    std::printf(
        "heap per loaded row (arenas and mapped blocks): screen %.0f B, its texts alone %.0f B, ratio "
        "%.2f; resident memory per row: screen %.0f B\n",
        run.bytesPerRow, bareBytes, ratio(run.bytesPerRow, bareBytes), run.residentPerRow);
    printBound("100,000 deposit rows on screen, heap", run.bytesPerRow * 1e5 / 1e6, bareBytes * 1e5 / 1e6,
               "MB", 40);
    large.server.stop();
    return 0;
}

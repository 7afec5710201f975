// The deposit list screen over a fund of 100,000 deposits: the time to append one page of 20 rows to a list
// that already holds 1,000, 10,000 and 100,000, and the heap each loaded row costs, each beside a bare
// QListView over a QStringListModel of the same texts (shown at the same size, in the same run). Printed:
// the kit's median, the bare list's and their ratio; the append should not grow with the rows loaded.

#include "bench_list_floor.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "support/fakes/fake_deposit_repository.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <memory>

using namespace pelvora;
using namespace pelvora::bench;
using namespace pelvora::test;

namespace {

constexpr int pageSize = 20;
constexpr int fundSize = 100000;

DepositListItem benchDeposit(int n) {
    DepositListItem row;
    row.id = fundSize - n;
    row.fundAccountID = 1 + n % 3;
    row.memberID = 1 + n % 5000;
    const bool withdrawal = n % 10 == 9;
    row.amount = withdrawal ? -5000000 : 2000000 + (n % 7) * 100000;
    row.paymentDate = JalaliDate(1403 - n / 30000, 12 - (n / 2500) % 12, 28 - n % 28, ClockTime{10, 30, 0});
    if (!withdrawal)
        row.forDate = DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
    row.trackingCode = QStringLiteral("DP%1").arg(n);
    MemberRef member;
    member.membershipNumber = row.memberID;
    member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی %1").arg(row.memberID)};
    if (row.memberID % 50 == 0)
        member.withdrawalDate = JalaliDate(1402, 6, 1);
    row.member = member;
    return row;
}

QString bareText(int n) {
    return QStringLiteral("مریم احمدی %1    %2    1403/%3/%4")
        .arg(1 + n % 5000)
        .arg(n % 10 == 9 ? -5000000 : 2000000)
        .arg(12 - (n / 2500) % 12)
        .arg(28 - n % 28);
}

// The deposit list screen in a window of 1280 by 800 over the shared fake, holding `rows` deposits at first.
struct KitList {
    std::shared_ptr<FakeDepositRepository> deposits = std::make_shared<FakeDepositRepository>();
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    std::unique_ptr<ShownListScreen<DepositListScreen>> shown;

    KitList(const QList<DepositListItem>& all, int rows) {
        deposits->deposits = all;
        deposits->pageSize = std::max(rows, 1);
        deposits->statistics = DepositStatistics{qint64(all.size()), 1};
        DepositListUseCases useCases{FetchDepositPageUseCase(deposits),
                                     GetDepositStatisticsUseCase(deposits),
                                     DeleteDepositUseCase(deposits),
                                     GetDepositSortUseCase(deposits),
                                     SetDepositSortUseCase(deposits, settings),
                                     GetCurrencyUseCase(settings)};
        const SectionPageRequest request =
            readWriteSection(DrawerMenuItem::deposits, &FundPermissions::deposits);
        shown = std::make_unique<ShownListScreen<DepositListScreen>>(new DepositListScreen(useCases, request),
                                                                     std::min(rows, int(all.size())));
        deposits->pageSize = pageSize;
    }
    void appendPage() { shown->appendPage(); }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareListBench();
    QList<DepositListItem> all;
    all.reserve(fundSize + 1000);
    for (int n = 0; n < fundSize + 1000; ++n)
        all << benchDeposit(n);

    printAppendAndHeap<KitList>(
        "append a page of 20 deposits", {1000, 10000, fundSize}, pageSize,
        [&](int n) { return std::make_unique<KitList>(all, n); }, bareText);
    return 0;
}

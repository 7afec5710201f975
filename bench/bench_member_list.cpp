// The member list screen scrolled to its end with the large demo fund's size: the time to append one page of
// 20 members to a list that already holds 1,000, 5,000 and 10,000, and the memory each loaded row costs, each
// beside a bare QListView of the same texts in their cells, each row with a disc for its avatar
// (bench_list_floor.h; shown at the same size, in the same run). Printed: the kit's median, the bare list's
// median and their ratio; the append should stay within 3 times the bare list's at each size (a goal line
// each) and neither should grow with the rows already loaded. Then the page of the member
// list beside the deposit list's, each holding 10,000 rows over its shared fake (whose page costs its own
// rows), a page of one and a page of the other in turn: the member page should cost the deposit page's,
// within a tenth (a member row draws its avatar and its count pills beside the cells both rows draw).

#include "api/ledger/deposit_use_cases.h"
#include "bench_deposit_rows.h"
#include "bench_goal.h"
#include "bench_list_floor.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/members/lists/member_list_screen.h"
#include "support/fakes/fake_deposit_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_fund_repository.h"
#include "support/fakes/fake_member_repository.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMainWindow>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace pelvora;
using namespace pelvora::test;
using namespace pelvora::bench;

namespace {

constexpr int pageSize = 20;
// The pages of each list timed in turn (both lists hold 10,000 rows first, their fakes 11,000).
constexpr int alternatedPages = 25;

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class List> double pageMs(List& list) {
    QElapsedTimer timer;
    timer.start();
    list.appendPage();
    return timer.nsecsElapsed() / 1e6;
}

MemberListItem benchMember(int n) {
    MemberListItem row;
    row.id = n + 1;
    row.fundID = 1;
    row.membershipNumber = n + 1;
    row.membershipDate = JalaliDate(1398, n % 12 + 1, n % 28 + 1);
    MemberProfile profile;
    profile.firstName = QStringLiteral("حسین");
    profile.lastName = QStringLiteral("رضایی %1").arg(n);
    profile.personal.gender = QStringLiteral("مرد");
    profile.personal.bankCardNumber = QStringLiteral("6037991234567890");
    profile.personal.bankSheba = QStringLiteral("120170000000101234567001");
    row.profile = profile;
    if (n % 2 == 0) {
        row.userID = n + 1;
        row.user = User{n + 1, 989120000000 + n};
    }
    row.statistics = MemberRowStatistics{qint64(n) * 1000000, JalaliDate(1403, n % 12 + 1, 1),
                                         qint64(n % 7) * 3000000, n % 5 == 0 ? 1 : 0};
    return row;
}

QString bareText(int n) {
    return QStringLiteral("حسین رضایی %1    %2    %3")
        .arg(n)
        .arg(qint64(n) * 1000000)
        .arg(qint64(n % 7) * 3000000);
}

// The member list screen in a window of 1280 by 800 over the shared fake, holding `rows` members at first.
struct KitList {
    std::shared_ptr<FakeMemberRepository> members = std::make_shared<FakeMemberRepository>();
    std::shared_ptr<FakeFundRepository> funds = std::make_shared<FakeFundRepository>();
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    std::unique_ptr<ShownListScreen<MemberListScreen>> shown;

    KitList(const QList<MemberListItem>& all, int rows) {
        members->members = all;
        members->pageSize = std::max(rows, 1);
        MemberListUseCases useCases{{FetchMemberPageUseCase(members), GetMemberListStatisticsUseCase(members),
                                     SetMemberWithdrawalUseCase(members), DeleteMemberUseCase(members),
                                     GetCurrencyUseCase(settings)},
                                    GetMemberSortUseCase(members->memberSortStore()),
                                    SetMemberSortUseCase(members->memberSortStore(), settings),
                                    GetDeferredDepositPreferenceUseCase(funds)};
        funds->deferred.insert(1, DeferredDepositPreference::includeCurrentMonth);
        const SectionPageRequest request =
            readWriteSection(DrawerMenuItem::members, &FundPermissions::members);
        shown = std::make_unique<ShownListScreen<MemberListScreen>>(new MemberListScreen(useCases, request),
                                                                    std::min(rows, int(all.size())));
        members->pageSize = pageSize;
    }
    void appendPage() { shown->appendPage(); }
};

// The deposit list screen over the shared fake, holding `rows` deposits at first.
struct DepositKitList {
    std::shared_ptr<FakeDepositRepository> deposits = std::make_shared<FakeDepositRepository>();
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    std::unique_ptr<ShownListScreen<DepositListScreen>> shown;

    DepositKitList(const QList<DepositListItem>& all, int rows) {
        deposits->deposits = all;
        deposits->pageSize = std::max(rows, 1);
        deposits->statistics = DepositStatistics{all.size(), 0};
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
    QList<MemberListItem> all;
    for (int n = 0; n < 11000; ++n)
        all << benchMember(n);

    printAppendAndHeap<KitList>(
        "append a page of 20 members", {1000, 5000, 10000}, pageSize,
        [&](int n) { return std::make_unique<KitList>(all, n); }, bareText, true, 3);

    // One member page, then one deposit page, and again: a change of the machine's load weighs on both alike.
    const QList<DepositListItem> deposits = benchDeposits(11000);
    KitList members(all, 10000);
    DepositKitList depositList(deposits, 10000);
    std::vector<double> memberMs, depositMs;
    for (int i = 0; i < alternatedPages; ++i) {
        memberMs.push_back(pageMs(members));
        depositMs.push_back(pageMs(depositList));
    }
    printGoal("member list page / deposit list page, 10,000 rows", median(memberMs), median(depositMs), "ms",
              1.1);
    return 0;
}

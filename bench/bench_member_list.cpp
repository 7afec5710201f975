// The member list screen scrolled to its end with the large demo fund's size: the time to append one page of
// 20 members to a list that already holds 1,000, 5,000 and 10,000, and the memory each loaded row costs, each
// beside a bare QListView over a QStringListModel of the same texts (shown at the same size, in the same
// run). Printed: the kit's median, the bare list's median and their ratio; the append should stay within 3
// times the bare list's and neither should grow with the rows already loaded.

#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/funds/fund_screen_fakes.h"
#include "features/members/lists/member_list_screen.h"
#include "support/fakes/fake_member_repository.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMainWindow>
#include <QStringListModel>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr int pageSize = 20;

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

} // namespace

// Under AddressSanitizer the heap is its allocator's, which glibc's counters do not see.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

std::size_t heapInUse() {
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The member list screen in a window of 1280 by 800 over the shared fake, holding `rows` members at first.
struct KitList {
    std::shared_ptr<FakeMemberRepository> members = std::make_shared<FakeMemberRepository>();
    std::shared_ptr<FakeFundRepository> funds = std::make_shared<FakeFundRepository>();
    std::shared_ptr<SettingsStore> settings =
        std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    MemberListScreen* screen = nullptr;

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
        SectionPageRequest request;
        request.section = DrawerMenuItem::members;
        FundPermissions levels;
        levels.members = AccessLevel::readWrite;
        request.claim = TokenFundClaim{1, QString(), 1, makeFundPermissions(false, levels)};
        request.fund = std::make_shared<MyFund>();
        window->resize(1280, 800);
        window->show();
        screen = new MemberListScreen(useCases, request);
        window->setCentralWidget(screen);
        while (!screen->model() || screen->model()->loading() ||
               screen->rows().size() < std::min(rows, int(all.size())))
            settle();
        members->pageSize = pageSize;
    }
    void appendPage() {
        screen->model()->fetchMore();
        settle();
        screen->list()->listView()->viewport()->repaint();
    }
};

struct BareList {
    QStringListModel model;
    QListView view;
    explicit BareList(int rows) {
        QStringList texts;
        texts.reserve(rows);
        for (int n = 0; n < rows; ++n)
            texts << bareText(n);
        model.setStringList(texts);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setModel(&model);
        view.resize(1280, 800);
        view.show();
        settle();
    }
    void appendPage() {
        const int first = model.rowCount();
        model.insertRows(first, pageSize);
        for (int i = 0; i < pageSize; ++i)
            model.setData(model.index(first + i), bareText(first + i));
        settle();
        view.viewport()->repaint();
    }
};

double medianMs(int runs, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The heap that `rows` loaded rows cost beyond `base` loaded rows, per row.
template <class List>
double bytesPerRow(int base, int rows, const std::function<std::unique_ptr<List>(int)>& make) {
    const std::size_t start = heapInUse();
    auto small = make(base);
    const std::size_t withBase = heapInUse();
    small.reset();
    settle();
    const std::size_t again = heapInUse();
    auto large = make(rows);
    const std::size_t withRows = heapInUse();
    (void)start;
    return (double(withRows - again) - double(withBase - start)) / double(rows - base);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    applyAppStyle();
    theme::motion::setAnimationScale(0);
    QList<MemberListItem> all;
    for (int n = 0; n < 11000; ++n)
        all << benchMember(n);

    std::printf("%-32s %8s %10s %10s %8s\n", "step", "rows", "kit", "bare", "ratio");
    for (int rows : {1000, 5000, 10000}) {
        KitList kit(all, rows);
        BareList bare(rows);
        const double kitMs = medianMs(9, [&] { kit.appendPage(); });
        const double bareMs = medianMs(9, [&] { bare.appendPage(); });
        std::printf("%-32s %8d %8.3fms %8.3fms %8.2f\n", "append a page of 20 members", rows, kitMs, bareMs,
                    bareMs > 0 ? kitMs / bareMs : 0.0);
    }
    for (auto [base, rows] : {std::pair{1000, 5000}, std::pair{5000, 10000}}) {
        const double kitBytes =
            bytesPerRow<KitList>(base, rows, [&](int n) { return std::make_unique<KitList>(all, n); });
        const double bareBytes =
            bytesPerRow<BareList>(base, rows, [](int n) { return std::make_unique<BareList>(n); });
        std::printf("%-32s %8d %9.0fB %9.0fB %8.2f\n", "heap per loaded row", rows, kitBytes, bareBytes,
                    bareBytes > 0 ? kitBytes / bareBytes : 0.0);
    }
    return 0;
}

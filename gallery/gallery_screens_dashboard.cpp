// Gallery states of the dashboard screens.
#include "api/members/member_repository.h"
#include "core/net/api_exception.h"
#include "features/funds/dashboard/dashboard_screen.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_accounts.h"
#include "gallery_states.h"
#include "support/fakes/fake_member_repository.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora::gallery {

namespace {

// Builds the dashboard screen over a fake member repository for a chosen demo case, and lists the
// cases as named gallery states. A state's callback calls dashboardState, which assembles the
// fund, the claim and the fake, then pushes the screen on the navigator. Most of the difference
// between cases lives in the fake: an empty member list, a statistics call that is held, one that
// throws, or one that throws with figures attached. The accounts case uses the same fake as the
// content case and differs in its permissions and in the container registrations made beforehand.
enum class Demo { content, loading, failed, empty, stale, accounts };

QList<MemberAbstract> dashboardMembers() {
    const QList<std::pair<QString, QString>> names{
        {QStringLiteral("حسین"), QStringLiteral("رضایی")},
        {QStringLiteral("زهرا"), QStringLiteral("کریمی")},
        {QStringLiteral("محمد"), QStringLiteral("حسینی")},
        {QStringLiteral("فاطمه"), QStringLiteral("موسوی")},
        {QStringLiteral("رضا"), QStringLiteral("جعفری")},
        {QStringLiteral("مریم"), QStringLiteral("صادقی")},
        {QStringLiteral("علی‌اکبر"), QStringLiteral("نوری‌زاده")},
        {QStringLiteral("سارا"), QStringLiteral("قاسمی")}};
    QList<MemberAbstract> out;
    for (int i = 0; i < names.size(); ++i) {
        MemberAbstract m;
        // The eight names get ids 100 to 107, so the last shown member, 103, is the fourth name.
        m.id = 100 + i;
        m.firstName = names[i].first;
        m.lastName = names[i].second;
        // The names alternate between men's and women's, so the parity of the index gives the
        // gender. A name inserted in the middle would flip it for those after it.
        m.gender = i % 2 ? QStringLiteral("زن") : QStringLiteral("مرد");
        if (i >= 6)
            m.withdrawalDate = JalaliDate(1403, 5, 1); // the withdrawn members come last
        out.append(m);
    }
    return out;
}
MemberStatistics statisticsOf(qint64 memberId) {
    MemberStatistics s;
    s.memberID = memberId;
    // The deposit grows with the id so that members show different figures: 103 gives 120,000,000
    // + 103,000,000 = 223,000,000.
    s.deposit = 120'000'000 + memberId * 1'000'000;
    s.withdrawal = 15'000'000;
    s.ordinaryLoan = {2, 300'000'000, 120'000'000, 6'000'000, 10'000'000, 1};
    s.emergencyLoan = {1, 50'000'000, 20'000'000, 1'000'000, 0, 0};
    return s;
}

// Both parameters are taken by value, so the coroutine frame holds its own copies and does not
// depend on the caller's objects.
QCoro::Task<void> giveAbstracts(test::FakeMemberRepository::AbstractsListener listener,
                                QList<MemberAbstract> list) {
    listener(std::move(list));
    co_return;
}

// Demo members and statistics, answered at once (or never, for the loading state); member 103 was the last
// one shown.
std::shared_ptr<test::FakeMemberRepository> dashboardDemoMembers(Demo demo) {
    auto members = std::make_shared<test::FakeMemberRepository>();
    const QList<MemberAbstract> list = demo == Demo::empty ? QList<MemberAbstract>{} : dashboardMembers();
    // The list is captured by value because the fake calls this after the function has returned.
    members->watchAbstracts.answerLater = [list](test::FakeMemberRepository::AbstractsListener& listener) {
        return giveAbstracts(listener, list);
    };
    members->fetchMemberStatisticsCall.answerLater = {};
    if (demo == Demo::loading)
        members->fetchMemberStatisticsCall.hold = std::make_shared<test::Pending<bool>>(); // never settled
    members->fetchMemberStatisticsCall.answer = [demo](qint64& memberId) {
        // Worked out before the checks below, since the stale case attaches these figures to its
        // exception.
        const MemberStatistics figures = statisticsOf(memberId);
        if (demo == Demo::failed)
            throw ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."));
        // std::any keeps the exact type, so whoever reads the stored figures has to cast to
        // MemberStatistics.
        if (demo == Demo::stale)
            throw ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."), std::any(figures));
        return figures;
    };
    members->lastDashboardMember = 103;
    return members;
}

void dashboardState(Navigator* navigator, Demo demo) {
    auto fund = std::make_shared<MyFund>();
    fund->id = 1;
    fund->name = QStringLiteral("صندوق قرض‌الحسنه خانواده");
    fund->pendingRequestCount = 2;
    TokenFundClaim claim;
    claim.fundId = 1;
    claim.memberId = 1;
    claim.permissions = makeFundPermissions(demo == Demo::accounts);
    // Registered before the screen is constructed, so the use cases are in the container by the
    // time the screen exists.
    if (demo == Demo::accounts)
        registerFundAccountGalleryDemo();
    auto* screen =
        new DashboardScreen(DashboardUseCases::over(dashboardDemoMembers(demo)), claim, fund, true, {});
    navigator->pushRoute(screen);
}

} // namespace

QList<GalleryState> dashboardGalleryStates() {
    return {
        {"dashboard-members", QStringLiteral("پیشخوان: اعضا"),
         [](Navigator* n) { dashboardState(n, Demo::content); }},
        {"dashboard-loading", QStringLiteral("پیشخوان در حال دریافت"),
         [](Navigator* n) { dashboardState(n, Demo::loading); }},
        {"dashboard-error", QStringLiteral("پیشخوان: خطا"),
         [](Navigator* n) { dashboardState(n, Demo::failed); }},
        {"dashboard-empty", QStringLiteral("پیشخوان بدون عضو"),
         [](Navigator* n) { dashboardState(n, Demo::empty); }},
        {"dashboard-stale", QStringLiteral("پیشخوان: اطلاعات ذخیره‌شده"),
         [](Navigator* n) { dashboardState(n, Demo::stale); }},
        {"dashboard-accounts", QStringLiteral("پیشخوان: حساب‌ها"),
         [](Navigator* n) { dashboardState(n, Demo::accounts); }},
    };
}

} // namespace pelvora::gallery

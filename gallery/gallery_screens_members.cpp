// The member lists in their states: content, loading, empty, error and stale, by access level, with the
// row menu open; wide and narrow come from the renderer.
#include "api/funds/fund_use_cases.h"
#include "core/base/di_container.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/members/lists/member_list_screen.h"
#include "features/members/lists/withdrawn_member_list_screen.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "support/fakes/fake_member_repository.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora::gallery {

namespace {

// Builds the gallery's views of the active and the withdrawn member list from invented rows. A
// MemberDemo value picks how a fake repository answers; the use cases are built over that
// repository and given to a real screen with a request that carries the access level, and the
// screen is pushed on the navigator. States with a menu or an open row wait for the rows to
// arrive, then act through the row delegate. The table at the end ties keys and titles to these
// builders, which run only when called with a navigator.
enum class MemberDemo { content, loading, empty, error, stale };

// Details that differ between rows are worked out from the id by remainders and comparisons, so a
// row comes out the same on each run. The caller passes only the name, the two amounts and the
// withdrawn flag.
MemberListItem demoMember(qint64 id, const char* first, const char* last, qint64 deposit, qint64 loan,
                          bool withdrawn) {
    MemberListItem row;
    row.id = id;
    row.fundID = 1;
    row.membershipNumber = 1000 + id;
    // The remainder plus one keeps the month within 1 to 12: id 11 gives month 12 and id 12 wraps
    // round to month 1.
    row.membershipDate = JalaliDate(1398, int(id % 12) + 1, 5);
    // Withdrawal falls four years after joining, in the same month. An active row leaves the date
    // unset.
    if (withdrawn)
        row.withdrawalDate = JalaliDate(1402, int(id % 12) + 1, 20);
    MemberProfile profile;
    profile.firstName = QString::fromUtf8(first);
    profile.lastName = QString::fromUtf8(last);
    profile.personal.gender = id % 3 == 0 ? QStringLiteral("زن") : QStringLiteral("مرد");
    profile.personal.landline = QStringLiteral("02188776655");
    profile.personal.bankCardNumber = QStringLiteral("6037991234567890");
    profile.personal.bankAccountNumber = QStringLiteral("0123456789");
    profile.personal.bankSheba = QStringLiteral("120170000000123456789001");
    row.profile = profile;
    // Odd ids get a user and even ids none, so both kinds of row appear in one list. The same 500
    // + id goes into userID and into the user: id 3 gives 503 in both places.
    if (id % 2 == 1) {
        row.userID = 500 + id;
        row.user = User{500 + id, 9120000000 + id};
    }
    // Declared anew for each row, so a level given to one member can't carry over to another. Ids
    // 1, 4 and 6 are given permissions; the other rows keep the default of the field.
    FundPermissions levels;
    if (id == 1)
        row.permissions = makeFundPermissions(true);
    else if (id == 4) {
        levels.deposits = AccessLevel::readWrite;
        row.permissions = makeFundPermissions(false, levels);
    } else if (id == 6) {
        levels.members = AccessLevel::read;
        row.permissions = makeFundPermissions(false, levels);
    }
    // Ids 3 to 12 point to id 1, and the leader name below is the name demoMembers gives that
    // first row. Renaming the first member therefore means changing the name here too.
    row.leaderID = id > 2 ? std::optional<qint64>(1) : std::nullopt;
    row.leader = LeaderRef{PersonName{QStringLiteral("محمد"), QStringLiteral("احمدی")}};
    // The date cycles through months 1 to 6 (id 5 gives 6, id 6 gives 1). Id 5 is the one row with
    // a value other than zero in the last place.
    row.statistics =
        MemberRowStatistics{deposit, JalaliDate(1403, int(id % 6) + 1, 1), loan, id == 5 ? 2 : 0};
    return row;
}

QList<MemberListItem> demoMembers(bool withdrawn) {
    // The loop below reads this table by index up to a fixed 12, so the table and the bound have
    // to change together. Position also sets the id: index 0 becomes id 1.
    const char* names[][2] = {{"محمد", "احمدی"},  {"فاطمه", "رضایی"}, {"علی", "کریمی"},
                              {"زهرا", "موسوی"},  {"حسین", "جعفری"},  {"مریم", "حسینی"},
                              {"رضا", "محمدی"},   {"سارا", "قاسمی"},  {"امیرحسین", "صادقی طباطبایی"},
                              {"نرگس", "نوروزی"}, {"مهدی", "اکبری"},  {"لیلا", "شریفی"}};
    QList<MemberListItem> rows;
    // Deposits fall by 1,750,000 a row, from 25,000,000 at i = 0 to 5,750,000 at i = 11, except i
    // = 7 (id 8), which shows a negative amount. Loans go to i = 0, 3, 6 and 9, starting at
    // 12,000,000 and ending at 7,500,000; the other rows have zero.
    for (int i = 0; i < 12; ++i)
        rows << demoMember(i + 1, names[i][0], names[i][1], i == 7 ? -1500000 : 25000000 - i * 1750000,
                           i % 3 == 0 ? 12000000 - i * 500000 : 0, withdrawn);
    return rows;
}

// The lists' calls over the demo rows (the active or the withdrawn ones, whatever the rest of the filter), in
// the state asked for.
std::shared_ptr<test::FakeMemberRepository> demoMemberList(MemberDemo demo) {
    auto members = std::make_shared<test::FakeMemberRepository>();
    // The state is captured by value because the answer is asked for after this function has
    // returned. Rows are made at call time from the filter of the call, which lets one fake serve
    // both lists.
    members->fetchPage.answer = [demo](test::FakeMemberRepository::PageCall& call) {
        MemberListPage page;
        if (demo != MemberDemo::empty)
            page.items = demoMembers(call.filter.withdrawn);
        // The page is filled before it goes into the exception, so the caller receives the failure
        // and the twelve rows together. That is what sets this state apart from the error state,
        // whose exception is given no page.
        if (demo == MemberDemo::stale) {
            ApiException stale(0, QStringLiteral("اتصال به سرور برقرار نشد."));
            stale.cached = page;
            throw stale;
        }
        return page;
    };
    // These totals are literals and are not summed from the rows, so a change to demoMembers does
    // not reach them.
    members->fetchStatistics.answerWith(demo == MemberDemo::empty
                                            ? MemberListStatistics{0, 0, 0}
                                            : MemberListStatistics{12, 187500000, 36000000});
    if (demo == MemberDemo::loading) {
        // Nothing here completes this pending value, and both calls are held by it, so the page
        // and the totals stay outstanding together.
        const auto never = std::make_shared<test::Pending<bool>>();
        members->fetchPage.hold = never;
        members->fetchStatistics.hold = never;
    }
    // Page and totals both fail here, whereas in the stale state the totals still have their
    // normal answer.
    if (demo == MemberDemo::error) {
        members->fetchPage.error = ApiException(0, QStringLiteral("اتصال به سرور برقرار نشد."));
        members->fetchStatistics.error = ApiException(0, QStringLiteral("اتصال به سرور برقرار نشد."));
    }
    return members;
}

// The one level is applied to members, deposits, loans and loan turns alike, so a state stands for
// a single rank of viewer throughout the fund.
SectionPageRequest demoRequest(AccessLevel members, DrawerMenuItem section) {
    SectionPageRequest request;
    request.section = section;
    FundPermissions levels;
    levels.members = members;
    levels.deposits = members;
    levels.loans = members;
    levels.loanTurns = members;
    // The 1 equals the fundID of the demo rows and the 3 is the id of the row at index 2. This is
    // what makes the third row the viewer's own, so the index used by the own-row states depends
    // on it.
    request.claim = TokenFundClaim{1, QString(), 3, makeFundPermissions(false, levels)};
    request.fund = demoMyFund(members == AccessLevel::readWrite);
    request.drawerFlag = true;
    return request;
}

// The use cases share the repository passed in, so the list, its totals, its row actions and the
// member picker all work against the same fake.
MemberListServices demoServices(const std::shared_ptr<test::FakeMemberRepository>& repository) {
    return {FetchMemberPageUseCase(repository),     GetMemberListStatisticsUseCase(repository),
            SetMemberWithdrawalUseCase(repository), DeleteMemberUseCase(repository),
            GetCurrencyUseCase(demoSettings()),     MemberPickerUseCases::over(repository)};
}

MemberListScreen* memberList(Navigator* navigator, MemberDemo demo, AccessLevel level) {
    // Has to come before the container lookup below, whose result is dereferenced at once.
    registerFundScreenDemo();
    auto repository = demoMemberList(demo);
    MemberListUseCases useCases{demoServices(repository), GetMemberSortUseCase(repository->memberSortStore()),
                                SetMemberSortUseCase(repository->memberSortStore(), demoSettings()),
                                *DiContainer::instance().get<GetDeferredDepositPreferenceUseCase>()};
    auto* screen = new MemberListScreen(useCases, demoRequest(level, DrawerMenuItem::members));
    navigator->pushRoute(screen);
    return screen;
}

WithdrawnMemberListScreen* withdrawnList(Navigator* navigator, MemberDemo demo, AccessLevel level) {
    auto repository = demoMemberList(demo);
    WithdrawnMemberListUseCases useCases{
        demoServices(repository), GetWithdrawnMemberSortUseCase(repository->withdrawnMemberSortStore()),
        SetWithdrawnMemberSortUseCase(repository->withdrawnMemberSortStore(), demoSettings())};
    auto* screen =
        new WithdrawnMemberListScreen(useCases, demoRequest(level, DrawerMenuItem::withdrawnMembers));
    navigator->pushRoute(screen);
    return screen;
}

// The row menu of the row at `index` of a list, opened once the rows are there (the third row is the
// signed-in member's own).
void openRowMenuLater(MemberListBase* screen, int index) {
    // The index counts from zero, so the wait is for index + 1 rows: index 2 needs three. Taking
    // the common base class lets both lists use this.
    whenListRows(
        screen, [screen] { return screen->list(); }, index + 1,
        [screen, index] { screen->list()->rowDelegate()->actionsRequested(index); });
}

// The signed-in member's own row with its details open, "بیشتر" under them.
void ownRowOpen(Navigator* navigator, bool withdrawn) {
    // The cast on one branch gives the conditional a common type; the two screen classes are
    // different pointer types and would not combine by themselves.
    MemberListBase* screen =
        withdrawn
            ? static_cast<MemberListBase*>(withdrawnList(navigator, MemberDemo::content, AccessLevel::none))
            : memberList(navigator, MemberDemo::content, AccessLevel::none);
    whenListRows(
        screen, [screen] { return screen->list(); }, 3,
        [screen] {
            // Expansion is kept by the key of the row, not by its position, so the key is read
            // from the model once three rows are there.
            screen->list()->rowDelegate()->setExpanded(screen->model()->rowContent(2).key, true);
            // A Qt view keeps the old row height until it is told that the size hint changed, so
            // without this signal the opened details would not get their room.
            emit screen->list()->rowDelegate()->sizeHintChanged(screen->model()->index(2, 0));
        });
}

// The row menu of the second row, opened once the rows are there.
void rowMenu(Navigator* navigator, AccessLevel level) {
    // Index 1 is id 2, a member other than the viewer, so this shows the menu as the access level
    // alone decides it.
    MemberListScreen* screen = memberList(navigator, MemberDemo::content, level);
    whenListRows(
        screen, [screen] { return screen->list(); }, 2,
        [screen] { screen->list()->rowDelegate()->actionsRequested(1); });
}

} // namespace

QList<GalleryState> memberGalleryStates() {
    using D = MemberDemo;
    using L = AccessLevel;
    // The lambdas capture nothing and create their screen when called, so each call starts with a
    // fresh repository and screen. The own-row entries pass index 2, to match the member id in
    // demoRequest.
    return {
        {"member-list-content", QStringLiteral("اعضا، مدیر"),
         [](Navigator* n) { memberList(n, D::content, L::readWrite); }},
        {"member-list-read", QStringLiteral("اعضا، ناظر"),
         [](Navigator* n) { memberList(n, D::content, L::read); }},
        {"member-list-none", QStringLiteral("اعضای من"),
         [](Navigator* n) { memberList(n, D::content, L::none); }},
        {"member-list-loading", QStringLiteral("اعضا، بارگذاری"),
         [](Navigator* n) { memberList(n, D::loading, L::readWrite); }},
        {"member-list-empty", QStringLiteral("اعضا، خالی"),
         [](Navigator* n) { memberList(n, D::empty, L::readWrite); }},
        {"member-list-error", QStringLiteral("اعضا، خطا"),
         [](Navigator* n) { memberList(n, D::error, L::readWrite); }},
        {"member-list-stale", QStringLiteral("اعضا، داده‌های قدیمی"),
         [](Navigator* n) { memberList(n, D::stale, L::read); }},
        {"member-list-row-menu", QStringLiteral("اعضا، منوی ردیف مدیر"),
         [](Navigator* n) { rowMenu(n, L::readWrite); }},
        {"member-list-row-menu-read", QStringLiteral("اعضا، منوی ردیف ناظر"),
         [](Navigator* n) { rowMenu(n, L::read); }},
        {"member-list-row-menu-none", QStringLiteral("اعضای من، منوی ردیف خود عضو"),
         [](Navigator* n) { openRowMenuLater(memberList(n, D::content, L::none), 2); }},
        {"member-list-none-own-details", QStringLiteral("اعضای من، جزییات ردیف خود عضو"),
         [](Navigator* n) { ownRowOpen(n, false); }},
        {"withdrawn-member-list-content", QStringLiteral("اعضای انصرافی"),
         [](Navigator* n) { withdrawnList(n, D::content, L::readWrite); }},
        {"withdrawn-member-list-none", QStringLiteral("اعضای انصرافی من"),
         [](Navigator* n) { withdrawnList(n, D::content, L::none); }},
        {"withdrawn-member-list-row-menu-none", QStringLiteral("اعضای انصرافی من، منوی ردیف خود عضو"),
         [](Navigator* n) { openRowMenuLater(withdrawnList(n, D::content, L::none), 2); }},
        {"withdrawn-member-list-none-own-details", QStringLiteral("اعضای انصرافی من، جزییات ردیف خود عضو"),
         [](Navigator* n) { ownRowOpen(n, true); }},
        {"withdrawn-member-list-empty", QStringLiteral("اعضای انصرافی، خالی"),
         [](Navigator* n) { withdrawnList(n, D::empty, L::readWrite); }},
        {"withdrawn-member-list-error", QStringLiteral("اعضای انصرافی، خطا"),
         [](Navigator* n) { withdrawnList(n, D::error, L::read); }},
    };
}

} // namespace pelvora::gallery

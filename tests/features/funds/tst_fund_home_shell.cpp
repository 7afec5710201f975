// The fund home shell: claims events, the back action through the layers, the drawer by permissions and by
// window width, and what the fund form and settings hand back.
#include "api/members/member_api.h"
#include "core/base/di_container.h"
#include "core/l10n/persian_text.h"
#include "core/session/secure_session_store.h"
#include "features/funds/fund_routes.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/funds/shell/fund_home_shell.h"
#include "fund_screen_fakes.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_notification_repository.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/api_client_set.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/run_task.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/count_badges.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The one fund the shell is opened for. A claim built with fund id 2 stands for a member whose
// token lists another fund but not this one.
constexpr qint64 kShellFundId = 1;

// A section page that answers the back action as told and records what the shell asks of it.
class FakeSectionPage : public QWidget, public SectionPageState {
public:
    // Copies the drawer flag out of the request, so a later setDrawerFlag changes the page's own
    // flag while the request stays as it was at build time.
    explicit FakeSectionPage(const SectionPageRequest& r) : request(r), drawerFlag(r.drawerFlag) {}
    SectionBack backAction() override { return answer; }
    void refresh(std::optional<bool> changed) override { refreshes.append(changed); }
    void setClaim(const TokenFundClaim& claim) override { claims.append(claim); }
    void setDrawerFlag(bool flag) override { drawerFlag = flag; }

    SectionPageRequest request;
    // What the next back action gets. openShell sets it when the page is built, and backNavigation
    // sets it again page by page once every layer is open.
    SectionBack answer = SectionBack::leave;
    bool drawerFlag;
    // An entry of nullopt is a refresh that carried no flag, which differs from an empty list,
    // where no refresh came at all. backNavigation writes the three kinds of entry as "none",
    // "true" and "false".
    QList<std::optional<bool>> refreshes;
    // Claims handed over after the page was built. The claim that made the shell build the page
    // does not arrive here, so a single "found" event leaves this list empty.
    QList<TokenFundClaim> claims;
};

// Builds a new fund for each call, so a name, logo or status the shell writes in one test row
// cannot reach the next. The member is made with empty permissions and then given full ones, with
// the same member id 5 that shellClaim uses.
std::shared_ptr<MyFund> shellFund() {
    auto fund = std::make_shared<MyFund>();
    fund->id = kShellFundId;
    fund->name = QStringLiteral("صندوق خانواده");
    fund->member = makeMember({.id = 5,
                               .fundID = kShellFundId,
                               .joinRequestID = {},
                               .leaderID = {},
                               .membershipNumber = 1,
                               .membershipDate = {},
                               .withdrawalDate = {},
                               .permissions = {}});
    fund->member.permissions = makeFundPermissions(true);
    return fund;
}

// An active claim of member 5. Callers vary the permissions and, with a fund id other than
// kShellFundId, produce a token that no longer covers the shell's fund.
TokenFundClaim shellClaim(const FundPermissions& p, qint64 fundId = kShellFundId) {
    return TokenFundClaim{fundId, fundstatus::active, 5, p};
}

// Encodes claims the way the session store reads them from a token: one object per claim in "fun",
// with the fund id, status, member id and permissions under one-letter keys. For example,
// shellClaim with fund 2 gives an object with "i" 2 and "m" 5.
QString tokenWith(const QList<TokenFundClaim>& claims) {
    // Starts as an array rather than a null value, so an empty claim list still gives "fun" as an
    // empty list.
    Json fun = Json::array();
    for (const TokenFundClaim& c : claims)
        fun.push_back(Json{
            {"i", c.fundId}, {"s", c.status.toStdString()}, {"m", c.memberId}, {"p", toJson(c.permissions)}});
    const Json payload{{"jti", "abcdefghijk42"}, {"fun", fun}};
    return makeJwt(QByteArray::fromStdString(payload.dump()));
}

// The same member, id 9, in both cases; the withdrawal date alone marks the withdrawn one.
// narrowedPagesGetTheirContext looks for this id in the page request.
MemberListItem memberRow(bool withdrawn) {
    MemberListItem row;
    row.id = 9;
    row.fundID = kShellFundId;
    if (withdrawn)
        row.withdrawalDate = JalaliDate(1402, 1, 1);
    return row;
}

// Permissions with the "all" flag off, so the four levels decide what the member may see. An
// argument given as {} is the value-initialised level, which the "no access" drawer row uses for
// all four.
FundPermissions levels(AccessLevel m, AccessLevel i, AccessLevel t, AccessLevel r) {
    FundPermissions p;
    p.members = m;
    p.incomeExpenses = i;
    p.transfers = t;
    p.requests = r;
    return makeFundPermissions(false, p);
}

// What the shell waits for in its lifetime table: a screen it opened.
enum class ShellWaiting { fundForm, fundSettings };

} // namespace

// Lets the enum travel in a QVariant, which the test data table needs for addColumn and QFETCH.
// The macro has to stand at global scope, outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(ShellWaiting)

class TestFundHomeShell : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<MemoryTokenBackend> tokens_;
    // The session store whose token changes the shell watches. claimsFollowTheStoredToken saves
    // tokens here, while the other tests call onFundClaims on the shell directly.
    std::shared_ptr<SecureSessionStore> store_;
    std::shared_ptr<MemoryResponseCache> cache_;
    // What openShell hands the shell besides the claims and the cache.
    std::shared_ptr<UserHomeScreenFactory> userHome_;
    std::shared_ptr<GetNotificationStatisticsUseCase> statistics_;
    std::shared_ptr<FundRoutes> routes_;
    // The same object the shell is given, not a copy, so a test reads here what the shell wrote
    // after a claim, a settings result or a notification count.
    std::shared_ptr<MyFund> fund_;
    // Each fake page built during a test row, in order. A page deleted with its layer leaves a
    // null entry behind, so the size counts builds, not living pages. Check an entry before using
    // it when its layer may be gone.
    QList<QPointer<FakeSectionPage>> built_;
    SectionBack topAnswer_ = SectionBack::leave;
    // When set, the factory in openShell answers narrowed requests with a plain widget that has no
    // SectionPageState, while the sections under them still get fake pages.
    bool statelessTop_ = false;
    // Turns null when the shell is deleted, which lets claimsEvents look at a shell that may be
    // gone. The raw pointer from openShell gives no such sign.
    QPointer<FundHomeShell> shell_;

    // Pushes a shell over a first page; with a claim, a claims event makes it show.
    FundHomeShell* openShell(std::optional<FundPermissions> permissions = makeFundPermissions(true),
                             bool defaultPages = false) {
        // A first page under the shell, so closing the shell leaves a route to return to. Depth 2
        // therefore means the shell is open and depth 1 that it has closed or been replaced.
        kit_->navigator->pushRoute(new QLabel(QStringLiteral("home")));
        // Left empty when defaultPages is set, so the shell builds the program's own pages instead
        // of fakes.
        SectionPageFactory factory;
        if (!defaultPages)
            factory = [this](const SectionPageRequest& r) -> QWidget* {
                // Any one of the three narrowings marks a page opened over another. The plain
                // widget is not added to built_, since that list holds fake pages.
                if (statelessTop_ && (r.narrowedTo.member || r.narrowedTo.feeRow || r.narrowedTo.loan))
                    return new QWidget;
                auto* page = new FakeSectionPage(r);
                page->answer = topAnswer_;
                built_.append(page);
                return page;
            };
        // The optional parts are taken from the fixture's fields as they are now, so a test that
        // wants a user home, statistics or routes must set them before it calls openShell.
        // Otherwise the shell gets null pointers for them.
        FundHomeShellUseCases useCases{.watchClaims = WatchFundClaimsUseCase(store_),
                                       .forgetFundList =
                                           ForgetCachedFundListUseCase(cache_, QUrl("http://127.0.0.1:1/v1")),
                                       .userHome = userHome_,
                                       .notificationStatistics = statistics_,
                                       .routes = routes_};
        auto* shell = new FundHomeShell(std::move(useCases), fund_, FundHomeShell::keyFromTile, factory);
        kit_->navigator->pushRoute(shell);
        shell_ = shell;
        // Feeds the claim straight to the shell without going through a token. Passing nullopt
        // skips this, which leaves the shell without a claim until the test sends one or a stored
        // token brings one.
        if (permissions)
            shell->onFundClaims(FundClaims{shellClaim(*permissions)});
        // Lets the pushed route and the first page finish their pending work, so callers can look
        // at the layers and sizes at once.
        KitWindow::settle();
        return shell;
    }
    FakeSectionPage* pageOf(DrawerMenuItem section) const {
        for (QWidget* w : shell_->layerPages())
            if (auto* page = dynamic_cast<FakeSectionPage*>(w); page && page->request.section == section)
                return page;
        return nullptr;
    }

private slots:
    // Runs before each test function and each data row, so every row starts with a new window,
    // store, cache and fund.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        tokens_ = std::make_shared<MemoryTokenBackend>();
        store_ = std::make_shared<SecureSessionStore>(tokens_, std::make_shared<RecordingCrashReporter>());
        cache_ = std::make_shared<MemoryResponseCache>();
        fund_ = shellFund();
        // The dashboard's accounts tab.
        registerFundAccountServices(std::make_shared<FakeFundAccountRepository>());
        // The parts a test may set before openShell go back to their plain state here. Without it
        // a user home or routes set by one row would still be handed to the next row's shell.
        built_.clear();
        userHome_.reset();
        statistics_.reset();
        routes_.reset();
        topAnswer_ = SectionBack::leave;
        statelessTop_ = false;
    }
    // The window goes first and the store after it, so the fixture's hold on the store outlasts
    // the window whose shell watches that store.
    void cleanup() {
        kit_.reset();
        store_.reset();
    }

    // Tells apart an event without claims, an event that lists this fund and one that lists other
    // funds. What a missing fund does depends on what came before: the first time the shell still
    // takes a claim and shows its page, but once it has a claim a missing fund closes it.
    void claimsEvents_data() {
        QTest::addColumn<QString>("events"); // ';'-separated: "none", "found", "foundRead", "missing"
        QTest::addColumn<bool>("hasClaim");
        QTest::addColumn<bool>("stillShown");
        QTest::addColumn<int>("pagesBuilt");
        QTest::addColumn<int>("claimsPassed");
        QTest::addColumn<bool>("cacheDropped");
        // An event without claims changes nothing: the shell stays open with no claim, no layer
        // and no page built.
        QTest::newRow("none") << "none" << false << true << 0 << 0 << false;
        QTest::newRow("found") << "found" << true << true << 1 << 0 << false;
        // The first event builds the page and the second goes to that same page through setClaim,
        // hence one build and one claim passed.
        QTest::newRow("found, then a refreshed token")
            << "found;foundRead" << true << true << 1 << 1 << false;
        QTest::newRow("missing without an earlier claim") << "missing" << true << true << 1 << 0 << false;
        QTest::newRow("missing after a claim") << "found;missing" << true << false << 1 << 0 << true;
        // The first "missing" leaves the shell holding a claim and one built page. The second then
        // counts as losing the fund, so the shell closes and the cached fund list is dropped, as
        // in "found;missing".
        QTest::newRow("missing twice, the second after a claim")
            << "missing;missing" << true << false << 1 << 0 << true;
    }
    // Plays the events in order on a shell opened without a claim, then checks the shell, its
    // pages, the shared fund and the cache against the row.
    void claimsEvents() {
        QFETCH(QString, events);
        QFETCH(bool, hasClaim);
        QFETCH(bool, stillShown);
        QFETCH(int, pagesBuilt);
        QFETCH(int, claimsPassed);
        QFETCH(bool, cacheDropped);
        // The label's text records the argument the shell passed to the factory. The check for
        // "stay" further down thus proves it was false, and the object name tells this page from
        // the label openShell pushed first.
        userHome_ = std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{[](bool openDefault) {
            auto* page = new QLabel(openDefault ? "open" : "stay");
            page->setObjectName(QStringLiteral("userHomePage"));
            return static_cast<QWidget*>(page);
        }});
        // A cached fund list for the shell to forget. Its path starts with the /v1 of the base
        // address given to ForgetCachedFundListUseCase in openShell, and whether the row is still
        // there at the end shows if the shell dropped it.
        cache_->rows.insert({QStringLiteral("/v1/fund"), QString()}, QByteArray("{}"));
        FundHomeShell* shell = openShell(std::nullopt);
        // "foundRead" puts fund 2 ahead of fund 1, so the shell has to pick its claim by fund id.
        // Taking the first entry would look like a lost fund and close the shell.
        for (const QString& event : events.split(';')) {
            if (event == "none")
                shell->onFundClaims(std::nullopt);
            else if (event == "found")
                shell->onFundClaims(FundClaims{shellClaim(makeFundPermissions(true))});
            else if (event == "foundRead")
                shell->onFundClaims(FundClaims{shellClaim(levels(AccessLevel::read, {}, {}, {}), 2),
                                               shellClaim(levels(AccessLevel::read, {}, {}, {}))});
            else
                shell->onFundClaims(FundClaims{shellClaim(makeFundPermissions(true), 2)});
            // Each event takes full effect before the next one. "found;missing" depends on this,
            // as the second event is judged by the claim the first one left.
            KitWindow::settle();
        }
        // Rows that keep the shell pass at once. For the others the wait ends when the shell is
        // deleted, or when it still exists but is no longer mounted, because a replaced route may
        // outlive its removal for a while.
        QVERIFY(spinUntil(
            [&] { return !shell_ == !stillShown || (shell_ && !isMounted(shell_)) == !stillShown; }));
        QCOMPARE(bool(shell_) && isMounted(shell_), stillShown);
        QCOMPARE(built_.size(), pagesBuilt);
        if (stillShown) {
            QCOMPARE(shell->claim().has_value(), hasClaim);
            QCOMPARE(shell->layerCount(), hasClaim ? 1 : 0);
        } else {
            // Depth 1 with the user home on top shows that the whole stack was replaced. Merely
            // popping the shell would also give depth 1, but with the first label on top.
            QCOMPARE(kit_->navigator->depth(), 1);
            QCOMPARE(kit_->topContent()->objectName(), QStringLiteral("userHomePage"));
            QCOMPARE(qobject_cast<QLabel*>(kit_->topContent())->text(), QStringLiteral("stay"));
        }
        if (claimsPassed > 0) {
            // The page stayed and was given the new claim; the fund follows the claim.
            QCOMPARE(built_.first()->claims.size(), claimsPassed);
            QCOMPARE(built_.first()->claims.last().permissions.members, AccessLevel::read);
            QCOMPARE(fund_->member.permissions.members, AccessLevel::read);
            QVERIFY(!fund_->member.permissions.all);
        }
        // The cached list goes only in the rows where the member lost the fund. A refreshed token
        // for the same fund leaves it in place.
        QCOMPARE(!cache_->rows.contains({QStringLiteral("/v1/fund"), QString()}), cacheDropped);
    }

    // The same claim rules as in claimsEvents, but driven by real tokens: each saved token is
    // decoded, reaches the shell through WatchFundClaimsUseCase and is waited for with spinUntil.
    void claimsFollowTheStoredToken() {
        // Saved before the shell opens, so the shell has to learn about a token that was already
        // there and not just about later changes.
        runTask(store_->saveJwt(tokenWith({shellClaim(makeFundPermissions(true))})));
        FundHomeShell* shell = openShell(std::nullopt);
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }));
        QVERIFY(shell->claim()->permissions.all);
        runTask(store_->saveJwt(tokenWith({shellClaim(levels(AccessLevel::none, {}, {}, {}))})));
        QVERIFY(spinUntil([&] { return !shell->claim()->permissions.all; }));
        // The second token lowered the permissions without a rebuild: still one page, which was
        // given one new claim.
        QCOMPARE(built_.size(), 1);
        QCOMPARE(built_.first()->claims.size(), 1);
        // The token without the fund: the member lost it, the user home replaces the stack (the first route
        // when no user home is registered).
        runTask(store_->saveJwt(tokenWith({shellClaim(makeFundPermissions(true), 2)})));
        QVERIFY(spinUntil([&] { return kit_->navigator->depth() == 1; }));
        QCOMPARE(kit_->topContent()->objectName(), QString());
    }

    // Each row opens a stack of layers, goes back once and states what is left. "member" and
    // "withdrawn" open nothing by themselves; they pick the member for the section named next. So
    // "members>member>loans>loan" makes three layers: members, loans and installments.
    void backNavigation_data() {
        QTest::addColumn<QString>(
            "start"); // the section, then ">"-steps: member, withdrawn, fee, loan, narrow
        QTest::addColumn<SectionBack>("answer"); // the top page's answer
        QTest::addColumn<bool>("statelessTop");
        QTest::addColumn<QString>("section"); // after back, as DrawerMenuItem text
        QTest::addColumn<int>("layers");
        QTest::addColumn<QString>("refreshed"); // the refreshed page's section, flag: "" none
        QTest::addColumn<bool>("closes");
        // The prefix that drawerMenuItemText puts before the section name. It is 15 characters
        // long, which is what the mid(15) in backNavigation cuts off.
        const QString D = QStringLiteral("DrawerMenuItem.");
        constexpr SectionBack stay = SectionBack::stay;
        constexpr SectionBack leave = SectionBack::leave;
        constexpr SectionBack leaveAndRefreshBelow = SectionBack::leaveAndRefreshBelow;
        QTest::newRow("dashboard, leave: closes")
            << "dashboard" << leave << false << D + "dashboard" << 1 << "" << true;
        QTest::newRow("dashboard, stay: stays")
            << "dashboard" << stay << false << D + "dashboard" << 1 << "" << false;
        // A section chosen from the drawer does not close the shell on back but gives way to the
        // dashboard. It takes a further back on the dashboard to close the shell.
        QTest::newRow("members, leave: dashboard")
            << "members" << leave << false << D + "dashboard" << 1 << "" << false;
        QTest::newRow("members, stay: stays")
            << "members" << stay << false << D + "members" << 1 << "" << false;
        QTest::newRow("member's deposits, leave")
            << "members>member>deposits" << leave << false << D + "members" << 1 << "" << false;
        QTest::newRow("member's deposits, leave and refresh")
            << "members>member>deposits" << leaveAndRefreshBelow << false << D + "members" << 1
            << "members:none" << false;
        QTest::newRow("member's deposits, stay")
            << "members>member>deposits" << stay << false << D + "deposits" << 2 << "" << false;
        QTest::newRow("withdrawn member's loan turns, leave")
            << "withdrawnMembers>withdrawn>loanTurns" << leave << false << D + "withdrawnMembers" << 1 << ""
            << false;
        QTest::newRow("withdrawn member's loans, leave and refresh")
            << "withdrawnMembers>withdrawn>loans" << leaveAndRefreshBelow << false << D + "withdrawnMembers"
            << 1 << "withdrawnMembers:none" << false;
        // The loans page is told "true" when it is itself a narrowed layer, as here and in the
        // fee's loan row. A loans page chosen from the drawer is refreshed without a flag, as the
        // "loans>loan" row shows.
        QTest::newRow("member's loan's installments, leave and refresh")
            << "members>member>loans>loan" << leaveAndRefreshBelow << false << D + "loans" << 2
            << "loans:true" << false;
        QTest::newRow("member's loan's installments, leave")
            << "members>member>loans>loan" << leave << false << D + "loans" << 2 << "" << false;
        QTest::newRow("member's loan's installments, stay")
            << "members>member>loans>loan" << stay << false << D + "installments" << 3 << "" << false;
        QTest::newRow("member's installments, leave and refresh")
            << "members>member>installments" << leaveAndRefreshBelow << false << D + "members" << 1
            << "members:none" << false;
        // The "fee" step opens a loans layer over the income and expenses, so back leaves one
        // layer and refreshes that one.
        QTest::newRow("fee's loan, leave and refresh")
            << "incomeExpenses>fee" << leaveAndRefreshBelow << false << D + "incomeExpenses" << 1
            << "incomeExpenses:none" << false;
        QTest::newRow("fee's loan's installments, leave and refresh")
            << "incomeExpenses>fee>loan" << leaveAndRefreshBelow << false << D + "loans" << 2 << "loans:true"
            << false;
        QTest::newRow("loan's installments, leave and refresh")
            << "loans>loan" << leaveAndRefreshBelow << false << D + "loans" << 1 << "loans:none" << false;
        QTest::newRow("loan's installments, leave")
            << "loans>loan" << leave << false << D + "loans" << 1 << "" << false;
        // The answer column has no effect here, because the top widget cannot be asked. The shell
        // must still remove it and refresh the members below, since it cannot know whether
        // anything changed.
        QTest::newRow("a top page without state counts as leave and refresh")
            << "members>member>deposits" << leave << true << D + "members" << 1 << "members:none" << false;
    }
    // Builds the layers named by the row, gives the top page its answer, runs one back action and
    // compares the section, the layer count and the refreshes with the row.
    void backNavigation() {
        QFETCH(QString, start);
        QFETCH(SectionBack, answer);
        QFETCH(bool, statelessTop);
        QFETCH(QString, section);
        QFETCH(int, layers);
        QFETCH(QString, refreshed);
        QFETCH(bool, closes);
        statelessTop_ = statelessTop;
        FundHomeShell* shell = openShell();
        const QStringList steps = start.split('>');
        // Names used in the start column for sections. An unknown name would silently give a
        // default item, so a new section in the table needs an entry here too.
        static const QHash<QString, DrawerMenuItem> sections{
            {"dashboard", DrawerMenuItem::dashboard},
            {"members", DrawerMenuItem::members},
            {"withdrawnMembers", DrawerMenuItem::withdrawnMembers},
            {"deposits", DrawerMenuItem::deposits},
            {"loanTurns", DrawerMenuItem::loanTurns},
            {"loans", DrawerMenuItem::loans},
            {"installments", DrawerMenuItem::installments},
            {"incomeExpenses", DrawerMenuItem::incomeExpenses}};
        // The shell already opens on the dashboard, so those rows need no choice.
        if (steps[0] != "dashboard")
            shell->chooseDrawerSection(sections.value(steps[0]));
        // Kept from one step to the next and read without a check when a section step follows. A
        // row must therefore name "member" or "withdrawn" before such a section.
        std::optional<MemberListItem> member;
        for (int i = 1; i < steps.size(); ++i) {
            const QString& step = steps[i];
            if (step == "member" || step == "withdrawn")
                member = memberRow(step == "withdrawn");
            else if (step == "fee")
                shell->openLoanOfFee(IncomeExpenseListItem{});
            else if (step == "loan")
                shell->openInstallmentsOfLoan(LoanListItem{});
            else
                shell->openSectionForMember(*member, sections.value(step));
        }
        // Only the top page answers as the row says; the pages under it may be left.
        const QList<QWidget*> before = shell->layerPages();
        // The answers are set only now because the pages did not exist earlier. When the top is a
        // plain widget, each fake page below it gets "leave" and the row's answer goes unused.
        for (QWidget* w : before)
            if (auto* page = dynamic_cast<FakeSectionPage*>(w))
                page->answer = w == before.last() ? answer : SectionBack::leave;
        // Runs over every layer but the last, so with a single layer there is nothing to check.
        for (int i = 0; i + 1 < before.size(); ++i)
            QVERIFY2(!before[i]->isVisible() && !before[i]->isEnabled(), "a lower layer is inert");

        // Returns true only when the shell's route itself closed. A back action that the shell
        // used up among its own layers, or that the page refused, gives false. From here on
        // "before" may hold pointers to deleted pages, so it serves for comparison and must not be
        // dereferenced.
        const bool popped = kit_->navigator->maybePop();
        KitWindow::settle();
        QCOMPARE(popped, closes);
        // The shell has left the stack here, so the checks below, which call into it, must not
        // run.
        if (closes) {
            QCOMPARE(kit_->navigator->depth(), 1);
            return;
        }
        QCOMPARE(drawerMenuItemText(shell->currentSection()), section);
        QCOMPARE(shell->layerCount(), layers);
        // Gathers the refreshes of the layers that remain, from the bottom up, as "section:flag",
        // such as "loans:true".
        QStringList got;
        for (QWidget* w : shell->layerPages())
            if (auto* page = dynamic_cast<FakeSectionPage*>(w))
                for (const auto& flag : page->refreshes)
                    got << drawerMenuItemText(page->request.section).mid(15) + ':' +
                               (flag ? (*flag ? "true" : "false") : "none");
        // Comparing the whole list also catches a refresh sent twice or sent to the wrong layer.
        QCOMPARE(got, refreshed.isEmpty() ? QStringList() : QStringList{refreshed});
        // The layers that stayed are the same pages as before.
        for (QWidget* w : shell->layerPages())
            QVERIFY(before.contains(w) || layers == 1);
    }

    // The keyboard and mouse back of a desktop run the same back rule, with nothing focused or from a field
    // of the narrowed page: a member's deposits go back to the members, then to the dashboard, then the
    // shell closes.
    void systemBackRunsTheBackRule_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("focused");
        // Three inputs, each with and without a focused field, make six rows.
        for (const char* input : {"escape", "alt+left", "mouse back"}) {
            QTest::addRow("%s, nothing focused", input) << input << false;
            QTest::addRow("%s, a field focused", input) << input << true;
        }
    }
    void systemBackRunsTheBackRule() {
        QFETCH(QString, input);
        QFETCH(bool, focused);
        FundHomeShell* shell = openShell();
        // Key focus needs an active window; without one, setFocus on the field would not make it
        // the focus widget.
        QApplication::setActiveWindow(kit_->window.get());
        shell->chooseDrawerSection(DrawerMenuItem::members);
        shell->openSectionForMember(memberRow(false), DrawerMenuItem::deposits);
        QCOMPARE(shell->layerCount(), 2);
        // One back action by the row's input. The top page is looked up again on each call,
        // because the previous back removed or replaced it.
        const auto back = [&] {
            QWidget* top = shell->layerPages().last();
            QWidget* target = kit_->window.get();
            // The field is a child of the top page, so it disappears with that page and the next
            // call makes a new one.
            if (focused) {
                auto* field = new QLineEdit(top);
                field->show();
                field->setFocus();
                target = field;
            } else if (QWidget* focus = QApplication::focusWidget()) {
                focus->clearFocus();
            }
            // Keys go to the focused field or else to the window. A mouse press goes to the widget
            // under the pointer, so without a field it is sent to the top page instead.
            if (input == QLatin1String("escape"))
                QTest::keyClick(target, Qt::Key_Escape);
            else if (input == QLatin1String("alt+left"))
                QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
            else
                QTest::mouseClick(focused ? target : top, Qt::BackButton);
            KitWindow::settle();
        };
        back();
        QCOMPARE(shell->currentSection(), DrawerMenuItem::members);
        QCOMPARE(shell->layerCount(), 1);
        back();
        QCOMPARE(shell->currentSection(), DrawerMenuItem::dashboard);
        // The second back swapped the section inside the shell, so the route is still there. The
        // third one, on the dashboard, closes it.
        QCOMPARE(kit_->navigator->depth(), 2);
        back();
        QVERIFY(spinUntil([&] { return kit_->navigator->depth() == 1; }));
    }

    // Checks what the factory is told for each layer: nothing for a drawer section, the member for
    // a section opened from the member list, the loan for the installments.
    void narrowedPagesGetTheirContext() {
        FundHomeShell* shell = openShell();
        shell->chooseDrawerSection(DrawerMenuItem::members);
        // Remembered before any layer is put over it, so the last check can prove that it is the
        // same page and not a rebuilt one.
        QWidget* memberList = shell->layerPages().first();
        shell->openSectionForMember(memberRow(false), DrawerMenuItem::loans);
        shell->openInstallmentsOfLoan(LoanListItem{});
        const QList<QWidget*> pages = shell->layerPages();
        QCOMPARE(pages.size(), 3);
        auto* bottom = dynamic_cast<FakeSectionPage*>(pages[0]);
        auto* loans = dynamic_cast<FakeSectionPage*>(pages[1]);
        auto* installments = dynamic_cast<FakeSectionPage*>(pages[2]);
        QCOMPARE(bottom->request.section, DrawerMenuItem::members);
        QVERIFY(!bottom->request.narrowedTo.member);
        QCOMPARE(loans->request.narrowedTo.member->id, 9);
        // The loan takes the member's place in the request. The installments page is not told of
        // the member, though it was reached through one.
        QVERIFY(installments->request.narrowedTo.loan && !installments->request.narrowedTo.member);
        // The member list kept its page while the layers came and went.
        QCOMPARE(static_cast<QWidget*>(bottom), memberList);
    }

    // Compares the complete list of labels in order, so an entry that is missing, extra or moved
    // fails the row. Deposits, loans, installments and loan turns appear whatever the permissions
    // are.
    void drawerEntries_data() {
        QTest::addColumn<FundPermissions>("permissions");
        QTest::addColumn<QStringList>("labels");
        const QString settings = QStringLiteral("تنظیمات صندوق"), exit = QStringLiteral("خروج");
        const QStringList common{QStringLiteral("پیشخوان")};
        QTest::newRow("all sections") << makeFundPermissions(true)
                                      << QStringList{"اطلاعیه‌های صندوق",
                                                     "درخواست‌ها",
                                                     "پیشخوان",
                                                     "اعضا",
                                                     "واریزها و برداشت‌های سپرده",
                                                     "وام‌ها",
                                                     "اقساط",
                                                     "نوبت‌های وام",
                                                     "درآمدها و هزینه‌ها",
                                                     "انتقال بین حساب‌ها",
                                                     "اعضای انصرافی",
                                                     settings,
                                                     exit};
        // Without access to members and requests, the entries for requests, members and withdrawn
        // members change to the wording for the member's own ones. Income and expenses and
        // transfers disappear altogether.
        QTest::newRow("no access") << levels({}, {}, {}, {})
                                   << QStringList{"اطلاعیه‌های صندوق",
                                                  "درخواست‌های من",
                                                  "پیشخوان",
                                                  "اعضای من",
                                                  "واریزها و برداشت‌های سپرده",
                                                  "وام‌ها",
                                                  "اقساط",
                                                  "نوبت‌های وام",
                                                  "اعضای انصرافی من",
                                                  settings,
                                                  exit};
        // Read access is enough to change members and withdrawn members to the general wording and
        // to show income and expenses. Transfers stay hidden, since that level was not given.
        QTest::newRow("read members and income, write requests")
            << levels(AccessLevel::read, AccessLevel::read, {}, AccessLevel::readWrite)
            << QStringList{"اطلاعیه‌های صندوق",
                           "درخواست‌ها",
                           "پیشخوان",
                           "اعضا",
                           "واریزها و برداشت‌های سپرده",
                           "وام‌ها",
                           "اقساط",
                           "نوبت‌های وام",
                           "درآمدها و هزینه‌ها",
                           "اعضای انصرافی",
                           settings,
                           exit};
        // Access to transfers adds that one entry and leaves the three own-wording labels as they
        // are.
        QTest::newRow("transfers only") << levels({}, {}, AccessLevel::read, {})
                                        << QStringList{"اطلاعیه‌های صندوق",
                                                       "درخواست‌های من",
                                                       "پیشخوان",
                                                       "اعضای من",
                                                       "واریزها و برداشت‌های سپرده",
                                                       "وام‌ها",
                                                       "اقساط",
                                                       "نوبت‌های وام",
                                                       "انتقال بین حساب‌ها",
                                                       "اعضای انصرافی من",
                                                       settings,
                                                       exit};
    }
    void drawerEntries() {
        QFETCH(FundPermissions, permissions);
        QFETCH(QStringList, labels);
        FundHomeShell* shell = openShell(permissions);
        QStringList shown;
        // The entries give the order, but each label is read from the row widget, so the test sees
        // what the drawer displays. Dividers are passed over, as they have no label.
        for (const FundDrawerEntry& entry : shell->drawer()->entries())
            if (entry.kind != FundDrawerEntry::Kind::divider) {
                // Rows are found by object name: the section's text after "drawerEntry:", or a
                // fixed name for settings and exit. The other tests that tap the drawer use the
                // same names.
                QString name = entry.kind == FundDrawerEntry::Kind::section
                                   ? QStringLiteral("drawerEntry:") + drawerMenuItemText(entry.section)
                               : entry.kind == FundDrawerEntry::Kind::settings ? "drawerEntry:settings"
                                                                               : "drawerEntry:exit";
                QWidget* row = shell->drawer()->entryWidget(name);
                QVERIFY2(row, qPrintable(name));
                shown << row->findChild<QLabel*>(QStringLiteral("entryLabel"))->text();
            }
        QCOMPARE(shown, labels);
        QCOMPARE(shell->drawer()->nameText(), isolatedText(fund_->name)); // server text, isolated
    }

    void drawerTapReloadsTheSection() {
        FundHomeShell* shell = openShell();
        QWidget* dashboard = shell->layerPages().first();
        QTest::mouseClick(
            shell->drawer()->entryWidget("drawerEntry:" + drawerMenuItemText(DrawerMenuItem::dashboard)),
            Qt::LeftButton);
        QCOMPARE(shell->currentSection(), DrawerMenuItem::dashboard);
        QVERIFY(shell->layerPages().first() != dashboard); // a new key: the page starts afresh
        QTest::mouseClick(
            shell->drawer()->entryWidget("drawerEntry:" + drawerMenuItemText(DrawerMenuItem::members)),
            Qt::LeftButton);
        QCOMPARE(shell->currentSection(), DrawerMenuItem::members);
        // Three builds: the first dashboard, the dashboard again after the tap on its own entry,
        // and the members.
        QCOMPARE(built_.size(), 3);
    }

    // The two widths on either side of the limit: up to 1152 the drawer is modal, from 1153 it
    // stands fixed beside the page.
    void drawerByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("1152: modal") << 1152 << false;
        QTest::newRow("1153: fixed") << 1153 << true;
    }
    void drawerByWidth() {
        QFETCH(int, width);
        QFETCH(bool, fixed);
        // Resized before the shell opens, so the shell lays itself out for this width from the
        // start and not through a later resize.
        kit_->window->resize(width, 800);
        // The program's first page is the dashboard; its member list fails at once here (nothing listens).
        ApiClientSet offline(QUrl(QStringLiteral("http://127.0.0.1:1/v1")), 2000);
        DiContainer::instance().registerSingleton<MemberRepository>([&offline](DiContainer&) {
            return std::make_shared<MemberApi>(offline.client, offline.cache, offline.prefs);
        });
        // The registered factory refers to the local "offline", so it must be removed before that
        // object ends. The guard is declared later and therefore runs first, also when a failed
        // check returns early.
        const auto unregister = qScopeGuard([] { DiContainer::instance().remove<MemberRepository>(); });
        FundHomeShell* shell = openShell(makeFundPermissions(true), true);
        QCOMPARE(shell->width(), width);
        QCOMPARE(shell->isFixedDrawer(), fixed);
        QCOMPARE(shell->drawer()->isVisible(), fixed);
        // The page carries the button at both widths, so it is found in either case; its
        // visibility is what differs.
        auto* button = shell->layerPages().first()->findChild<DrawerButtonWithBadge*>();
        QVERIFY(button);
        QCOMPARE(button->isVisible(), !fixed);
        if (fixed) {
            // QRect::right() is the last pixel inside the rectangle, one less than the width. In a
            // shell 1153 wide, a drawer flush with the right edge ends at 1152.
            QVERIFY(shell->drawer()->geometry().right() == shell->width() - 1);
            // The page gets the rest of the width and does not lie under the fixed drawer.
            QVERIFY(shell->layerPages().first()->width() == width - FundDrawer::standardWidth);
            return;
        }
        // The drawer button opens the modal drawer; back closes it and keeps the shell.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(shell->isDrawerOpen());
        QVERIFY(shell->drawer()->isVisible());
        // The open drawer uses up the back action, so the navigator reports that no route was
        // popped and the shell stays at depth 2.
        QVERIFY(!kit_->navigator->maybePop());
        QVERIFY(!shell->isDrawerOpen());
        QVERIFY(!shell->drawer()->isVisible());
        QCOMPARE(kit_->navigator->depth(), 2);
        // Growing past 1152 turns the page's drawer button off without rebuilding the page.
        QWidget* page = shell->layerPages().first();
        // The page pointer and the button were fetched at the narrow width. That both still hold
        // after this resize shows that the shell passes the change on to the living page.
        kit_->window->resize(1300, 800);
        KitWindow::settle();
        QCOMPARE(shell->layerPages().first(), page);
        QVERIFY(!button->isVisible());
        QVERIFY(shell->drawer()->isVisible());
    }

    // The modal drawer by keyboard: Space on its button opens it with the focus inside, Tab goes round its
    // entries and never under the barrier, Esc closes it with the focus back on the button.
    void modalDrawerByKeyboard() {
        // Below the 1152 limit, so the drawer is modal and the page shows its button.
        kit_->window->resize(1000, 800);
        ApiClientSet offline(QUrl(QStringLiteral("http://127.0.0.1:1/v1")), 2000);
        DiContainer::instance().registerSingleton<MemberRepository>([&offline](DiContainer&) {
            return std::make_shared<MemberApi>(offline.client, offline.cache, offline.prefs);
        });
        const auto unregister = qScopeGuard([] { DiContainer::instance().remove<MemberRepository>(); });
        FundHomeShell* shell = openShell(makeFundPermissions(true), true);
        kit_->window->activateWindow();
        // Focus moves between widgets only in the active window, and the checks below all ask for
        // the focus widget.
        QApplication::setActiveWindow(kit_->window.get());
        auto* button = shell->layerPages().first()->findChild<DrawerButtonWithBadge*>();
        QVERIFY(button && button->isVisible());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(shell->isDrawerOpen());
        QVERIFY(shell->drawer()->isAncestorOf(QApplication::focusWidget()));
        // Far more presses than the drawer has entries, thirteen labelled ones with full
        // permissions, so the focus has to wrap round. The index in the message tells at which
        // press it got out.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(shell->drawer()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QString::number(i)));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!shell->isDrawerOpen());
        // Escape closed the drawer alone: the focus is back where Space was pressed, and the
        // shell's route is still open.
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(kit_->navigator->depth(), 2);
    }

    // The drawer's notifications badge: the unread count read when the shell opens, whatever count the fund
    // came with (a fund opened at start comes with none); a failed read leaves the fund's own.
    void drawerBadgeReadsTheUnreadCount_data() {
        // "cameWith" is the count already in the fund, "served" the answer to the read and "shown"
        // what remains. A served zero replaces a two, while a failed read keeps it.
        QTest::addColumn<qint64>("cameWith");
        QTest::addColumn<qint64>("served"); // -1: the read fails
        QTest::addColumn<qint64>("shown");  // 0: no badge
        QTest::newRow("three unread, the fund came with none") << qint64(0) << qint64(3) << qint64(3);
        QTest::newRow("none unread, the fund came with two") << qint64(2) << qint64(0) << qint64(0);
        QTest::newRow("the read fails") << qint64(2) << qint64(-1) << qint64(2);
    }
    void drawerBadgeReadsTheUnreadCount() {
        QFETCH(qint64, cameWith);
        QFETCH(qint64, served);
        QFETCH(qint64, shown);
        auto notifications = std::make_shared<FakeNotificationRepository>();
        // Holds the answer back until the test resolves it, so the badge can be checked while the
        // read is still under way.
        notifications->fetchStatistics.hold = std::make_shared<Pending<bool>>();
        if (served < 0)
            notifications->fetchStatistics.error = ApiException(500, QStringLiteral("خطای سرور"));
        else
            notifications->statistics.unreadCount = served;
        // Set before openShell, because the use case is handed over there. The fund's own count is
        // set first for the same reason: the badge must show it until the read ends.
        statistics_ = std::make_shared<GetNotificationStatisticsUseCase>(notifications);
        fund_->unreadNotificationCount = cameWith;
        FundHomeShell* shell = openShell();
        QWidget* entry = shell->drawer()->entryWidget(QStringLiteral("drawerEntry:") +
                                                      drawerMenuItemText(DrawerMenuItem::notifications));
        QVERIFY(entry);
        // Visibility is asked relative to the entry, so the result does not depend on whether the
        // drawer itself is open at this window size.
        auto* badge = entry->findChild<NotificationCountBadge*>();
        QVERIFY(badge);
        // While the count is on its way the badge shows what the fund came with.
        QCOMPARE(badge->isVisibleTo(entry), cameWith > 0);
        notifications->fetchStatistics.hold->resolve(true);
        // In the failing row the count is already right, so this wait ends at once. It is the
        // settling after it that gives the failure time to arrive before the badge is checked.
        QVERIFY(spinUntil([&] { return fund_->unreadNotificationCount == shown; }));
        KitWindow::settle();
        QCOMPARE(badge->isVisibleTo(entry), shown > 0);
        // A hidden badge has no count worth comparing, so the number is checked only when one is
        // due.
        if (shown > 0)
            QCOMPARE(badge->count(), shown);
    }

    void exitReturnsToTheFirstRoute() {
        FundHomeShell* shell = openShell();
        // A third route over the shell. Exit must go down to the first route from depth 3, not
        // merely close the topmost one.
        kit_->navigator->pushRoute(new QLabel("above"));
        QTest::mouseClick(shell->drawer()->entryWidget("drawerEntry:exit"), Qt::LeftButton);
        QCOMPARE(kit_->navigator->depth(), 1);
    }

    // What the settings screen returns decides what the shell does: a deleted status closes it, a
    // new name is taken over, and no result leaves everything as it was.
    void settingsResult_data() {
        QTest::addColumn<QString>("returned"); // "deleted", "renamed", "none"
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("name");
        QTest::newRow("left or deleted") << "deleted" << true << QStringLiteral("صندوق خانواده");
        QTest::newRow("renamed in the fund form") << "renamed" << false << QStringLiteral("نام تازه");
        QTest::newRow("nothing") << "none" << false << QStringLiteral("صندوق خانواده");
    }
    void settingsResult() {
        QFETCH(QString, returned);
        QFETCH(bool, closes);
        QFETCH(QString, name);
        auto funds = std::make_shared<FakeFundRepository>();
        auto members = std::make_shared<FakeMemberRepository>();
        registerFundScreenUseCases(funds, members);
        // The use cases and routes must be in place before openShell, which copies the routes into
        // the shell's parts.
        routes_ = makeFundRoutes();
        FundHomeShell* shell = openShell();
        // Set on the shared fund after the shell has opened, so the shell sees it too. The renamed
        // row checks at the end that a logo address is still there.
        fund_->logoURL = QStringLiteral("https://127.0.0.1/logo.jpg");
        QTest::mouseClick(shell->drawer()->entryWidget("drawerEntry:settings"), Qt::LeftButton);
        KitWindow::settle();
        auto* settings = qobject_cast<FundSettingsScreen*>(kit_->topContent());
        QVERIFY(settings);
        // Stays empty in the "none" row, which is how a screen closed without a result looks to
        // the shell.
        std::optional<std::any> result;
        if (returned == "deleted") {
            auto fund = std::make_shared<Fund>();
            fund->status = fundstatus::deleted;
            result = std::any(fund);
        } else if (returned == "renamed") {
            auto fund = std::make_shared<Fund>();
            fund->name = QStringLiteral("نام تازه");
            fund->logoURL = QString();
            result = std::any(fund);
        }
        // Closes the settings route with the result in the screen's place, so the shell's wait for
        // it ends without any steps inside the settings.
        kit_->navigator->close(Route::of(settings), result);
        KitWindow::settle();
        QCOMPARE(fund_->name, name);
        // The shell copies the deleted status into the shared fund, and its own route closes too,
        // which leaves depth 1.
        QCOMPARE(fund_->status == fundstatus::deleted, closes);
        QCOMPARE(kit_->navigator->depth(), closes ? 1 : 2);
        if (!closes) {
            QCOMPARE(shell->drawer()->nameText(), isolatedText(name));
            QVERIFY(fund_->logoURL); // a saved fund that kept its logo leaves the logo as it was
        }
    }

    // The form can return a fund that carries nothing but new logo bytes. The shell must take
    // those over and leave the rest of the fund alone.
    void fundFormLogoResult() {
        auto funds = std::make_shared<FakeFundRepository>();
        registerFundScreenUseCases(funds, std::make_shared<FakeMemberRepository>());
        routes_ = makeFundRoutes();
        FundHomeShell* shell = openShell();
        fund_->logoURL = QStringLiteral("https://127.0.0.1/logo.jpg");
        // The form opens from a tap on the widget that holds the fund's name in the drawer, not
        // from one of its entries.
        QTest::mouseClick(shell->drawer()->findChild<QWidget*>(QStringLiteral("fundName"))->parentWidget(),
                          Qt::LeftButton);
        KitWindow::settle();
        QWidget* form = kit_->topContent();
        QCOMPARE(form->objectName(), QStringLiteral("fundFormScreen"));
        auto logoOnly = std::make_shared<Fund>();
        logoOnly->logoBytes = QByteArray("jpeg");
        kit_->navigator->close(Route::of(form), std::any(logoOnly));
        KitWindow::settle();
        QCOMPARE(fund_->logoBytes, std::optional<QByteArray>(QByteArray("jpeg")));
        // The new bytes take the place of the old address; keeping both would leave two different
        // logos on one fund.
        QVERIFY(!fund_->logoURL);
        QCOMPARE(fund_->name, QStringLiteral("صندوق خانواده"));
    }

    // Each screen the shell waits for, with the shell gone meanwhile (its route closed, or every route
    // replaced), then the screen closing with a change or without: nothing touches the deleted shell, nothing
    // is shown or reported.
    void lifetime_data() {
        addLifetimeRows<ShellWaiting>("waiting", {
                                                     {ShellWaiting::fundForm, "fund form"},
                                                     {ShellWaiting::fundSettings, "fund settings"},
                                                 });
    }
    // Opens the form or the settings from the shell, ends the shell while it still waits, then
    // lets the opened screen finish. The row decides which screen, how the shell ends and whether
    // the screen returns a change.
    void lifetime() {
        QFETCH(ShellWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        registerFundScreenUseCases(std::make_shared<FakeFundRepository>(),
                                   std::make_shared<FakeMemberRepository>());
        routes_ = makeFundRoutes();
        FundHomeShell* shell = openShell();
        // runGuarded starts the wait without blocking the test. The shell is named as its owner,
        // and an error would turn up as a message or a report, both of which are checked at the
        // end.
        if (waiting == ShellWaiting::fundForm)
            runGuarded(shell, shell->openFundFormFromShell(), QStringLiteral("form"));
        else
            runGuarded(shell, shell->openFundSettingsFromShell(), QStringLiteral("settings"));
        QVERIFY(spinUntil([&] { return kit_->topContent() != shell; }));
        // Guarded, because ending the shell by replacing every route may delete this screen as
        // well.
        QPointer<QWidget> opened = kit_->topContent();

        QVERIFY(endScreen(*kit_, shell, end));
        // Closing makes sense only while the screen exists and its route is still mounted. Where
        // all the routes were replaced, there may be nothing left to close.
        if (opened && Route::of(opened) && Route::of(opened)->isMounted()) {
            std::optional<std::any> result;
            // The change is one a living shell would act on: a new name, and for the settings also
            // the deleted status that closes the shell. If it got through, the name check at the
            // end would show it.
            if (succeeds) {
                auto changed = std::make_shared<Fund>();
                changed->name = QStringLiteral("نام تازه");
                if (waiting == ShellWaiting::fundSettings)
                    changed->status = fundstatus::deleted;
                result = std::any(changed);
            }
            kit_->navigator->close(Route::of(opened), result);
        }
        // Gives the resumed wait time to run to its end; the checks after it would otherwise pass
        // before anything could go wrong.
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!kit_->messages()->current());
        QCOMPARE(fund_->name, QStringLiteral("صندوق خانواده")); // a change reaches no deleted shell
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
PELVORA_TEST(TestFundHomeShell)
#include "tst_fund_home_shell.moc"

// The dashboard: its tab row by access, the member strip (re-centring, taps, extent), the selection of a
// member with its statistics cards under the cover, late and cached replies, and the remembered member.
#include "api/members/member_api.h"
#include "core/net/api_messages.h"
#include "features/funds/dashboard/dashboard_cards.h"
#include "features/funds/dashboard/dashboard_member_pane.h"
#include "features/funds/dashboard/dashboard_member_strip.h"
#include "features/funds/dashboard/dashboard_member_tab.h"
#include "features/funds/dashboard/dashboard_recentring.h"
#include "features/funds/dashboard/dashboard_screen.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_member_repository.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/api_client_set.h"
#include "support/harness/fund_account_services.h"
#include "support/harness/kit_window.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "support/servers/loopback_server.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <limits>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The literal 7 in the statistics paths of wrongShapedStatisticsKeepTheCachedCopy is this id;
// change them together.
constexpr qint64 kDashboardFund = 7;

MemberAbstract dashboardMember(qint64 id, const QString& last, bool withdrawn = false) {
    // The names only need to tell members apart; the tests identify a member by id.
    MemberAbstract m;
    m.id = id;
    m.firstName = QStringLiteral("عضو");
    m.lastName = last;
    if (withdrawn)
        m.withdrawalDate = JalaliDate(1403, 1, 1);
    return m;
}

// Members 11, 12, ... with distinct names.
QList<MemberAbstract> members(int count, qint64 firstId = 11) {
    // With the default first id, the member at index i has id 11 + i. Several tests rely on this
    // when they expect 11 + middle as the selected id.
    QList<MemberAbstract> out;
    for (int i = 0; i < count; ++i)
        out.append(dashboardMember(firstId + i, QStringLiteral("نام%1").arg(i)));
    return out;
}

// Keeps the ids in the order given, sorted or not, so that a test can move a member to another
// index.
QList<MemberAbstract> membersWithIds(const QList<qint64>& ids) {
    QList<MemberAbstract> out;
    for (qint64 id : ids)
        out.append(dashboardMember(id, QString::number(id)));
    return out;
}

// Sets the deposit alone, which is enough to recognise whose reply is on the screen.
MemberStatistics statisticsWithDeposit(qint64 deposit) {
    MemberStatistics s;
    s.deposit = deposit;
    return s;
}

// Only the permissions vary between the tests. Without access to the fund's accounts, the
// dashboard shows the members alone.
TokenFundClaim dashboardClaim(FundPermissions permissions) {
    TokenFundClaim claim;
    claim.fundId = kDashboardFund;
    claim.memberId = 1;
    claim.permissions = permissions;
    return claim;
}

std::shared_ptr<MyFund> dashboardFund() {
    auto fund = std::make_shared<MyFund>();
    fund->id = kDashboardFund;
    fund->name = QStringLiteral("صندوق آزمایشی");
    return fund;
}

// What the dashboard waits for in its lifetime table.
enum class DashboardWaiting { memberList, statistics };

// Settles the fake's waiting calls before the window goes.
struct Drain {
    std::shared_ptr<FakeMemberRepository> fake;
    // Locals are destroyed in reverse order, so a Drain has to be declared after the KitWindow for
    // the calls to end while the window still exists.
    ~Drain() { fake->drain(); }
};

// A members tab on its own page, with its fake and its print flag.
struct TabFixture {
    // The strip's item extent follows the window's width: at 1280 it is 150 + 12.8 = 162.8.
    explicit TabFixture(QSize size = {1280, 800}) : kit(size) {}
    // The body runs before the members are destroyed, so calls that resume here still find the
    // window, the fake and the print flag.
    ~TabFixture() { fake->drain(); }
    // The cached list and the remembered member have to be set on the fake first, because opening
    // the tab already starts the member list and uses both.
    DashboardMemberTab* open() {
        tab = new DashboardMemberTab(DashboardUseCases::over(fake), kDashboardFund, QStringLiteral("صندوق"),
                                     &printReady);
        kit.navigator->pushRoute(tab);
        KitWindow::settle();
        return tab;
    }
    void close() {
        kit.navigator->pop();
        KitWindow::settle();
        // The popped tab must not be used again, so strip() and the other helpers that go through
        // the tab need a new open() first.
        tab = nullptr;
    }
    DashboardMemberStrip* strip() const { return tab->pane()->strip(); }
    void deliver(QList<MemberAbstract> list) {
        // Answers the newest stream, which after a retry is the second one. It needs an open tab,
        // since without a stream there is no last entry.
        fake->abstractStreams.last()->resolve(std::move(list));
        KitWindow::settle();
    }
    // The index is the position in the order of asking, 0 being the first call, so that a test can
    // answer an old call after a newer one.
    void reply(int call, MemberStatistics s) {
        fake->memberStatisticsCalls[call].second->resolve(std::move(s));
        KitWindow::settle();
    }
    // A template, so that reject() receives the exception with its own type, such as
    // ConnectionException with its stored data.
    template <typename E> void fail(int call, E error) {
        fake->memberStatisticsCalls[call].second->reject(std::move(error));
        // Settling lets the resumed code run, so the test can check the result right after this
        // call.
        KitWindow::settle();
    }

    KitWindow kit;
    std::shared_ptr<FakeMemberRepository> fake = std::make_shared<FakeMemberRepository>();
    PrintReady printReady;
    // Null before open(), after close(), and once the sign-in page has replaced the stack.
    DashboardMemberTab* tab = nullptr;
};

QString labelTexts(const QWidget* widget) {
    QStringList out;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        out.append(label->text());
    // The separator keeps the texts of neighbouring labels from running together into a number
    // that no single label shows.
    return out.join(QLatin1Char('|'));
}

// The position is in the widget's own coordinates and is cut to whole pixels. Press and release
// share one point, so the strip gets a tap and no drag.
void clickAt(QWidget* widget, double x) {
    const QPoint at(static_cast<int>(x), widget->height() / 2);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    KitWindow::settle();
}

} // namespace

// Lets the test table carry the enum as a column type. The macro belongs at global scope, which is
// why it stands after the unnamed namespace.
Q_DECLARE_METATYPE(DashboardWaiting)

class TestDashboard : public QObject {
    Q_OBJECT

private slots:
    // The seven cards of a small fixture: the order, the totals and the two parts of each.
    void cardTotals_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("money");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        // The only card that subtracts: 1000 - 300 = 700. In the other rows the total is the sum
        // of the ordinary and the emergency part, such as 50 + 5 = 55.
        QTest::newRow("deposit is deposits minus withdrawals")
            << 0 << "سپرده" << true << qint64(700) << qint64(1000) << qint64(300);
        QTest::newRow("loan balance") << 1 << "مانده وام" << true << qint64(55) << qint64(50) << qint64(5);
        QTest::newRow("loan arrears") << 2 << "معوقه وام" << true << qint64(46) << qint64(40) << qint64(6);
        QTest::newRow("deferred installments")
            << 3 << "تعداد اقساط معوق" << false << qint64(3) << qint64(1) << qint64(2);
        QTest::newRow("loans received")
            << 4 << "وام‌های دریافتی" << true << qint64(900) << qint64(800) << qint64(100);
        QTest::newRow("loan count") << 5 << "تعداد وام‌های دریافتی" << false << qint64(5)
                                    << qint64(4) << qint64(1);
        QTest::newRow("loan fees") << 6 << "کارمزد وام‌ها" << true << qint64(27) << qint64(20)
                                   << qint64(7);
    }
    void cardTotals() {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(bool, money);
        QFETCH(qint64, total);
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        MemberStatistics s;
        s.deposit = 1000;
        s.withdrawal = 300;
        // The order is count, amount, balance, fee, arrears, deferred installments, as the rows
        // expect. The figures differ within each loan, so two swapped fields make a row fail.
        s.ordinaryLoan = {4, 800, 50, 20, 40, 1};
        s.emergencyLoan = {1, 100, 5, 7, 6, 2};
        const QList<DashboardCard> cards = dashboardCards(s);
        // Checked before cards[index] is read: a failed QCOMPARE leaves the function, so a short
        // list cannot be indexed beyond its end.
        QCOMPARE(cards.size(), 7);
        const DashboardCard& card = cards[index];
        QCOMPARE(card.title, title);
        QCOMPARE(card.money, money);
        QCOMPARE(card.total, total);
        QCOMPARE(card.first, first);
        QCOMPARE(card.second, second);
    }

    // Totals of hostile figures stop at the int64 range instead of wrapping.
    void cardTotalsSaturate() {
        MemberStatistics s;
        // The lowest value minus 1, and below the highest plus 1, do not fit in a qint64, and
        // signed overflow is undefined in C++. The totals have to be held at the limit before that
        // happens.
        s.deposit = std::numeric_limits<qint64>::min();
        s.withdrawal = 1;
        s.ordinaryLoan.balance = std::numeric_limits<qint64>::max();
        s.emergencyLoan.balance = 1;
        const QList<DashboardCard> cards = dashboardCards(s);
        QCOMPARE(cards[0].total, std::numeric_limits<qint64>::min());
        QCOMPARE(cards[1].total, std::numeric_limits<qint64>::max());
    }

    void recentring_data() {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("selected");   // 0: none selected yet
        QTest::addColumn<qint64>("remembered"); // 0: none remembered
        QTest::addColumn<int>("middle");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("offset");
        // The item extent, equal to the 160 passed to recentringFor() in the test. Offsets are
        // index times extent.
        const double e = 160;
        // Kinds travel as int so that the table needs no metatype for the enum.
        const int none = int(RecentringStep::Kind::none);
        const int end = int(RecentringStep::Kind::endMovement);
        const int jump = int(RecentringStep::Kind::jump);
        const QList<qint64> four{11, 12, 13, 14};
        QTest::newRow("first list, nothing remembered") << four << qint64(0) << qint64(0) << 0 << end << 0.0;
        QTest::newRow("first list, remembered first") << four << qint64(0) << qint64(11) << 0 << end << 0.0;
        // Member 13 has index 2, yet the first list's jump is expected at 2 * 160 - 1 = 319, one
        // short of the item's own offset. Jumps on later lists land on whole multiples.
        QTest::newRow("first list, remembered third")
            << four << qint64(0) << qint64(13) << 0 << jump << 2 * e - 1;
        // A remembered member who is no longer in the list counts as none: the strip stays on the
        // first member and just ends its movement.
        QTest::newRow("first list, remembered left") << four << qint64(0) << qint64(99) << 0 << end << 0.0;
        QTest::newRow("first list empty") << QList<qint64>{} << qint64(0) << qint64(13) << 0 << end << 0.0;
        // Member 12 is at index 1 and the middle is 1 already, so there is nothing to do.
        QTest::newRow("selected still in the middle") << four << qint64(12) << qint64(0) << 1 << none << 0.0;
        // Member 12 went from index 1 to index 3, so the strip follows with a jump to 3 * 160 =
        // 480.
        QTest::newRow("selected moved")
            << QList<qint64>{10, 11, 9, 12} << qint64(12) << qint64(0) << 1 << jump << 3 * e;
        // Member 12 is gone, but index 1 still exists and now holds 13. No jump is needed; ending
        // the movement lets the strip select whoever is there.
        QTest::newRow("selected gone, middle inside")
            << QList<qint64>{11, 13, 14} << qint64(12) << qint64(0) << 1 << end << 0.0;
        // The middle was 3 and the list now ends at index 1, so the strip jumps to the last
        // member, at 160.
        QTest::newRow("selected gone, middle beyond")
            << QList<qint64>{11, 12} << qint64(14) << qint64(0) << 3 << jump << 1 * e;
        QTest::newRow("selected gone, list empty")
            << QList<qint64>{} << qint64(14) << qint64(0) << 3 << end << 0.0;
    }
    void recentring() {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, selected);
        QFETCH(qint64, remembered);
        QFETCH(int, middle);
        QFETCH(int, kind);
        QFETCH(double, offset);
        // The table's 0 becomes an empty optional here, so 0 cannot stand for a member's id in
        // these rows.
        const RecentringStep step =
            recentringFor(membersWithIds(ids), selected ? std::optional<qint64>(selected) : std::nullopt,
                          remembered ? std::optional<qint64>(remembered) : std::nullopt, middle, 160);
        QCOMPARE(int(step.kind), kind);
        // Only a jump carries an offset to compare; the 0.0 in the other rows is filler.
        if (step.kind == RecentringStep::Kind::jump)
            QCOMPARE(step.offset, offset);
    }

    // The same rules on the strip: a later list keeps the selected member in the middle, or moves on.
    void laterListRecentres_data() {
        QTest::addColumn<QList<qint64>>("fresh");
        QTest::addColumn<qint64>("selectedAfter");
        QTest::addColumn<int>("middleAfter");
        QTest::addColumn<int>("statisticsCalls");
        // Members start as 11 to 14 with 13 selected at index 2, so one statistics call has been
        // made before the fresh list comes.
        QTest::newRow("unchanged") << QList<qint64>{11, 12, 13, 14} << qint64(13) << 2 << 1;
        // Member 13 moves from index 2 to 4. The selection stays the same, so the strip moves
        // without a second statistics call.
        QTest::newRow("selected moves on") << QList<qint64>{10, 9, 11, 12, 13} << qint64(13) << 4 << 1;
        // Index 2 still exists but now holds 14, who becomes selected and gets a call of their
        // own.
        QTest::newRow("selected gone, middle inside") << QList<qint64>{11, 12, 14} << qint64(14) << 2 << 2;
        // Index 2 is beyond the two members left, so the last one, 12 at index 1, is selected and
        // asked for.
        QTest::newRow("selected gone, middle beyond") << QList<qint64>{11, 12} << qint64(12) << 1 << 2;
    }
    void laterListRecentres() {
        QFETCH(QList<qint64>, fresh);
        QFETCH(qint64, selectedAfter);
        QFETCH(int, middleAfter);
        QFETCH(int, statisticsCalls);
        TabFixture f;
        f.fake->cachedAbstracts = membersWithIds({11, 12, 13, 14});
        f.fake->lastDashboardMember = 13;
        f.open();
        // The selection from the cached list has to stand before the fresh list comes; otherwise
        // this would test a first list.
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(13));
        f.deliver(membersWithIds(fresh));
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(selectedAfter));
        QCOMPARE(f.strip()->middleIndex(), middleAfter);
        QCOMPARE(f.fake->memberStatisticsCalls.size(), statisticsCalls);
        // The first part of a recorded call is the member's id. It has to match the selection even
        // where no new call was made.
        QCOMPARE(f.fake->memberStatisticsCalls.last().first, selectedAfter);
        QVERIFY(f.tab->pane()->isComplete());
    }

    // A list that comes while nothing is selected yet (after an empty cached list) centres the remembered
    // member as a first list does.
    void listAfterEmptyCachedListSelects_data() {
        QTest::addColumn<qint64>("remembered");
        QTest::addColumn<int>("middle");
        QTest::newRow("remembered third") << qint64(13) << 2;
        QTest::newRow("nothing remembered") << qint64(0) << 0;
    }
    void listAfterEmptyCachedListSelects() {
        QFETCH(qint64, remembered);
        QFETCH(int, middle);
        TabFixture f;
        // A set but empty optional, so the tab gets an empty list at opening. Leaving it unset
        // would give no cached list at all.
        f.fake->cachedAbstracts = QList<MemberAbstract>{};
        if (remembered)
            f.fake->lastDashboardMember = remembered;
        f.open();
        QVERIFY(!f.tab->pane()->selectedId());
        f.deliver(members(4));
        QCOMPARE(f.strip()->middleIndex(), middle);
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(11 + middle));
        // One call in total: the empty list asked for nothing, and the fresh one asked once for
        // the member it centred.
        QCOMPARE(f.fake->memberStatisticsCalls.size(), 1);
    }

    // Moving quickly: a reply for an earlier selection never replaces the newest one's.
    void lateReplyIgnored_data() {
        QTest::addColumn<QList<qint64>>("selections"); // the members selected one after another
        QTest::addColumn<QList<int>>("replyOrder");    // the calls answered, in this order
        QTest::addColumn<qint64>("shownDeposit");
        // Each deposit is 1000 plus the index of its call, so 1001 means the reply to the second
        // selection is shown, whichever came first.
        QTest::newRow("A answers after B") << QList<qint64>{11, 12} << QList<int>{1, 0} << qint64(1001);
        QTest::newRow("A answers before B") << QList<qint64>{11, 12} << QList<int>{0, 1} << qint64(1001);
        // Calls 0 and 2 are for the same member, so comparing member ids would let the late first
        // reply through. Only the request made last may count, hence 1002.
        QTest::newRow("A, B, A again; first A late")
            << QList<qint64>{11, 12, 11} << QList<int>{2, 1, 0} << qint64(1002);
    }
    void lateReplyIgnored() {
        QFETCH(QList<qint64>, selections);
        QFETCH(QList<int>, replyOrder);
        QFETCH(qint64, shownDeposit);
        TabFixture f;
        f.open();
        // With an empty list the tab selects nobody itself, so the recorded calls are exactly
        // those started by the loop below.
        f.deliver({});
        // Each load starts while the earlier ones still wait, as when the user moves quickly along
        // the strip.
        for (qint64 id : selections)
            runGuarded(f.tab,
                       f.tab->loadMemberStatisticsForDashboard(dashboardMember(id, QString::number(id))),
                       QStringLiteral("test"));
        QCOMPARE(f.fake->memberStatisticsCalls.size(), selections.size());
        for (int call : replyOrder) {
            f.reply(call, statisticsWithDeposit(1000 + call));
            if (call != selections.size() - 1) {
                // An earlier request's reply changes nothing.
                QVERIFY(f.tab->isLoading() || f.tab->statistics());
                // Still loading means the newest reply has yet to come, so the cards stay covered
                // and cannot be printed. Otherwise it came earlier and its statistics must still
                // be there.
                if (f.tab->isLoading()) {
                    QCOMPARE(f.tab->coverValue(), 1.0);
                    QVERIFY(!f.printReady.value());
                }
            }
        }
        // After all the replies, selection, statistics, cover and print flag have to agree on the
        // last selection, in whatever order the replies came.
        QCOMPARE(f.tab->selectedMember()->id, selections.last());
        QVERIFY(f.tab->statistics());
        QCOMPARE(f.tab->statistics()->deposit, shownDeposit);
        QVERIFY(!f.tab->isLoading());
        QCOMPARE(f.tab->coverValue(), 0.0);
        QVERIFY(f.printReady.value());
    }

    // Releasing the strip on the member already selected uncovers the old statistics without a request.
    void sameMemberUncoversWithoutRequest() {
        TabFixture f;
        f.fake->cachedAbstracts = members(3);
        f.open();
        // The first reply uncovers the cards, which gives the test old statistics to return to.
        f.reply(0, statisticsWithDeposit(5));
        QCOMPARE(f.tab->coverValue(), 0.0);
        // Three tenths of an item is nearer to index 0 than to index 1, so the strip goes back to
        // the member it left.
        f.strip()->jumpTo(f.strip()->itemExtent() * 0.3); // settles back onto the same member
        KitWindow::settle();
        QCOMPARE(f.fake->memberStatisticsCalls.size(), 1);
        QCOMPARE(f.tab->coverValue(), 0.0);
        QCOMPARE(f.tab->statistics()->deposit, qint64(5));
    }

    void emptyListSelectsNothing_data() {
        QTest::addColumn<bool>("cachedEmpty");
        QTest::newRow("fresh list empty") << false;
        QTest::newRow("cached and fresh lists empty") << true;
    }
    void emptyListSelectsNothing() {
        QFETCH(bool, cachedEmpty);
        TabFixture f;
        if (cachedEmpty)
            f.fake->cachedAbstracts = QList<MemberAbstract>{};
        f.open();
        f.deliver({});
        // An empty list is still a loaded one: the tab has had its answer and merely has nobody to
        // select.
        QVERIFY(f.tab->pane()->isLoaded());
        QVERIFY(!f.tab->pane()->selectedId());
        QVERIFY(!f.tab->selectedMember());
        QVERIFY(f.fake->memberStatisticsCalls.isEmpty());
        // Without a member there are no statistics to show, so the cover stays on and printing
        // stays off.
        QCOMPARE(f.tab->coverValue(), 1.0);
        QVERIFY(!f.printReady.value());
        QCOMPARE(f.tab->cards().size(), 7); // all-zero cards under the cover
        clickAt(f.strip(), 10);             // nothing to move to
        QVERIFY(f.fake->memberStatisticsCalls.isEmpty());
        f.close();
        // Nobody was chosen, so neither the tap nor the closing may overwrite the remembered
        // member.
        QVERIFY(f.fake->saveDashboardMember.calls.isEmpty());
    }

    // A failed statistics call: with stored statistics they show uncovered under the banner and can be
    // printed; without, the area stays covered under the error view, whose retry asks again.
    void failedStatistics_data() {
        QTest::addColumn<bool>("withCache");
        QTest::newRow("stored statistics") << true;
        QTest::newRow("nothing stored") << false;
    }
    void failedStatistics() {
        QFETCH(bool, withCache);
        TabFixture f;
        f.fake->cachedAbstracts = members(2);
        f.open();
        const QString message = QStringLiteral("اتصال به سرور برقرار نشد.");
        // The exception carries the stored statistics in a std::any; an empty one means that
        // nothing was stored. The tab tells the two cases apart by this alone.
        f.fail(0,
               ConnectionException(message, withCache ? std::any(statisticsWithDeposit(4200)) : std::any()));
        QVERIFY(f.tab->error());
        QVERIFY(!f.tab->isLoading());
        QCOMPARE(f.tab->statistics().has_value(), withCache);
        QCOMPARE(f.tab->coverValue(), withCache ? 0.0 : 1.0);
        QCOMPARE(f.printReady.value(), withCache);
        QVERIFY(!f.tab->banner()->isDismissed());
        // The banner gives the failure's own message first and then the note about stale data,
        // with or without stored statistics.
        QVERIFY(f.tab->banner()->text().startsWith(message));
        QVERIFY(f.tab->banner()->text().contains(kit_texts::staleData));
        // The error view appears only when there are no cards to show; with stored statistics the
        // banner alone reports the failure.
        QCOMPARE(f.tab->errorView() != nullptr, !withCache);
        // The deposit of 4200 may appear in Persian or Latin digits, so both forms are accepted.
        if (withCache)
            QVERIFY(labelTexts(f.tab->cards()[0]).contains(QStringLiteral("۴٬۲۰۰")) ||
                    labelTexts(f.tab->cards()[0]).contains(QStringLiteral("4,200")));
        // Retry asks again for the same member, even though it is selected.
        QPushButton* retry = nullptr;
        // The retry button sits in the banner when stored statistics are shown, where it is found
        // by its text, and in the error view otherwise.
        if (withCache) {
            for (QPushButton* button : f.tab->banner()->findChildren<QPushButton*>())
                if (button->text() == kit_texts::retry)
                    retry = button;
        } else {
            retry = f.tab->errorView()->button();
        }
        QVERIFY(retry);
        retry->click();
        KitWindow::settle();
        // The second call shows that retry does not take the shortcut for a member who is already
        // selected.
        QCOMPARE(f.fake->memberStatisticsCalls.size(), 2);
        QVERIFY(f.tab->isLoading());
        // The print flag drops during the retry, even where the stored statistics could be printed
        // a moment before.
        QVERIFY(!f.printReady.value());
        f.reply(1, statisticsWithDeposit(9));
        QVERIFY(!f.tab->error());
        QCOMPARE(f.tab->statistics()->deposit, qint64(9));
        QVERIFY(f.printReady.value());
    }

    // The printed form of the member report is not part of this program: the button stays disabled even when
    // the statistics (fresh or cached) are ready.
    void printButtonDisabledWithoutReport() {
        KitWindow kit;
        auto fake = std::make_shared<FakeMemberRepository>();
        // Declared after the window and the fake, so it drains before either of them is destroyed.
        Drain drain{fake};
        fake->cachedAbstracts = members(2);
        auto* screen =
            new DashboardScreen(DashboardUseCases::over(fake), dashboardClaim({}), dashboardFund(), true, {});
        kit.navigator->pushRoute(screen);
        KitWindow::settle();
        QVERIFY(!screen->printButton()->isEnabled());
        // Answers the call made for the member whom the cached list selected at opening.
        fake->memberStatisticsCalls[0].second->resolve(statisticsWithDeposit(1));
        KitWindow::settle();
        // The flag is set while the button stays disabled, so the missing report keeps it off, not
        // missing data.
        QVERIFY(screen->printReady()->value());
        QVERIFY(!screen->printButton()->isEnabled());
        QCOMPARE(screen->printButton()->toolTip(), QStringLiteral("چاپ"));
        screen->printPage(); // nothing to open
        // The dashboard is the only route; a second one would mean that a print page was opened.
        QCOMPARE(kit.navigator->depth(), 1);
    }

    // The item extent follows the window's width, and the member in the middle stays there.
    void stripExtentAfterResize_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("narrower") << 1280 << 700;
        QTest::newRow("wider") << 1280 << 1920;
        // One pixel more moves the extent from 161.52 to 161.53, which still has to bring a new
        // offset.
        QTest::newRow("fixed drawer edge") << 1152 << 1153;
    }
    void stripExtentAfterResize() {
        QFETCH(int, from);
        QFETCH(int, to);
        TabFixture f(QSize(from, 800));
        f.fake->cachedAbstracts = members(6);
        // Id 14 is index 3, well away from the start: at offset 0 a strip that forgot to rescale
        // its offset would pass unnoticed.
        f.fake->lastDashboardMember = 14;
        f.open();
        QCOMPARE(f.strip()->itemExtent(), 150 + from / 100.0);
        QCOMPARE(f.strip()->middleIndex(), 3);
        f.kit.window->resize(to, 800);
        KitWindow::settle();
        QCOMPARE(f.strip()->itemExtent(), 150 + to / 100.0);
        // The offset has to be rescaled with the extent: at width 700 it goes from 3 * 162.8 =
        // 488.4 to 3 * 157 = 471. Keeping the old value would push the member off the middle.
        QCOMPARE(f.strip()->offset(), 3 * f.strip()->itemExtent());
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(14));
        QCOMPARE(f.strip()->itemCentre(3), f.strip()->width() / 2.0);
    }

    // A tap beside the middle item moves one member towards the tapped side: in right to left, index + 1 lies
    // to the left.
    void tapsBesideTheMiddle_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("middleAfter");
        QTest::newRow("left of the first") << 0 << true << 1;
        // Nobody comes before the first member, so the tap changes nothing; the same holds past
        // the last one.
        QTest::newRow("right of the first") << 0 << false << 0;
        QTest::newRow("right of the third") << 2 << false << 1;
        QTest::newRow("left of the last") << 3 << true << 3;
    }
    void tapsBesideTheMiddle() {
        QFETCH(int, start);
        QFETCH(bool, left);
        QFETCH(int, middleAfter);
        TabFixture f;
        f.fake->cachedAbstracts = members(4);
        // The remembered member sets the starting index: start 2 gives id 13.
        f.fake->lastDashboardMember = 11 + start;
        f.open();
        QCOMPARE(f.strip()->middleIndex(), start);
        const double side = f.strip()->itemExtent();
        // One item extent away from the strip's middle, to the left or the right.
        clickAt(f.strip(), f.strip()->width() / 2.0 + (left ? -side : side));
        QCOMPARE(f.strip()->middleIndex(), middleAfter);
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(11 + middleAfter));
        // Where the tap could not move the strip, the last call is still the one from opening, for
        // the same member.
        QCOMPARE(f.fake->memberStatisticsCalls.last().first, qint64(11 + middleAfter));
        clickAt(f.strip(), f.strip()->width() / 2.0); // on the middle item: no move
        QCOMPARE(f.strip()->middleIndex(), middleAfter);
    }

    // Dragging covers the cards, and releasing settles onto the nearest member.
    void dragSettlesOnNearest() {
        TabFixture f;
        f.fake->cachedAbstracts = members(5);
        f.open();
        // The cards have to be uncovered first, so that the cover seen during the drag comes from
        // the drag itself.
        f.reply(0, statisticsWithDeposit(1));
        QCOMPARE(f.tab->coverValue(), 0.0);
        DashboardMemberStrip* strip = f.strip();
        const QPoint start(strip->width() / 2, 70);
        QTest::mousePress(strip, Qt::LeftButton, {}, start);
        // Two items and a bit to the right: in right to left the later members come in from the left.
        const int dx = static_cast<int>(2.2 * strip->itemExtent() / DashboardMemberStrip::squeeze);
        // The drag comes in four moves, as from a real pointer. Each point lies 20 pixels further
        // right than its share of dx.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(strip, start + QPoint(20 + (dx * step) / 4, 0));
        // Checked while the button is still down: the cover goes on during the movement, before a
        // member is chosen.
        QCOMPARE(f.tab->coverValue(), 1.0);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, start + QPoint(20 + dx, 0));
        KitWindow::settle();
        QCOMPARE(strip->middleIndex(), 2);
        // Exactly two extents: the release removes the part of an item left over from the drag.
        QCOMPARE(strip->offset(), 2 * strip->itemExtent());
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(13));
    }

    // Reopening centres the member last selected in the fund; the first member when it is first or gone.
    void rememberedMemberRestored_data() {
        QTest::addColumn<qint64>("remembered");
        QTest::addColumn<int>("middle");
        QTest::newRow("third member") << qint64(13) << 2;
        QTest::newRow("first member") << qint64(11) << 0;
        // Member 99 is not among 11 to 14, so the tab opens on the first member, and this choice
        // is stored because it differs from the remembered one.
        QTest::newRow("left the list") << qint64(99) << 0;
        QTest::newRow("nothing remembered") << qint64(0) << 0;
    }
    void rememberedMemberRestored() {
        QFETCH(qint64, remembered);
        QFETCH(int, middle);
        TabFixture f;
        f.fake->cachedAbstracts = members(4);
        if (remembered)
            f.fake->lastDashboardMember = remembered;
        f.open();
        QCOMPARE(f.strip()->middleIndex(), middle);
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(11 + middle));
        // Centring the remembered member stores nothing; the member moved to is stored when chosen.
        QCOMPARE(f.fake->saveDashboardMember.calls.size(), remembered == 11 + middle ? 0 : 1);
        // To the left lies index + 1, so the tap selects id 12 + middle.
        clickAt(f.strip(), f.strip()->width() / 2.0 - f.strip()->itemExtent()); // one member on
        QVERIFY(!f.fake->saveDashboardMember.calls.isEmpty());
        QCOMPARE(f.fake->saveDashboardMember.calls.last(),
                 std::make_pair(kDashboardFund, qint64(12 + middle)));
        // Counted before closing, because leaving the tab must not store the member again.
        const qsizetype saves = f.fake->saveDashboardMember.calls.size();
        f.close();
        QCOMPARE(f.fake->saveDashboardMember.calls.size(), saves);
        // The next visit starts on that member.
        f.open();
        // The member saved by the tap is the one that the new tab starts on, not the one
        // remembered at first.
        QCOMPARE(f.strip()->middleIndex(), middle + 1);
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(12 + middle));
    }

    // A failed first load leaves an empty strip with the retry (or sign-in) button; a failure after a list
    // only reports.
    void failedMemberList_data() {
        QTest::addColumn<bool>("withCachedList");
        QTest::addColumn<bool>("unauthorized");
        QTest::newRow("nothing shown yet") << false << false;
        QTest::newRow("nothing shown yet, signed out") << false << true;
        QTest::newRow("after the cached list") << true << false;
    }
    void failedMemberList() {
        QFETCH(bool, withCachedList);
        QFETCH(bool, unauthorized);
        TabFixture f;
        if (withCachedList)
            f.fake->cachedAbstracts = members(3);
        f.open();
        // The two failures part here: a refused sign-in leads to the sign-in page, while a lost
        // connection is handled inside the tab.
        if (unauthorized)
            f.fake->abstractStreams.last()->reject(UnauthorizedException());
        else
            f.fake->abstractStreams.last()->reject(ConnectionException(QStringLiteral("خطا")));
        KitWindow::settle();
        if (unauthorized) {
            // Signed out: the sign-in page replaces the stack.
            QCOMPARE(f.kit.topContent()->objectName(), QStringLiteral("signInPage"));
            // The tab went with the replaced stack, so the pointer is cleared and the checks on
            // the tab are skipped.
            f.tab = nullptr;
            return;
        }
        QVERIFY(f.tab->pane()->isComplete());
        // The pane keeps an error only if it has no list to show. After a cached list the three
        // members stay and no retry button appears.
        QCOMPARE(f.tab->pane()->error() != nullptr, !withCachedList);
        QCOMPARE(f.strip()->members().size(), withCachedList ? 3 : 0);
        QPushButton* retry = f.tab->pane()->retryButton();
        QCOMPARE(retry != nullptr, !withCachedList);
        if (!retry)
            return;
        QCOMPARE(retry->text(), kit_texts::retry);
        retry->click();
        KitWindow::settle();
        // Retry opens a second stream, and deliver() below answers that one, since it takes the
        // last.
        QCOMPARE(f.fake->abstractStreams.size(), 2);
        // While the retry waits, the pane counts as not loaded, although the first attempt had
        // ended.
        QVERIFY(!f.tab->pane()->isLoaded());
        f.deliver(members(2));
        QVERIFY(!f.tab->pane()->error());
        QVERIFY(!f.tab->pane()->retryButton());
        QCOMPARE(f.tab->pane()->selectedId(), std::optional<qint64>(11));
    }

    // The tab row shows with read access to the fund's accounts (accounts first); switching tabs clears the
    // print flag.
    void tabRow_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("rowShown");
        QTest::newRow("none") << int(AccessLevel::none) << false << false;
        QTest::newRow("read") << int(AccessLevel::read) << false << true;
        QTest::newRow("readWrite") << int(AccessLevel::readWrite) << false << true;
        // Full access to all sections shows the row even though the accounts level itself is none.
        QTest::newRow("all sections") << int(AccessLevel::none) << true << true;
    }
    void tabRow() {
        QFETCH(int, level);
        QFETCH(bool, all);
        QFETCH(bool, rowShown);
        KitWindow kit;
        auto fake = std::make_shared<FakeMemberRepository>();
        Drain drain{fake};
        fake->cachedAbstracts = members(2);
        FundPermissions levels;
        // Only the accounts level is set; the other sections keep their defaults, so the row
        // depends on this access alone.
        levels.fundAccounts = AccessLevel(level);
        auto accounts = std::make_shared<FakeFundAccountRepository>();
        // Registered before the screen is made, since the accounts tab can be the first one to
        // open.
        registerFundAccountServices(accounts);
        auto* screen =
            new DashboardScreen(DashboardUseCases::over(fake),
                                dashboardClaim(makeFundPermissions(all, levels)), dashboardFund(), false, {});
        kit.navigator->pushRoute(screen);
        KitWindow::settle();
        QCOMPARE(screen->tabRow() != nullptr, rowShown);
        // Whoever sees the accounts sees them first.
        QCOMPARE(screen->accountsShown(), rowShown);
        // The tabs take turns: there is no member tab while the accounts are shown.
        QCOMPARE(screen->memberTab() != nullptr, !rowShown);
        QVERIFY(!screen->drawerButton()->isVisible());
        if (!rowShown)
            return;
        QVERIFY(spinUntil([&] { return screen->printReady()->value(); })); // the accounts are loaded
        // The accounts can be printed, unlike the members, whose button stays disabled.
        QVERIFY(screen->printButton()->isEnabled());
        QVERIFY(screen->tabRow()->chips()[0]->isChecked());
        screen->tabRow()->chips()[1]->click();
        KitWindow::settle();
        // The members' statistics still wait here, so a flag left over from the accounts would
        // offer a page that is not ready.
        QVERIFY(!screen->printReady()->value());
        QVERIFY(screen->memberTab());
        QCOMPARE(screen->tabRow()->chips().size(), 2);
        QVERIFY(screen->tabRow()->chips()[1]->isChecked());
        QVERIFY(!screen->tabRow()->chips()[0]->isChecked());
        screen->tabRow()->chips()[1]->click(); // the selected chip: nothing happens
        KitWindow::settle();
        QVERIFY(!screen->accountsShown());
        QVERIFY(screen->tabRow()->chips()[1]->isChecked());
        // The first statistics call comes from the member tab just opened, which selected a member
        // of the cached list.
        fake->memberStatisticsCalls[0].second->resolve(statisticsWithDeposit(3));
        KitWindow::settle();
        QVERIFY(screen->printReady()->value());
        screen->tabRow()->chips()[0]->click();
        KitWindow::settle();
        QVERIFY(screen->accountsShown());
        QVERIFY(spinUntil([&] { return screen->printReady()->value(); })); // the accounts loaded again
        // Two fetches for two visits: the accounts are loaded anew each time their tab opens.
        QCOMPARE(accounts->fetchStatistics.count(), 2);
        screen->tabRow()->chips()[1]->click();
        KitWindow::settle();
        QVERIFY(!screen->accountsShown());
        QVERIFY(screen->memberTab());
        // Back to the accounts first, so that the access is lost while that tab is the one on the
        // screen.
        screen->tabRow()->chips()[0]->click();
        KitWindow::settle();
        // Losing the access to the accounts shows the members alone.
        screen->setClaim(dashboardClaim({}));
        KitWindow::settle();
        QVERIFY(!screen->tabRow());
        QVERIFY(!screen->accountsShown());
        QVERIFY(screen->memberTab());
    }

    // What the dashboard answers as a page of a section: going back leaves it, refresh() throws
    // because it is not supported, and its drawer button can be hidden after opening.
    void sectionPageAnswers() {
        KitWindow kit;
        auto fake = std::make_shared<FakeMemberRepository>();
        Drain drain{fake};
        // Stays -1 unless the dashboard asks for another section, which nothing in this test
        // should cause.
        int switched = -1;
        auto* screen = new DashboardScreen(DashboardUseCases::over(fake), dashboardClaim({}), dashboardFund(),
                                           true, [&](DrawerMenuItem s) { switched = int(s); });
        kit.navigator->pushRoute(screen);
        KitWindow::settle();
        QCOMPARE(screen->backAction(), SectionBack::leave);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, screen->refresh(true));
        QVERIFY(screen->drawerButton()->isVisible());
        screen->setShowDrawerButton(false);
        QVERIFY(!screen->drawerButton()->isVisible());
        QCOMPARE(switched, -1);
    }

    // Each awaited call with the dashboard gone while it waits (its route closed, or every route replaced),
    // then the wait ending well or badly: nothing touches the deleted dashboard, nothing is shown or
    // reported.
    void lifetime_data() {
        addLifetimeRows<DashboardWaiting>("waiting", {
                                                         {DashboardWaiting::memberList, "member list"},
                                                         {DashboardWaiting::statistics, "statistics"},
                                                     });
    }
    void lifetime() {
        QFETCH(DashboardWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        KitWindow kit;
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto fake = std::make_shared<FakeMemberRepository>();
        Drain drain{fake};
        // Statistics are asked for only once a member is selected, so this case needs a cached
        // list. The other leaves the list itself waiting.
        if (waiting == DashboardWaiting::statistics)
            fake->cachedAbstracts = members(2);
        // A plain page underneath, so that closing the dashboard's route still leaves a route in
        // the navigator.
        kit.navigator->pushRoute(new QWidget);
        auto* screen =
            new DashboardScreen(DashboardUseCases::over(fake), dashboardClaim({}), dashboardFund(), true, {});
        kit.navigator->pushRoute(screen);
        KitWindow::settle();
        if (waiting == DashboardWaiting::memberList)
            QVERIFY(spinUntil([&] {
                // The call has to be suspended, not merely recorded; otherwise the dashboard would
                // end before the wait under test begins.
                return !fake->abstractStreams.isEmpty() && fake->abstractStreams.first()->isAwaited();
            }));
        else
            QVERIFY(spinUntil([&] {
                return !fake->memberStatisticsCalls.isEmpty() &&
                       fake->memberStatisticsCalls.first().second->isAwaited();
            }));

        // From here on the screen pointer must not be used. The wait is settled only after the
        // dashboard has gone, which is the order this test is about.
        QVERIFY(endScreen(kit, screen, end));
        // A server failure that an open dashboard would show to the user; with the dashboard gone
        // it has to end silently.
        const ApiException failure(500, QStringLiteral("خطای سرور"));
        if (waiting == DashboardWaiting::memberList) {
            if (succeeds)
                fake->abstractStreams.first()->resolve(members(3));
            else
                fake->abstractStreams.first()->reject(failure);
        } else {
            if (succeeds)
                fake->memberStatisticsCalls.first().second->resolve(statisticsWithDeposit(5));
            else
                fake->memberStatisticsCalls.first().second->reject(failure);
        }
        settleAfterWait();
        // An access to the closed screen may also surface as a caught exception, so an empty
        // report list is part of the result, as is the absence of a message.
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!kit.messages()->current());
    }

    // A fresh statistics reply of the wrong shape (a 200 from the server) keeps the good cached copy: the
    // cards show it under the banner, which gives the Persian message of an unreadable reply.
    void wrongShapedStatisticsKeepTheCachedCopy_data() {
        QTest::addColumn<QByteArray>("fresh");
        QTest::newRow("statistics as an array") << QByteArray(R"({"data":{"statistics":[]}})");
        QTest::newRow("deposit as a text") << QByteArray(R"({"data":{"statistics":{"deposit":"x"}}})");
        QTest::newRow("bare array") << QByteArray("[1,2]");
        // The only row that is not JSON at all. The others parse but have the wrong structure, and
        // all four have to end in the same message.
        QTest::newRow("captive portal page") << QByteArray("<html><body>Sign in</body></html>");
    }
    void wrongShapedStatisticsKeepTheCachedCopy() {
        QFETCH(QByteArray, fresh);
        LoopbackServer server;
        server.reply("GET", "/v1/fund/7/member/11/statistics", ScriptedReply::json(200, fresh));
        ApiClientSet set(server.url("/v1"), 10000);
        // All six figures of a loan are present, so that the cached copy itself reads well and
        // only the fresh reply is at fault.
        const QByteArray item = R"({"count":0,"amount":0,"balance":0,"contribution":0,"arrears":0,)"
                                R"("deferredInstallmentCount":0})";
        // The cached row is stored under the same path that the server answers, so the failed
        // fetch can fall back on it.
        set.cache->rows.insert({QStringLiteral("/v1/fund/7/member/11/statistics"), QString()},
                               R"({"data":{"statistics":{"deposit":4200000,"withdrawal":0,"ordinaryLoan":)" +
                                   item + R"(,"emergencyLoan":)" + item + "}}}");
        DashboardUseCases useCases =
            DashboardUseCases::over(std::make_shared<MemberApi>(set.client, set.cache, set.prefs));
        // The list comes from this function instead of the server, which has a reply for the
        // statistics only. members(1) gives id 11, the member in the path.
        useCases.watchMembers = [](FundId,
                                   StreamListener<QList<MemberAbstract>> listener) -> QCoro::Task<void> {
            listener(members(1));
            co_return;
        };
        // Supplies the window and the print flag only. The tab below is made by hand with other
        // use cases, so f.tab stays null and the fixture's tab helpers do not apply.
        TabFixture f;
        auto* tab = new DashboardMemberTab(useCases, kDashboardFund, QStringLiteral("صندوق"), &f.printReady);
        f.kit.navigator->pushRoute(tab);
        // The reply travels over a real loopback connection, so the test waits for the outcome, up
        // to 15 seconds, instead of settling once.
        QVERIFY(spinUntil([&] { return tab->error() && !tab->isLoading(); }, 15000));
        QVERIFY(tab->statistics());
        // The deposit of the cached copy: the unreadable reply has not replaced it with an empty
        // one.
        QCOMPARE(tab->statistics()->deposit, 4200000);
        QVERIFY(tab->banner()->isVisible());
        QVERIFY2(tab->banner()->text().contains(api_messages::unreadableReply),
                 qPrintable(tab->banner()->text()));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included after it.
PELVORA_TEST(TestDashboard)
#include "tst_dashboard.moc"

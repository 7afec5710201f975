// The funds tab: its tiles, the join requests and invitations, the default fund and the find-fund dialog,
// over the real fund and request APIs against the scripted loopback server.
#include "core/l10n/persian_text.h"
#include "features/funds/fund_routes.h"
#include "features/funds/my_funds/find_fund_dialog.h"
#include "features/funds/my_funds/fund_tile_slots.h"
#include "features/funds/my_funds/fund_tiles.h"
#include "features/funds/my_funds/my_funds_screen.h"
#include "home_test_fixture.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/pending.h"
#include "support/harness/screen_lifetime.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/forms/form_field.h"

#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVariantAnimation>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Gives the object names in the order tiles() returns them, so comparing this list with another
// checks which tiles exist and also the order they stand in.
QStringList keysOf(const MyFundsScreen* screen) {
    QStringList keys;
    for (const QWidget* tile : screen->tiles())
        keys << tile->objectName();
    return keys;
}

// The expected keys: the funds' and requests' tiles, the error tile, the action tile, then the empty slots.
QStringList expectedKeys(const QList<qint64>& fundIds, const QList<qint64>& requestIds, bool error,
                         int firstEmpty, int lastEmpty) {
    // The keys are built in display order. With funds {3, 12}, request 70, no error and slots 4 to
    // 10 the result is F3, F12, R70, AF, S4 to S10.
    QStringList keys;
    for (qint64 id : fundIds)
        keys << QStringLiteral("F%1").arg(id);
    for (qint64 id : requestIds)
        keys << QStringLiteral("R%1").arg(id);
    if (error)
        keys << QStringLiteral("RE");
    // The action tile depends on the number of funds alone. Nine funds with two requests still
    // expect AF, while ten funds without a request do not.
    if (fundIds.size() < 10)
        keys << QStringLiteral("AF");
    // A first number above the last one means no empty slots: the rows that pass 11 and 10 never
    // enter this loop.
    for (int n = firstEmpty; n <= lastEmpty; ++n)
        keys << QStringLiteral("S%1").arg(n);
    return keys;
}

// The tab runs two loads, the fund list and the join requests, and both must be over. An idle
// loader counts as unsettled, since it has not started yet, while a failed load counts as settled
// because its state is neither idle nor loading.
bool settled(const MyFundsScreen* screen) {
    const auto state = screen->loader()->state();
    return state != FutureLoaderBase::State::idle && state != FutureLoaderBase::State::loading &&
           !screen->isLoadingRequests();
}

// Pushes a new tab on the fixture's navigator and returns it once both first loads are over.
// Server replies have to be scripted before this call, as the loads run inside it.
MyFundsScreen* openFunds(HomeFixture& f, bool openDefaultFund = false, QList<bool>* loading = nullptr) {
    auto* screen =
        new MyFundsScreen(MyFundsServices::fromContainer(), openDefaultFund, [loading](bool shown) {
            if (loading)
                loading->append(shown);
        });
    f.kit.navigator->pushRoute(screen);
    // QVERIFY leaves the function with a plain return, which does not fit one that returns a
    // pointer. A timeout is therefore logged here, and the caller's own checks fail afterwards.
    if (!spinUntil([screen] { return settled(screen); }, 10000))
        qWarning("the funds tab did not settle");
    KitWindow::settle();
    return screen;
}

// The creator and the person it was created for are the same, which makes this the user's own
// request. A caller that needs an invitation changes createdBy, as HeldServices::joinPage does.
FundRequestItem joinItem(qint64 id, qint64 fundId) {
    FundRequestItem item;
    item.id = id;
    item.fundID = fundId;
    item.createdBy = 5;
    item.createdFor = 5;
    return item;
}

// No message gives an empty string, so a test can compare with QString() to state that nothing is
// shown.
QString shownMessage(const HomeFixture& f) {
    const auto message = f.kit.messages()->current();
    return message ? message->text : QString();
}

// What the funds tab waits for when it goes.
enum class FundsWaiting {
    // The order of the values matters: lifetime() takes everything up to autoEntry as a wait on a
    // service call. A new service call belongs before settings.
    fundList,
    joinRequests,
    accept,
    decline,
    autoEntry,
    // From here on the tab waits for a route it opened, such as a form or a dialog, and no service
    // call is held.
    settings,
    fundHome,
    fundForm,
    newFund,
    findFund,
};

// Services whose calls wait for the test while their hold is set, and answer at once otherwise.
struct HeldServices {
    // Set while the next call of `waiting` is to wait.
    std::shared_ptr<std::shared_ptr<Pending<bool>>> hold = std::make_shared<std::shared_ptr<Pending<bool>>>();
    // Copied into the callables when services() runs, so it has to be set before that. The hold
    // differs: its outer pointer is shared by the copies, and filling it later still reaches them.
    FundsWaiting waiting = FundsWaiting::fundList;
    // The fund list hands out this same object, not a copy, so a test can pass the pointer back to
    // the tab as one of its listed funds. It also has to be set before services() runs.
    std::shared_ptr<MyFund> fund;

    // Returns without waiting when nothing is held or when another kind of call is held. A
    // rejected wait throws out of the co_await, so the calling service fails with that same error.
    QCoro::Task<void> wait(FundsWaiting call) const {
        // The local pointer keeps the pending object alive across the suspension, even if the test
        // puts another one into the hold meanwhile.
        const std::shared_ptr<Pending<bool>> pending = *hold;
        if (pending && waiting == call) {
            auto held = pending->wait();
            co_await std::move(held);
        }
    }
    // The callables only forward: a coroutine lambda's captures die with the lambda, which the tab owns.
    MyFundsServices services() const {
        // The lambdas capture this copy by value, so they do not depend on the struct the test
        // declared. The copy still points to the same hold, which lets the test start holding
        // calls after the tab is open.
        const HeldServices self = *this;
        MyFundsServices s;
        s.getDefaultFund = [] { return std::optional<DefaultFund>(); };
        s.setDefaultFund = [self](std::optional<DefaultFund>) {
            return waitThenDone(self, FundsWaiting::autoEntry);
        };
        s.fetchMyFunds = [self] { return fundList(self); };
        s.fetchMyJoinRequests = [self](RequestCursor) { return joinPage(self); };
        s.acceptInvitation = [self](qint64 fundId) { return accepted(self, fundId); };
        s.declineInvitation = [self](qint64) { return waitThenDone(self, FundsWaiting::decline); };
        // Cancelling waits under the same kind as declining, so the decline row holds the call
        // whichever of the two the tab picks for the request.
        s.deleteRequest = [self](qint64, qint64) { return waitThenDone(self, FundsWaiting::decline); };
        s.findFundByIdentifier = [](QString) { return noFund(); };
        s.requestToJoinFund = [](QString) { return noRequest(); };
        return s;
    }

    // The parameter is taken by value, so the coroutine frame owns its copy. wait() runs on that
    // copy, which therefore lives until the wait is over, even when the lambda that started it was
    // destroyed with the tab.
    static QCoro::Task<void> waitThenDone(HeldServices self, FundsWaiting call) {
        auto waiting = self.wait(call);
        co_await std::move(waiting);
    }
    // The list is built after the wait, so a held load delivers nothing until the test resolves
    // it, and a rejected one ends in the exception without a list.
    static QCoro::Task<MyFundsServices::FundList> fundList(HeldServices self) {
        auto waiting = self.wait(FundsWaiting::fundList);
        co_await std::move(waiting);
        co_return MyFundsServices::FundList{self.fund};
    }
    static QCoro::Task<RequestPage> joinPage(HeldServices self) {
        auto waiting = self.wait(FundsWaiting::joinRequests);
        co_await std::move(waiting);
        RequestPage page;
        // Request 70 for fund 7 is the one lifetime() accepts and declines, so the number has to
        // stay the same in both places.
        page.items = {joinItem(70, 7)};
        page.items.first().createdBy = 0; // an invitation to the user
        co_return page;
    }
    // Answers with a member of the fund that was asked for, so an accepted invitation has what it
    // needs to become a fund in the list.
    static QCoro::Task<Member> accepted(HeldServices self, qint64 fundId) {
        auto waiting = self.wait(FundsWaiting::accept);
        co_await std::move(waiting);
        Member member;
        member.id = 9;
        member.fundID = fundId;
        co_return member;
    }
    static QCoro::Task<std::shared_ptr<Fund>> noFund() { co_return std::make_shared<Fund>(); }
    static QCoro::Task<FundRequest> noRequest() { co_return FundRequest(); }
};

} // namespace

// Qt Test runs the private slots as tests and takes the rows of a test from the slot with the same
// name plus _data. Fixtures are local to the test functions, so server scripts and stored values
// are not carried from one row to the next.
class TestMyFundsScreen : public QObject {
    Q_OBJECT
private slots:
    void tileSlots_data();
    void tileSlots();
    void fundTileByRole_data();
    void fundTileByRole();
    void requestTiles();
    void putJoinRequestItemOrder_data();
    void putJoinRequestItemOrder();
    void pushedItemIgnoredWhileFirstPageLoads();
    void requestPagesFollowTheCursor();
    void acceptOutcomes_data();
    void acceptOutcomes();
    void declineAndCancel_data();
    void declineAndCancel();
    void requestErrorTileAndRetry();
    void defaultFundInStep_data();
    void defaultFundInStep();
    void autoEntryMenu();
    void shellChangesFlowBack_data();
    void shellChangesFlowBack();
    void formAndSettingsResults_data();
    void formAndSettingsResults();
    void findFundValidation_data();
    void findFundValidation();
    void findFundAndJoin();
    void findFundNotFound();
    void logosOfOneRowMatch();
    void actionTileLabelsKeepClearOfItsBorder();
    void findFundKeepsItsTopWhileItsHeightFollows();
    void lifetime_data();
    void lifetime();
};

// The action tile takes the slot after the funds, so the empty ones start at funds + 2 and end at
// 10: one fund gives 3 to 10. Nine funds give 9 + 2 = 11, past the end, so none is left. Requests
// do not shift the numbers, and the rows with ten or eleven funds use the pair 11 and 10 to mean
// none.
void TestMyFundsScreen::tileSlots_data() {
    QTest::addColumn<int>("funds");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("firstEmpty");
    QTest::addColumn<int>("lastEmpty");
    QTest::newRow("no funds") << 0 << 0 << 2 << 10;
    QTest::newRow("no funds, two requests") << 0 << 2 << 2 << 10;
    QTest::newRow("one fund") << 1 << 0 << 3 << 10;
    QTest::newRow("one fund, a request") << 1 << 1 << 3 << 10;
    QTest::newRow("nine funds: no empty slot") << 9 << 0 << 11 << 10;
    QTest::newRow("nine funds, two requests") << 9 << 2 << 11 << 10;
    QTest::newRow("ten funds: no action tile") << 10 << 0 << 11 << 10;
    QTest::newRow("ten funds, a request") << 10 << 1 << 11 << 10;
    QTest::newRow("eleven funds") << 11 << 0 << 11 << 10;
    QTest::newRow("eleven funds, two requests") << 11 << 2 << 11 << 10;
}

void TestMyFundsScreen::tileSlots() {
    QFETCH(int, funds);
    QFETCH(int, requests);
    QFETCH(int, firstEmpty);
    QFETCH(int, lastEmpty);
    HomeFixture f;
    QList<QByteArray> list;
    QList<qint64> fundIds;
    for (int i = 0; i < funds; ++i) {
        // The server sends the ids falling, such as 100, 97, 94, while the expected list is 94,
        // 97, 100. The check passes only if the tab sorts the funds itself.
        list << myFundJson(100 - i * 3, QStringLiteral("صندوق"));
        fundIds.prepend(100 - i * 3); // the list is shown by id, smallest first
    }
    f.setFunds(list);
    QList<QByteArray> rows;
    QList<qint64> requestIds;
    for (int i = 0; i < requests; ++i) {
        // The rows stand for funds 50, 49 and so on, and alternate between invitation and own
        // request. Falling fund ids are the order the request tiles keep, so the expected keys
        // follow as R700, R701.
        rows << joinRowJson(700 + i, 50 - i, i % 2 == 0);
        requestIds << 700 + i;
    }
    f.setJoinPage(joinPageReply(rows));
    MyFundsScreen* screen = openFunds(f);
    QCOMPARE(keysOf(screen), expectedKeys(fundIds, requestIds, false, firstEmpty, lastEmpty));
    // The number the empty slots show is their slot number.
    if (firstEmpty <= lastEmpty)
        QCOMPARE(static_cast<EmptySlotTile*>(screen->tile(QStringLiteral("S%1").arg(lastEmpty)))->number(),
                 std::optional<int>(lastEmpty));
}

// An empty ribbon text means the tile has no ribbon. The edit label needs full management or write
// access to the fund itself: writing deposits gives the manager's ribbon, yet the button still
// reads as the one for details.
void TestMyFundsScreen::fundTileByRole_data() {
    QTest::addColumn<QByteArray>("permissions");
    QTest::addColumn<QString>("ribbon");
    QTest::addColumn<QString>("editLabel");
    QTest::newRow("full management") << QByteArray(R"({"a":true})") << QStringLiteral("مدیر کل")
                                     << QStringLiteral("ویرایش");
    QTest::newRow("writes the fund") << QByteArray(R"({"f":"w"})") << QStringLiteral("مدیر")
                                     << QStringLiteral("ویرایش");
    QTest::newRow("writes deposits") << QByteArray(R"({"d":"w"})") << QStringLiteral("مدیر")
                                     << QStringLiteral("درباره");
    QTest::newRow("reads members") << QByteArray(R"({"m":"r"})") << QStringLiteral("ناظر")
                                   << QStringLiteral("درباره");
    QTest::newRow("plain member") << QByteArray("{}") << QString() << QStringLiteral("درباره");
}

void TestMyFundsScreen::fundTileByRole() {
    QFETCH(QByteArray, permissions);
    QFETCH(QString, ribbon);
    QFETCH(QString, editLabel);
    HomeFixture f;
    // A name that would be markup as rich text.
    f.setFunds({myFundJson(4, QStringLiteral("<b>صندوق</b> & دوستان"), permissions)});
    MyFundsScreen* screen = openFunds(f);
    auto* tile = qobject_cast<FundTile*>(screen->tile(QStringLiteral("F4")));
    QVERIFY(tile);
    // Checks that the ribbon exists exactly when the row names a title. The plain member's empty
    // string must come with a null ribbon.
    QCOMPARE(tile->ribbon() != nullptr, !ribbon.isEmpty());
    // The title is worked out from the permissions of the tile's own fund, which also shows that
    // they were read from the reply.
    if (!ribbon.isEmpty())
        QCOMPARE(roleTitle(tile->fund()->member.permissions), std::optional<QString>(ribbon));
    QCOMPARE(tile->editButton()->text(), editLabel);
    QCOMPARE(tile->enterButton()->text(), QStringLiteral("ورود"));
    // With plain text format the label shows the tags and the ampersand as typed. In automatic
    // format Qt could take such a name for rich text and drop the tags.
    QCOMPARE(tile->nameLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(tile->nameLabel()->text(), isolatedText(QStringLiteral("<b>صندوق</b> & دوستان")));
}

// The flag given to joinRowJson decides the kind: true is an invitation, which can be declined or
// accepted, and false is the user's own request, which can be cancelled while its second button is
// disabled and merely tells that an answer is awaited.
void TestMyFundsScreen::requestTiles() {
    HomeFixture f;
    f.setJoinPage(joinPageReply({joinRowJson(71, 9, true), joinRowJson(72, 8, false)}));
    MyFundsScreen* screen = openFunds(f);
    auto* invitation = qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R71")));
    auto* own = qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R72")));
    QVERIFY(invitation && own);
    QCOMPARE(invitation->rejectButton()->text(), QStringLiteral("رد"));
    QCOMPARE(invitation->acceptButton()->text(), QStringLiteral("تاییـد"));
    QVERIFY(invitation->acceptButton()->isEnabled());
    QCOMPARE(own->rejectButton()->text(), QStringLiteral("لغو"));
    QCOMPARE(own->acceptButton()->text(), QStringLiteral("در انتظار پاسخ"));
    QVERIFY(!own->acceptButton()->isEnabled());
}

// The list is kept by fund id, largest first, with one entry for a fund. Putting fund 7 into {9,
// 4} gives {9, 7, 4}, and putting it into {9, 7, 4} replaces the middle entry. A replacedAt of -1
// marks an insertion.
void TestMyFundsScreen::putJoinRequestItemOrder_data() {
    QTest::addColumn<QList<qint64>>("fundIds");
    QTest::addColumn<qint64>("newFund");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<int>("replacedAt");
    QTest::newRow("into an empty list") << QList<qint64>{} << qint64(5) << QList<qint64>{5} << -1;
    QTest::newRow("largest first") << QList<qint64>{9, 4} << qint64(12) << QList<qint64>{12, 9, 4} << -1;
    QTest::newRow("between") << QList<qint64>{9, 4} << qint64(7) << QList<qint64>{9, 7, 4} << -1;
    QTest::newRow("smallest last") << QList<qint64>{9, 4} << qint64(2) << QList<qint64>{9, 4, 2} << -1;
    QTest::newRow("same fund replaces") << QList<qint64>{9, 7, 4} << qint64(7) << QList<qint64>{9, 7, 4} << 1;
    QTest::newRow("same first fund replaces") << QList<qint64>{9, 7} << qint64(9) << QList<qint64>{9, 7} << 0;
}

void TestMyFundsScreen::putJoinRequestItemOrder() {
    QFETCH(QList<qint64>, fundIds);
    QFETCH(qint64, newFund);
    QFETCH(QList<qint64>, expected);
    QFETCH(int, replacedAt);
    // The existing entries get ten times their fund id as request id, such as 90 and 40, and start
    // as accepting. The put item has id 999 and no flag, so it can be told apart even when the
    // fund ids alone look unchanged.
    QList<JoinRequestEntry> list;
    for (qint64 id : fundIds)
        list.append(JoinRequestEntry{joinItem(id * 10, id), true});
    // This is the free function working on a plain list, so the ordering is tested without a tab
    // or a server.
    putJoinRequestItem(list, joinItem(999, newFund));
    QList<qint64> order;
    for (const JoinRequestEntry& e : list)
        order << e.item.fundID;
    QCOMPARE(order, expected);
    for (int i = 0; i < list.size(); ++i) {
        const bool isNew = list[i].item.id == 999;
        // Compares both ways: the entry of the new fund must be the put item, and no other entry
        // may be. An old entry left beside its replacement would fail here.
        QCOMPARE(isNew, list[i].item.fundID == newFund);
        // The put item starts without busy flags; the others keep theirs.
        QCOMPARE(list[i].accepting, !isNew);
    }
    // A replacement must leave the length as it was. In the insertion rows the length is already
    // covered by the comparison with the expected order.
    if (replacedAt >= 0)
        QCOMPARE(list.size(), fundIds.size());
}

void TestMyFundsScreen::pushedItemIgnoredWhileFirstPageLoads() {
    HomeFixture f;
    ScriptedReply slow = ScriptedReply::json(200, joinPageReply({joinRowJson(71, 9, true)}));
    // The delay keeps the first page under way long enough for the test to push an item in the
    // middle of the load.
    slow.delayMs = 300;
    f.server.reply("GET", "/v1/fund/request/join", slow);
    // Built by hand because openFunds() returns after the loads are over, which would miss the
    // moment under test.
    auto* screen = new MyFundsScreen(MyFundsServices::fromContainer(), false, {});
    f.kit.navigator->pushRoute(screen);
    QVERIFY(spinUntil([screen] { return screen->isLoadingRequests(); }, 5000));
    // While the first page loads the pushed item is dropped, not kept for later. The list is still
    // empty right after the call, and the size checked at the end would show a stored copy as
    // well.
    screen->putJoinRequestItem(joinItem(80, 3));
    QVERIFY(screen->joinRequests().isEmpty());
    QVERIFY(spinUntil([screen] { return settled(screen); }, 5000));
    // The same call counts once the page is there. The item is for fund 3, below the invitation's
    // fund 9, so it lands last.
    screen->putJoinRequestItem(joinItem(80, 3));
    QCOMPARE(screen->joinRequests().size(), 2);
    QCOMPARE(screen->joinRequests().last().item.id, 80);
}

void TestMyFundsScreen::requestPagesFollowTheCursor() {
    HomeFixture f;
    // The two replies are served in turn. The first carries a cursor, which tells the tab that
    // more follows, and the second has none, which ends the paging.
    f.server.script(
        "GET", "/v1/fund/request/join",
        {ScriptedReply::json(200, joinPageReply({joinRowJson(71, 9, true), joinRowJson(72, 8, false)},
                                                R"({"fundID":{"id":8},"desc":true})")),
         ScriptedReply::json(200, joinPageReply({joinRowJson(73, 6, true)}))});
    MyFundsScreen* screen = openFunds(f);
    // The grid's end is within a viewport of the top: the next page follows at once, and nothing after it.
    QVERIFY(
        spinUntil([&] { return screen->joinRequests().size() == 3 && !screen->isLoadingRequests(); }, 5000));
    KitWindow::settle();
    // The second page's request is for fund 6, below 9 and 8, so R73 comes after the first page's
    // tiles.
    QCOMPARE(keysOf(screen).mid(0, 4), (QStringList{"R71", "R72", "R73", "AF"}));
    QVERIFY(!screen->nextCursor());
    // Exactly two requests: a third would mean that the tab went on loading after a page without a
    // cursor.
    QCOMPARE(f.count("GET", "/v1/fund/request/join"), 2);
    // The loop keeps the query of the last matching request, which is the second page's. It has to
    // carry the cursor of the first reply back unchanged, as JSON with its braces and quotes
    // percent-encoded and its colons and commas left as they are.
    QByteArray lastQuery;
    for (const RecordedRequest& r : f.server.requests())
        if (r.path == "/v1/fund/request/join")
            lastQuery = r.query;
    QCOMPARE(lastQuery, QByteArray("cursor=%7B%22fundID%22:%7B%22id%22:8%7D,%22desc%22:true%7D"));
}

void TestMyFundsScreen::acceptOutcomes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("signIn");
    QTest::addColumn<int>("fundLoads");
    // The member id 44 is also the one in the reloaded fund list, so the later check on the id
    // holds whether the member came from this reply or from a reload.
    const QByteArray member =
        R"({"data":{"member":{"id":44,"fundID":7,"membershipNumber":3,"membershipDate":"2024-03-20",)"
        R"("permissions":{}}}})";
    // Three funds put the action tile in slot 4, so the empty ones start at S5. In the other two
    // lists there are two funds, and they start at S4, with or without the request tile.
    const QStringList added{"F3", "F7", "F12", "AF", "S5", "S6", "S7", "S8", "S9", "S10"};
    const QStringList dropped{"F3", "F12", "AF", "S4", "S5", "S6", "S7", "S8", "S9", "S10"};
    const QStringList kept{"F3", "F12", "R70", "AF", "S4", "S5", "S6", "S7", "S8", "S9", "S10"};
    // A reply with the member is enough to add the fund, so the list is loaded once. Without the
    // member the tab has to load the list again, hence two loads in the next row.
    QTest::newRow("accepted") << 200 << member << added << QString() << false << 1;
    QTest::newRow("accepted, no member in the reply")
        << 200 << QByteArray(R"({"data":{}})") << added << QString() << false << 2;
    QTest::newRow("404") << 404 << QByteArray(R"({"message":"دعوت پیدا نشد."})") << dropped
                         << QStringLiteral("دعوت پیدا نشد.") << false << 1;
    QTest::newRow("434") << 434 << QByteArray(R"({"message":"مهلت دعوت تمام شده است."})") << dropped
                         << QStringLiteral("مهلت دعوت تمام شده است.") << false << 1;
    QTest::newRow("500") << 500 << QByteArray(R"({"message":"خطای سرور"})") << kept
                         << QStringLiteral("خطای سرور") << false << 1;
    // The expired session ends on the sign-in page, and the test returns there, so the keys and
    // the load count of this row are not compared.
    QTest::newRow("401") << 401 << QByteArray(R"({"message":"x"})") << QStringList() << QString() << true
                         << 1;
}

void TestMyFundsScreen::acceptOutcomes() {
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, keys);
    QFETCH(QString, message);
    QFETCH(bool, signIn);
    QFETCH(int, fundLoads);
    HomeFixture f;
    // The second list (after a reload) holds the accepted fund with its real member.
    f.server.script(
        "GET", "/v1/fund",
        {ScriptedReply::json(200, myFundsReply({myFundJson(3, "سه"), myFundJson(12, "دوازده")})),
         ScriptedReply::json(200, myFundsReply({myFundJson(3, "سه"), myFundJson(7, "هفت", "{}", 44),
                                                myFundJson(12, "دوازده")}))});
    // The request row carries the fund's name, and when the accept reply holds just a member, that
    // is where the new tile's name comes from.
    f.setJoinPage(joinPageReply({joinRowJson(70, 7, true, QStringLiteral("هفت"))}));
    f.server.reply("PUT", "/v1/fund/7/request/join", ScriptedReply::json(status, reply));
    MyFundsScreen* screen = openFunds(f);
    // In the 401 row the tab may be deleted while the test still waits. The guarded pointer turns
    // null then, and the conditions below look at it before they touch the tab.
    QPointer<MyFundsScreen> alive(screen);
    auto* tile = qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R70")));
    QVERIFY(tile);
    tile->acceptButton()->click();
    // The wait ends when the tab is gone, the flag is cleared or the request has left the list.
    // value(0) gives a default entry for an empty list, so reading the flag there does not go out
    // of range.
    QVERIFY(spinUntil(
        [&] {
            return !alive || !screen->joinRequests().value(0).accepting || screen->joinRequests().isEmpty();
        },
        10000));
    // Accepting may start another load of the fund list, so the request being gone is not the end
    // of the work. The keys are compared after that load too.
    QVERIFY(spinUntil([&] { return !alive || settled(screen); }, 10000));
    KitWindow::settle();
    if (signIn) {
        QCOMPARE(f.kit.topContent()->objectName(), QStringLiteral("signInPage"));
        return;
    }
    QCOMPARE(keysOf(screen), keys);
    QCOMPARE(f.count("GET", "/v1/fund"), fundLoads);
    QCOMPARE(shownMessage(f), message);
    // The rows that drop or keep the request have no F7, so this block applies to the accepted
    // ones.
    if (const auto* accepted = qobject_cast<FundTile*>(screen->tile(QStringLiteral("F7")))) {
        QCOMPARE(accepted->fund()->name, QStringLiteral("هفت"));
        QCOMPARE(accepted->fund()->member.id, 44);
    }
    if (auto* still = qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R70"))))
        QVERIFY(still->acceptButton()->isEnabled()); // the flag is cleared
}

// A 404 means the request no longer exists on the server, which is the result the user wanted, so
// the tile goes just as with 200. A 403 leaves it in place and shows the reason.
void TestMyFundsScreen::declineAndCancel_data() {
    QTest::addColumn<bool>("invitation");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("removed");
    QTest::newRow("decline") << true << 200 << true;
    QTest::newRow("decline, already gone") << true << 404 << true;
    QTest::newRow("decline, refused") << true << 403 << false;
    QTest::newRow("cancel") << false << 200 << true;
    QTest::newRow("cancel, already gone") << false << 404 << true;
    QTest::newRow("cancel, refused") << false << 403 << false;
}

void TestMyFundsScreen::declineAndCancel() {
    QFETCH(bool, invitation);
    QFETCH(int, status);
    QFETCH(bool, removed);
    HomeFixture f;
    f.setJoinPage(joinPageReply({joinRowJson(70, 7, invitation)}));
    // The 404 rows carry a message as well. The last check expects it to stay hidden, since a
    // removed request counts as success.
    const QByteArray body = status == 200 ? "{}" : R"({"message":"نشد"})";
    // Both routes are scripted with the same reply. Declining goes to the fund's join address with
    // PUT, cancelling deletes the request by its id 70, and the count further down tells which one
    // was used.
    f.server.reply("PUT", "/v1/fund/7/request/join", ScriptedReply::json(status, body));
    f.server.reply("DELETE", "/v1/fund/7/request/70", ScriptedReply::json(status, body));
    MyFundsScreen* screen = openFunds(f);
    qobject_cast<RequestTile*>(screen->tile(QStringLiteral("R70")))->rejectButton()->click();
    // The flag is set within the click itself, before the event loop runs again. It marks the
    // request as busy until the reply arrives.
    QVERIFY(screen->joinRequests().first().rejecting);
    // Ends in either of two ways: the entry is removed, or it stays and its flag is cleared.
    // Reading first() comes after the empty check because it needs an element.
    QVERIFY(spinUntil(
        [&] { return screen->joinRequests().isEmpty() || !screen->joinRequests().first().rejecting; },
        10000));
    KitWindow::settle();
    QCOMPARE(screen->tile(QStringLiteral("R70")) == nullptr, removed);
    QCOMPARE(f.count(invitation ? "PUT" : "DELETE",
                     invitation ? "/v1/fund/7/request/join" : "/v1/fund/7/request/70"),
             1);
    QCOMPARE(shownMessage(f), removed ? QString() : QStringLiteral("نشد"));
}

void TestMyFundsScreen::requestErrorTileAndRetry() {
    HomeFixture f;
    f.setJoinPage(R"({"message":"خطای درخواست‌ها"})", 500);
    MyFundsScreen* screen = openFunds(f);
    // The error tile stands where the requests would be, and the action tile is still there: a
    // failed request load does not take the rest of the tab with it.
    QCOMPARE(keysOf(screen).mid(0, 2), (QStringList{"RE", "AF"}));
    auto* error = qobject_cast<RequestErrorTile*>(screen->tile(QStringLiteral("RE")));
    QCOMPARE(error->findChild<QLabel*>(QStringLiteral("requestErrorMessage"))->text(),
             isolatedText(QStringLiteral("خطای درخواست‌ها")));
    QCOMPARE(error->button()->text(), QStringLiteral("تلاش دوباره"));
    // Scrolling does not retry while the error is shown; the button does.
    KitWindow::settle();
    QCOMPARE(f.count("GET", "/v1/fund/request/join"), 1);
    // The good page has to be scripted before the click, since the retry asks the server again.
    f.setJoinPage(joinPageReply({joinRowJson(71, 9, true)}));
    error->button()->click();
    // Waits for the end of the load and for the error to be gone, as the load flag alone would
    // also be clear before the retry starts or after a second failure.
    QVERIFY(spinUntil([&] { return !screen->isLoadingRequests() && !screen->requestError(); }, 10000));
    KitWindow::settle();
    QCOMPARE(keysOf(screen).mid(0, 2), (QStringList{"R71", "AF"}));
}

void TestMyFundsScreen::defaultFundInStep_data() {
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("leftInShell");
    QTest::addColumn<bool>("shown"); // false: the tab is never shown (its window stays hidden)
    QTest::newRow("renamed on the server") << true << false << true;
    QTest::newRow("left inside the shell") << true << true << true;
    QTest::newRow("no longer listed") << false << false << true;
    QTest::newRow("renamed on the server, the tab never shown") << true << false << false;
}

void TestMyFundsScreen::defaultFundInStep() {
    QFETCH(bool, listed);
    QFETCH(bool, leftInShell);
    QFETCH(bool, shown);
    HomeFixture f;
    // The shell has to open even when no frame of the tab is ever painted, so this row hides the
    // window before the tab is pushed.
    if (!shown)
        f.kit.window->hide();
    f.storeDefaultFund(7, QStringLiteral("نام قدیم"));
    QList<QByteArray> list{myFundJson(3, "سه")};
    if (listed) {
        // The field is inserted just before the closing brace of the fund's JSON, at size - 1,
        // which makes it one more member of the same object.
        QByteArray seven = myFundJson(7, QStringLiteral("نام تازه"), R"({"a":true})");
        seven.insert(seven.size() - 1, R"(,"pendingRequestCount":2)");
        list << seven;
    }
    f.setFunds(list);
    // Here the tab is told to open the default fund, so it pushes the shell by itself while the
    // fund list is loading or just after.
    MyFundsScreen* screen = openFunds(f, true);
    // The stored default fund's shell opened after the first frame, with the stored name, then took the
    // list's.
    QVERIFY(spinUntil([&] { return f.kit.navigator->depth() == 2; }, 5000));
    QCOMPARE(f.kit.topContent()->objectName(), QStringLiteral("immediateFundDrawerScreen"));
    const std::shared_ptr<MyFund> opened = screen->fundOpenedAtStart();
    QVERIFY(opened);
    // A listed fund updates the object the shell already holds, with its name and its two pending
    // requests. When fund 7 is not listed, the object keeps the stored name and a count of 0.
    QCOMPARE(opened->name, listed ? QStringLiteral("نام تازه") : QStringLiteral("نام قدیم"));
    QCOMPARE(opened->pendingRequestCount, listed ? 2 : 0);
    // The stored default fund follows the list: renamed, or removed when the fund is not listed.
    const std::optional<DefaultFund> stored = fundprefs::readDefaultFund(*f.prefs);
    QCOMPARE(stored.has_value(), listed);
    if (listed)
        QCOMPARE(stored->name, QStringLiteral("نام تازه"));

    // What the shell changed comes back into the list when it closes.
    opened->member.id = 70;
    // These changes are made on the object the shell and the tab share, in place of what the
    // shell's pages would do.
    opened->unreadNotificationCount = 5;
    if (leftInShell)
        opened->status = fundstatus::deleted;
    else
        opened->name = QStringLiteral("نام داخل صندوق");
    f.kit.navigator->pop();
    // The tab lets go of the fund once it has handled the closed shell, so a null pointer here
    // tells that the changes were taken over.
    QVERIFY(spinUntil([&] { return !screen->fundOpenedAtStart(); }, 5000));
    KitWindow::settle();
    QCOMPARE(screen->tile(QStringLiteral("F7")) != nullptr, listed && !leftInShell);
    if (auto* tile = qobject_cast<FundTile*>(screen->tile(QStringLiteral("F7")))) {
        QCOMPARE(tile->fund()->name, QStringLiteral("نام داخل صندوق"));
        QCOMPARE(tile->fund()->member.id, 70);
        QCOMPARE(tile->nameLabel()->text(), isolatedText(QStringLiteral("نام داخل صندوق")));
        // isVisibleTo() asks whether the badge would show if its tile did. Plain isVisible() would
        // be false in the row whose window is hidden.
        QVERIFY(tile->badge()->isVisibleTo(tile));
        // The badge adds both counts: 2 pending requests from the list and 5 unread notifications
        // set above make 7.
        QCOMPARE(tile->badge()->count(), 7);
    }
}

void TestMyFundsScreen::autoEntryMenu() {
    HomeFixture f;
    f.storeDefaultFund(3, QStringLiteral("سه"));
    f.setFunds({myFundJson(3, "سه"), myFundJson(4, "چهار")});
    MyFundsScreen* screen = openFunds(f);
    QCOMPARE(f.kit.navigator->depth(), 1); // not asked to open the default fund
    // Whether the entry is ticked; its value is the opposite choice.
    auto ticked = [&](const QString& key) {
        QMenu* menu = qobject_cast<FundTile*>(screen->tile(key))->buildMenu();
        auto* item = qobject_cast<AutoEntryMenuItem*>(menu->actions().first());
        const bool on = item->box()->isChecked();
        // The entry's value is what choosing it will do, not the present state: a ticked entry
        // carries the choice to untick.
        const bool consistent =
            item->value() == (on ? FundMenuChoice::uncheckedAutoEntry : FundMenuChoice::checkedAutoEntry);
        menu->deleteLater();
        // A false result can come from an unticked box or from a value that does not match it,
        // which is why the value of F4's entry is also checked directly below.
        return consistent && on;
    };
    QVERIFY(ticked("F3"));
    QVERIFY(!ticked("F4"));
    QCOMPARE(qobject_cast<AutoEntryMenuItem*>(
                 qobject_cast<FundTile*>(screen->tile("F4"))->buildMenu()->actions().first())
                 ->value(),
             FundMenuChoice::checkedAutoEntry);
    // Choosing "ورود خودکار" on fund 4 makes it the default fund; the menus read it again.
    QMenu* menu = qobject_cast<FundTile*>(screen->tile("F4"))->buildMenu();
    menu->actions().first()->trigger();
    // The choice is saved by an asynchronous call, so the stored fund is polled. The comparison
    // covers the name as well as the id.
    QVERIFY(spinUntil([&] { return fundprefs::readDefaultFund(*f.prefs) == DefaultFund{4, "چهار"}; }, 5000));
    QVERIFY(!ticked("F3"));
    QVERIFY(ticked("F4"));
    // A menu is built for the choice of that moment. The one triggered above still carries the
    // ticking choice, so a new one is needed to untick.
    menu = qobject_cast<FundTile*>(screen->tile("F4"))->buildMenu();
    menu->actions().first()->trigger();
    QVERIFY(spinUntil([&] { return !fundprefs::readDefaultFund(*f.prefs); }, 5000));
    QVERIFY(!ticked("F4"));
}

void TestMyFundsScreen::shellChangesFlowBack_data() {
    QTest::addColumn<bool>("left");
    QTest::newRow("renamed inside the fund") << false;
    QTest::newRow("left inside the fund") << true;
}

void TestMyFundsScreen::shellChangesFlowBack() {
    QFETCH(bool, left);
    HomeFixture f;
    f.setFunds({myFundJson(3, "سه"), myFundJson(4, "چهار")});
    MyFundsScreen* screen = openFunds(f);
    qobject_cast<FundTile*>(screen->tile("F4"))->enterButton()->click();
    QVERIFY(spinUntil([&] { return f.kit.navigator->depth() == 2; }, 5000));
    // A fund entered from its tile opens under another object name than the default fund opened at
    // start, which is immediateFundDrawerScreen.
    QWidget* shell = f.kit.topContent();
    QCOMPARE(shell->objectName(), QStringLiteral("fundDrawerScreen"));
    // The shell works on the tile's own fund.
    const std::shared_ptr<MyFund> fund = screen->funds().last();
    QVERIFY(shell->findChild<QLabel*>(QStringLiteral("pageTitle"))->text() == fund->name);
    if (left) {
        // Marking the shared fund as deleted is how leaving it is reported. The tab drops such a
        // fund when the shell closes.
        fund->status = fundstatus::deleted;
    } else {
        fund->name = QStringLiteral("نام تازه");
        fund->addUnreadNotificationCount(2);
    }
    // The route is popped without a result, so the tab can learn of the change from the shared
    // fund alone.
    f.kit.navigator->pop();
    QVERIFY(spinUntil([&] { return f.kit.navigator->depth() == 1; }, 5000));
    KitWindow::settle();
    QCOMPARE(screen->tile("F4") == nullptr, left);
    QCOMPARE(screen->funds().size(), left ? 1 : 2);
    if (!left) {
        auto* tile = qobject_cast<FundTile*>(screen->tile("F4"));
        QCOMPARE(tile->nameLabel()->text(), isolatedText(QStringLiteral("نام تازه")));
        // The fund has no pending requests, so the badge shows just the 2 notifications added
        // above.
        QCOMPARE(tile->badge()->count(), 2);
    }
}

// An empty name in the result leaves the old one. New logo bytes are taken when the result has no
// address, and the old address is then cleared; with an address, the bytes are not kept and an
// address remains. The last row ends at the deleted check, so its name and logo columns are not
// compared.
void TestMyFundsScreen::formAndSettingsResults_data() {
    QTest::addColumn<bool>("settings");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withURL");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<bool>("logoBytesTaken");
    QTest::newRow("form: renamed, logo uploaded") << false << "تازه" << false << false << "تازه" << true;
    QTest::newRow("form: renamed, logo kept") << false << "تازه" << true << false << "تازه" << false;
    QTest::newRow("form: only the logo") << false << "" << false << false << "چهار" << true;
    QTest::newRow("settings: renamed") << true << "تازه" << false << false << "تازه" << true;
    QTest::newRow("settings: left the fund") << true << "چهار" << true << true << "" << false;
}

void TestMyFundsScreen::formAndSettingsResults() {
    QFETCH(bool, settings);
    QFETCH(QString, name);
    QFETCH(bool, withURL);
    QFETCH(bool, deleted);
    QFETCH(QString, nameAfter);
    QFETCH(bool, logoBytesTaken);
    HomeFixture f;
    QByteArray four = myFundJson(4, "چهار", R"({"a":true})");
    four.insert(four.size() - 1, R"(,"logoURL":"https://files.example/4.jpg")");
    f.setFunds({four});
    MyFundsScreen* screen = openFunds(f);
    auto* tile = qobject_cast<FundTile*>(screen->tile("F4"));
    // The fund is held apart from its tile because the tile may be rebuilt when the result
    // arrives, while the list goes on using this object.
    const std::shared_ptr<MyFund> fund = tile->fund();
    if (settings) {
        QMenu* menu = tile->buildMenu();
        // The settings entry is the last one in the tile's menu, and the automatic entry choice is
        // the first, as autoEntryMenu() uses it.
        menu->actions().last()->trigger();
    } else {
        tile->editButton()->click();
    }
    QVERIFY(spinUntil([&] { return f.kit.navigator->depth() == 2; }, 5000));
    QCOMPARE(f.kit.topContent()->objectName(),
             settings ? QStringLiteral("fundSettingsScreen") : QStringLiteral("fundFormScreen"));
    FundData data;
    data.id = 4;
    data.name = name;
    data.logoBytes = QByteArray("jpeg");
    if (withURL)
        data.logoURL = QStringLiteral("https://files.example/4b.jpg");
    if (deleted)
        data.status = fundstatus::deleted;
    // Closes the opened screen with a changed fund as its result, as if the user had saved or left
    // there. std::any gives a value back just by its exact type, so the pointer is turned into a
    // ChangedFund first.
    f.kit.navigator->pop(std::any(ChangedFund(std::make_shared<Fund>(data))));
    QVERIFY(spinUntil([&] { return f.kit.navigator->depth() == 1; }, 5000));
    KitWindow::settle();
    QCOMPARE(screen->tile("F4") == nullptr, deleted);
    if (deleted)
        return;
    QCOMPARE(fund->name, nameAfter);
    QCOMPARE(fund->logoBytes == QByteArray("jpeg"), logoBytesTaken);
    QCOMPARE(fund->logoURL.has_value(), !logoBytesTaken);
}

// An empty error means that the identifier passes and a search starts. Seven characters are one
// short of the minimum of eight, and the last row sits right on it.
void TestMyFundsScreen::findFundValidation_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QString() << QStringLiteral("شناسه صندوق را وارد کنید.");
    QTest::newRow("blank inside") << QStringLiteral("abcd 1234")
                                  << QStringLiteral("شناسه فقط شامل حروف و اعداد انگلیسی است.");
    QTest::newRow("Persian digits") << QStringLiteral("abcd۱۲۳۴")
                                    << QStringLiteral("شناسه فقط شامل حروف و اعداد انگلیسی است.");
    QTest::newRow("seven characters")
        << QStringLiteral("abc1234") << QStringLiteral("شناسه حداقل 8 کاراکتر است.");
    QTest::newRow("eight characters") << QStringLiteral("abcd1234") << QString();
}

void TestMyFundsScreen::findFundValidation() {
    QFETCH(QString, typed);
    QFETCH(QString, error);
    HomeFixture f;
    f.server.reply("GET", "/v1/fund/identifier/abcd1234",
                   ScriptedReply::json(200, R"({"data":{"fund":{"id":9,"name":"نه","status":"فعال"}}})"));
    auto* page = new QWidget;
    f.kit.navigator->pushRoute(page);
    // The dialog is opened over an empty page, so this test needs neither the funds tab nor its
    // loads.
    auto asking = showAppDialog<FundRequestItem>(
        page, [] { return static_cast<QWidget*>(FindFundDialog::create(MyFundsServices::fromContainer())); });
    KitWindow::settle();
    auto* dialog = f.kit.window->findChild<FindFundDialog*>();
    QVERIFY(dialog);
    // Pasted, Persian digits and invisible marks are mapped and dropped; past the 31 characters a paste is
    // refused whole, with its message.
    dialog->identifierEdit()->setFocus();
    // The pasted text has a right-to-left mark, a space, Persian digits and a left-to-right mark.
    // Cleaned, it leaves the eight characters abcd1234.
    QApplication::clipboard()->setText(QStringLiteral("\u200Fabcd ۱۲۳۴\u200E"));
    QTest::keySequence(dialog->identifierEdit(), QKeySequence::Paste);
    QCOMPARE(dialog->identifierEdit()->text(), QStringLiteral("abcd1234"));
    dialog->identifierEdit()->clear();
    // Forty characters are over the limit of 31. Cutting the text would leave an identifier the
    // user never meant, so the field must stay empty.
    QApplication::clipboard()->setText(QString(40, QLatin1Char('a')));
    QTest::keySequence(dialog->identifierEdit(), QKeySequence::Paste);
    QCOMPARE(dialog->identifierEdit()->text(), QString());
    QCOMPARE(dialog->identifierField()->errorText(),
             std::optional<QString>(QStringLiteral("حداکثر 31 کاراکتر")));
    // setText() does not pass through the paste handling, so the row with Persian digits reaches
    // the validation as typed and is refused there.
    dialog->identifierEdit()->setText(typed);
    // The join button searches while no fund is found.
    dialog->joinButton()->click();
    QCOMPARE(dialog->identifierField()->errorText().value_or(QString()), error);
    // Looked at directly after the click: an accepted identifier has a search under way, while a
    // refused one stops at the message.
    QCOMPARE(dialog->isSearching(), error.isEmpty());
    QVERIFY(spinUntil([&] { return !dialog->isSearching(); }, 5000));
    // Refused input must not reach the server, so the count is 1 for the accepted row and 0 for
    // the others.
    QCOMPARE(f.count("GET", "/v1/fund/identifier/abcd1234"), error.isEmpty() ? 1 : 0);
    f.kit.navigator->pop();
    // The pop ends the dialog without a result. Running the waiting task to its end here lets it
    // finish while the page and the fixture still exist.
    runTask(std::move(asking));
}

void TestMyFundsScreen::findFundAndJoin() {
    HomeFixture f;
    // The invitation is for fund 9, the same fund the search will find, and the other request is
    // for fund 4. The replacement can thus be told from an insertion.
    f.setJoinPage(joinPageReply({joinRowJson(71, 9, true), joinRowJson(72, 4, false)}));
    f.server.reply(
        "GET", "/v1/fund/identifier/friends1403",
        ScriptedReply::json(200, R"({"data":{"fund":{"id":9,"name":"صندوق دوستان","status":"فعال"}}})"));
    f.server.reply("POST", "/v1/fund/request/join",
                   ScriptedReply::json(201, R"({"data":{"request":{"id":90,"fundID":9,"type":"پیوستن",)"
                                            R"("status":"در انتظار پاسخ","createdBy":5,"createdFor":5}}})"));
    MyFundsScreen* screen = openFunds(f);
    qobject_cast<ActionTile*>(screen->tile("AF"))->findButton()->click();
    KitWindow::settle();
    auto* dialog = f.kit.window->findChild<FindFundDialog*>();
    QVERIFY(dialog);
    dialog->identifierEdit()->setText(QStringLiteral("friends1403"));
    // Return in the field starts the search, and emitting the signal does this without keyboard
    // focus.
    emit dialog->identifierEdit()->returnPressed();
    QVERIFY(spinUntil([&] { return dialog->foundFund() != nullptr; }, 5000));
    QCOMPARE(dialog->resultLabel()->text(), isolatedText(QStringLiteral("صندوق دوستان")));
    QCOMPARE(dialog->resultLabel()->textFormat(), Qt::PlainText);
    // With a fund found, the same button now sends the join request instead of searching.
    dialog->joinButton()->click();
    // The new own request replaces the invitation of the same fund, in its place.
    QVERIFY(spinUntil([&] { return screen->tile("R90") != nullptr; }, 5000));
    QCOMPARE(keysOf(screen).mid(0, 3), (QStringList{"R90", "R72", "AF"}));
    // The request names the fund by the typed identifier, not by the id 9 from the search. As it
    // is the last request the server saw, it also shows that no reload followed the join.
    QCOMPARE(f.last().body, QByteArray(R"({"request":{"fund":{"identifier":"friends1403"}}})"));
    auto* tile = qobject_cast<RequestTile*>(screen->tile("R90"));
    QCOMPARE(tile->rejectButton()->text(), QStringLiteral("لغو"));
    // The dialog has closed itself after the join, which leaves the tab as the single route.
    QCOMPARE(f.kit.navigator->depth(), 1);
}

// A fund tile's logo and a request tile's in the same row are about one size, that of their boxes (the fund
// tile was laid out before its box had a size and kept the smallest logo; its band holds the menu button,
// so its box is a little lower).
void TestMyFundsScreen::logosOfOneRowMatch() {
    HomeFixture f;
    f.setFunds({myFundJson(40, QStringLiteral("صندوق"))});
    f.setJoinPage(joinPageReply({joinRowJson(71, 9, true)}));
    MyFundsScreen* screen = openFunds(f);
    KitWindow::settle();
    QWidget* fund = screen->tile("F40");
    QWidget* request = screen->tile("R71");
    QVERIFY(fund && request);
    QCOMPARE(fund->height(), request->height());
    // A tile without a logo gives 0, which the check for more than 24 pixels then refuses. Without
    // that check two missing logos would pass as equal.
    const auto logoSide = [](QWidget* tile) {
        const auto logos = tile->findChildren<CachedRemoteImage*>();
        return logos.isEmpty() ? 0 : logos.first()->width();
    };
    QVERIFY(logoSide(fund) > 24);
    QVERIFY2(qAbs(logoSide(fund) - logoSide(request)) <= 8,
             qPrintable(QStringLiteral("%1 against %2").arg(logoSide(fund)).arg(logoSide(request))));
}

// The action tile's buttons stand inside its border, their icon and label whole and clear of its sides.
void TestMyFundsScreen::actionTileLabelsKeepClearOfItsBorder() {
    HomeFixture f;
    MyFundsScreen* screen = openFunds(f);
    KitWindow::settle();
    auto* tile = qobject_cast<ActionTile*>(screen->tile("AF"));
    QVERIFY(tile);
    // The buttons have to stay 8 pixels clear of the left and right sides and 1 pixel clear of the
    // top and bottom.
    const QRect inside = tile->rect().adjusted(8, 1, -8, -1);
    for (QPushButton* button : {tile->createButton(), tile->findButton()}) {
        QVERIFY2(inside.contains(button->geometry()), qPrintable(button->text()));
        // A button narrower than its size hint would cut its icon or label, so staying inside the
        // tile is not enough.
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    }
}

void TestMyFundsScreen::findFundNotFound() {
    HomeFixture f;
    f.server.reply("GET", "/v1/fund/identifier/nothere123",
                   ScriptedReply::json(404, R"({"message":"صندوقی با این شناسه پیدا نشد."})"));
    // nothere1 is the start of nothere123, so the test can search with the first eight characters,
    // type two more and search again.
    f.server.reply("GET", "/v1/fund/identifier/nothere1",
                   ScriptedReply::json(404, R"({"message":"صندوقی با این شناسه پیدا نشد."})"));
    f.server.reply("GET", "/v1/fund/identifier/broken1234",
                   ScriptedReply::json(500, R"({"message":"خراب"})"));
    MyFundsScreen* screen = openFunds(f);
    // A widget has the keyboard focus only while its window is the active one, so the focus checks
    // below need this.
    QApplication::setActiveWindow(f.kit.window.get());
    qobject_cast<ActionTile*>(screen->tile("AF"))->findButton()->click();
    KitWindow::settle();
    auto* dialog = f.kit.window->findChild<FindFundDialog*>();
    // The field has the keyboard when the dialog opens, and again after a search.
    QVERIFY(spinUntil([&] { return dialog->identifierEdit()->hasFocus(); }));
    // The keys go to whatever widget has the focus, not to the field directly. Text that arrives
    // in the field therefore also shows that the focus was right.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("nothere1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(dialog->isSearching());
    QVERIFY(spinUntil([&] { return !dialog->isSearching(); }, 5000));
    QVERIFY(dialog->identifierEdit()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("23"));
    QCOMPARE(dialog->identifierEdit()->text(), QStringLiteral("nothere123"));
    dialog->search();
    QVERIFY(spinUntil([&] { return !dialog->isSearching(); }, 5000));
    // A 404 is an answer about the typed identifier, so it is shown inside the dialog, and the
    // message bar stays empty.
    QCOMPARE(dialog->errorText(), std::optional<QString>(QStringLiteral("صندوقی با این شناسه پیدا نشد.")));
    QCOMPARE(shownMessage(f), QString());
    // Another failure goes to a message bar; the dialog stays.
    dialog->identifierEdit()->setText(QStringLiteral("broken1234"));
    dialog->search();
    QVERIFY(spinUntil([&] { return !dialog->isSearching(); }, 5000));
    KitWindow::settle();
    // The earlier text about the missing fund must be gone, as the new failure is of another kind
    // and is shown in the message bar.
    QVERIFY(!dialog->errorText());
    QCOMPARE(shownMessage(f), QStringLiteral("خراب"));
    QCOMPARE(f.kit.navigator->depth(), 2);
}

void TestMyFundsScreen::findFundKeepsItsTopWhileItsHeightFollows() {
    HomeFixture f;
    f.server.reply("GET", "/v1/fund/identifier/nothere123",
                   ScriptedReply::json(404, R"({"message":"صندوقی با این شناسه پیدا نشد."})"));
    // A search still under way: the result box is gone meanwhile.
    ScriptedReply slow = ScriptedReply::json(404, R"({"message":"صندوقی با این شناسه پیدا نشد."})");
    // The second pass below measures the dialog during this search, so the reply must come later
    // than those checks.
    slow.delayMs = 2000;
    f.server.reply("GET", "/v1/fund/identifier/slowone123", slow);
    MyFundsScreen* screen = openFunds(f);
    qobject_cast<ActionTile*>(screen->tile("AF"))->findButton()->click();
    KitWindow::settle();
    // The frame is the route's outer dialog, whose position and height are measured; the find-fund
    // dialog is the content inside it.
    auto* frame = qobject_cast<AppDialog*>(f.kit.topContent());
    auto* dialog = f.kit.window->findChild<FindFundDialog*>();
    QVERIFY(frame && dialog);
    const int top = frame->y();
    theme::motion::setAnimationScale(100); // the height changes are driven by hand
    // The result box appears under the field, then goes again with the next search: the dialog grows and
    // shrinks at its bottom edge.
    for (const bool grows : {true, false}) {
        const int before = frame->height();
        dialog->identifierEdit()->setText(grows ? QStringLiteral("nothere123")
                                                : QStringLiteral("slowone123"));
        dialog->search();
        // The growing pass needs the finished search, because its result box adds the height. The
        // shrinking pass goes on at once, while the slow search still hides the box.
        if (grows)
            QVERIFY(spinUntil([&] { return !dialog->isSearching(); }, 5000));
        KitWindow::settle();
        QVariantAnimation* animation = frame->heightAnimation();
        QVERIFY(animation);
        // The animation is stopped halfway and then set to its end. A frame that was centred again
        // with each new height would move its top at one of these points.
        animation->setCurrentTime(animation->duration() / 2);
        KitWindow::settle();
        QCOMPARE(frame->y(), top);
        animation->setCurrentTime(animation->duration());
        KitWindow::settle();
        QCOMPARE(frame->y(), top);
        QCOMPARE(frame->height() > before, grows);
    }
    // The scale is shared by the whole process, so it goes back to 0 for the tests that follow.
    theme::motion::setAnimationScale(0);
    // Lets the slow reply arrive before the fixture and its server are destroyed.
    QVERIFY(spinUntil([&] { return !dialog->isSearching(); }, 5000));
}

// Each awaited action with the tab gone while it waits (its route closed, or every route replaced), then the
// wait ending well or badly: nothing touches the deleted tab, nothing is shown or reported.
void TestMyFundsScreen::lifetime_data() {
    // The helper combines these kinds with the ways a screen can end and with both outcomes, which
    // is where the columns end and succeeds come from. The second value is the name used in the
    // row's label.
    addLifetimeRows<FundsWaiting>("waiting", {
                                                 {FundsWaiting::fundList, "fund list"},
                                                 {FundsWaiting::joinRequests, "join requests"},
                                                 {FundsWaiting::accept, "accept"},
                                                 {FundsWaiting::decline, "decline"},
                                                 {FundsWaiting::autoEntry, "auto entry"},
                                                 {FundsWaiting::settings, "settings"},
                                                 {FundsWaiting::fundHome, "fund home"},
                                                 {FundsWaiting::fundForm, "fund form"},
                                                 {FundsWaiting::newFund, "new fund"},
                                                 {FundsWaiting::findFund, "find fund"},
                                             });
}

void TestMyFundsScreen::lifetime() {
    QFETCH(FundsWaiting, waiting);
    QFETCH(ScreenEnd, end);
    QFETCH(bool, succeeds);
    KitWindow kit;
    auto reporter = std::make_shared<RecordingCrashReporter>();
    const auto installedReporter = installCrashReporter(reporter);
    FundData data;
    data.id = 3;
    data.name = QStringLiteral("صندوق دوستان");
    data.status = fundstatus::active;
    HeldServices held;
    held.fund = std::make_shared<MyFund>(data, makeFundCreatorMember());
    held.waiting = waiting;
    // Relies on the order of FundsWaiting: the first five kinds wait on a service call, the others
    // on a route the tab opened.
    const bool call = waiting <= FundsWaiting::autoEntry;
    // These two calls start by themselves when the tab opens, so their hold has to be set before
    // the push. For the other calls it is set after the tab has settled.
    const bool atOpening = waiting == FundsWaiting::fundList || waiting == FundsWaiting::joinRequests;
    if (call && atOpening)
        *held.hold = std::make_shared<Pending<bool>>();
    // A plain page lies under the tab, so that closing the tab's route leaves something to return
    // to.
    kit.navigator->pushRoute(new QWidget);
    auto* screen = new MyFundsScreen(held.services(), false, {});
    kit.navigator->pushRoute(screen);
    KitWindow::settle();
    if (call && !atOpening) {
        QVERIFY(spinUntil([&] { return settled(screen); }));
        *held.hold = std::make_shared<Pending<bool>>();
    }
    const std::shared_ptr<MyFund> fund = held.fund;
    switch (waiting) {
    // Nothing to start: opening the tab has already made the held call.
    case FundsWaiting::fundList:
    case FundsWaiting::joinRequests:
        break;
    case FundsWaiting::accept:
        runGuarded(screen, screen->acceptInvitation(70), QStringLiteral("accept"));
        break;
    case FundsWaiting::decline:
        runGuarded(screen, screen->rejectOrCancelRequest(70), QStringLiteral("decline"));
        break;
    case FundsWaiting::autoEntry:
        runGuarded(screen, screen->onFundMenuChoice(fund, FundMenuChoice::checkedAutoEntry),
                   QStringLiteral("autoEntry"));
        break;
    case FundsWaiting::settings:
        runGuarded(screen, screen->onFundMenuChoice(fund, FundMenuChoice::moreSettings),
                   QStringLiteral("settings"));
        break;
    case FundsWaiting::fundHome:
        runGuarded(screen, screen->enterFund(fund), QStringLiteral("home"));
        break;
    case FundsWaiting::fundForm:
        runGuarded(screen, screen->showFundDetails(fund), QStringLiteral("form"));
        break;
    case FundsWaiting::newFund:
        runGuarded(screen, screen->createFund(), QStringLiteral("new"));
        break;
    case FundsWaiting::findFund:
        runGuarded(screen, screen->findFund(), QStringLiteral("find"));
        break;
    }
    // Taken before the tab goes, and null for the kinds that wait on a route. This pointer keeps
    // the pending object at hand so that it can be resolved when the tab no longer exists.
    const std::shared_ptr<Pending<bool>> pending = *held.hold;
    // The tab must really be waiting before it is removed. For a call that means the pending
    // object is awaited, and for a route that something else is on top of the tab.
    if (call)
        QVERIFY(spinUntil([&] { return pending->isAwaited(); }));
    else
        QVERIFY(spinUntil([&] { return kit.topContent() != screen; }));
    QWidget* opened = call ? nullptr : kit.topContent();

    // From here on the screen pointer may not be used, as the tab is deleted while its action is
    // still waiting.
    QVERIFY(endScreen(kit, screen, end));
    if (call) {
        if (succeeds)
            pending->resolve(true);
        else
            pending->reject(ApiException(500, QStringLiteral("خطای سرور")));
    } else if (end == ScreenEnd::closed) {
        // Reached when just the tab's own route was closed, so the route it opened is still there
        // and can end. An empty result stands for the user backing out of it.
        std::optional<std::any> result;
        if (succeeds) {
            auto changed = std::make_shared<Fund>();
            changed->id = 3;
            // A deleted fund would make a living tab remove it from its list, so this result would
            // show up a continuation that still touches the tab.
            changed->status = fundstatus::deleted;
            if (waiting == FundsWaiting::findFund)
                result = std::any(FundRequestItem());
            else
                result = std::any(changed);
        }
        kit.navigator->close(Route::of(opened), result);
    }
    // Gives the resumed code time to run, since the two checks below would pass too early if it
    // were still queued.
    settleAfterWait();
    QVERIFY(reporter->reports.isEmpty());
    QVERIFY(!kit.messages()->current());
}

PELVORA_TEST(TestMyFundsScreen)
#include "tst_my_funds_screen.moc"

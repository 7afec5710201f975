// Gallery states of the user home and my funds screens.
#include "gallery_states.h"

#include "api/requests/recipient_repository.h"
#include "core/net/api_exception.h"
#include "core/platform/update_checker.h"
#include "features/funds/my_funds/find_fund_dialog.h"
#include "features/funds/my_funds/my_funds_screen.h"
#include "features/funds/user_home/user_home_screen.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_recipient_repository.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

namespace pelvora::gallery {

namespace {

using FundList = MyFundsServices::FundList;

// The order matters: the first name is also the default fund's name in demoServices, and the
// fourth is long so that it has to wrap. There are twelve names, as many as the largest state asks
// for, so no name repeats there.
const QStringList fundNames{QStringLiteral("صندوق خانوادگی ۱۴۰۲"),
                            QStringLiteral("صندوق دوستان دانشگاه"),
                            QStringLiteral("قرض‌الحسنه محله"),
                            QStringLiteral("صندوق همکاران شرکت فناوران پارس با نامی بلند که در چند سطر "
                                           "می‌شکند"),
                            QStringLiteral("صندوق ورزشی"),
                            QStringLiteral("صندوق فامیل"),
                            QStringLiteral("صندوق مسجد"),
                            QStringLiteral("صندوق هم‌کلاسی‌ها"),
                            QStringLiteral("صندوق بازنشستگان"),
                            QStringLiteral("صندوق کوهنوردان"),
                            QStringLiteral("صندوق همسایگان"),
                            QStringLiteral("صندوق جوانان")};

// Permissions go round in a cycle of four: funds 0, 4 and 8 get makeFundPermissions(true), 1, 5
// and 9 can write deposits, 2, 6 and 10 can read members, and 3, 7 and 11 get no level set. A list
// needs at least four funds to show each kind.
FundPermissions roleOf(int i) {
    FundPermissions levels;
    switch (i % 4) {
    case 0:
        return makeFundPermissions(true);
    case 1:
        levels.deposits = AccessLevel::readWrite;
        return makeFundPermissions(false, levels);
    case 2:
        levels.members = AccessLevel::read;
        return makeFundPermissions(false, levels);
    default:
        return makeFundPermissions(false);
    }
}

FundList makeFunds(int count) {
    FundList funds;
    for (int i = 0; i < count; ++i) {
        FundData data;
        // Fund ids count from 10 and member ids from 100. The first id must stay 10, because
        // demoServices names fund 10 as the default.
        data.id = 10 + i;
        data.name = fundNames[i % fundNames.size()];
        Member member;
        member.id = 100 + i;
        member.fundID = data.id;
        member.permissions = roleOf(i);
        auto fund = std::make_shared<MyFund>(data, member);
        // The two counts sit on different funds: 3 pending requests on the first, 12 unread
        // notifications on the second. With one fund only the first count is there; with none the
        // loop doesn't run and the list is empty.
        fund->pendingRequestCount = i == 0 ? 3 : 0;
        fund->unreadNotificationCount = i == 1 ? 12 : 0;
        funds.append(fund);
    }
    return funds;
}

// Both rows are pending join requests and differ in createdBy, 0 in the first and 7 in the second.
// Fund 90 is also the fund demoFind returns, under the same name.
QList<FundRequestItem> makeRequests() {
    QList<FundRequestItem> items;
    const struct {
        qint64 id;
        qint64 fundId;
        qint64 createdBy;
        const char* name;
    } rows[] = {{501, 90, 0, "صندوق دوستان"}, {502, 80, 7, "صندوق نیکوکاری امید"}};
    for (const auto& row : rows) {
        FundRequestItem item;
        item.id = row.id;
        item.fundID = row.fundId;
        item.type = requesttype::join;
        item.status = requeststatus::pending;
        item.createdBy = row.createdBy;
        FundData data;
        data.id = row.fundId;
        // The names in rows are narrow string literals, so their bytes have to be decoded as UTF-8
        // to give Persian text.
        data.name = QString::fromUtf8(row.name);
        item.fund = std::make_shared<Fund>(data);
        items.append(item);
    }
    return items;
}

QCoro::Task<FundList> demoFunds(int count) {
    co_return makeFunds(count);
}

// Failing is tested first, so it wins over withRequests. As this is a coroutine, the exception is
// kept in the task and reaches whoever awaits it, as a failed network call would.
QCoro::Task<RequestPage> demoRequests(bool withRequests, bool failing) {
    if (failing)
        throw ConnectionException(QStringLiteral("ارتباط با سرور برقرار نشد. اتصال اینترنت را بررسی کنید."));
    RequestPage page;
    if (withRequests)
        page.items = makeRequests();
    co_return page;
}

// Any identifier finds fund 90 and is echoed back in it. The identifier is taken by value, so the
// coroutine has its own copy for as long as it runs.
QCoro::Task<std::shared_ptr<Fund>> demoFind(QString identifier) {
    FundData data;
    data.id = 90;
    data.name = QStringLiteral("صندوق دوستان");
    data.identifier = identifier;
    co_return std::make_shared<Fund>(data);
}

QCoro::Task<void> nothing() {
    co_return;
}

// The co_return after the throw is never reached, but it makes the function a coroutine. Without
// it the exception would leave the call itself and not the task.
QCoro::Task<Member> neverAccepted() {
    throw std::logic_error("the gallery sends nothing");
    co_return Member{};
}

// Throws into its task in the same way as neverAccepted, and needs its co_return for the same
// reason.
QCoro::Task<FundRequest> neverJoined() {
    throw std::logic_error("the gallery sends nothing");
    co_return FundRequest{};
}

// The lambdas aren't coroutines themselves: they pass what they captured as arguments to the
// coroutines above, which keep their own copies. A task can therefore outlive the lambda that
// started it.
MyFundsServices demoServices(int funds, bool withRequests, bool failingRequests) {
    MyFundsServices s;
    // Fund 10 with the first name is the first fund makeFunds builds, so the default matches an
    // entry whenever the list has one.
    s.getDefaultFund = [] { return std::optional<DefaultFund>(DefaultFund{10, fundNames[0]}); };
    s.setDefaultFund = [](std::optional<DefaultFund>) { return nothing(); };
    s.fetchMyFunds = [funds] { return demoFunds(funds); };
    s.fetchMyJoinRequests = [withRequests, failingRequests](RequestCursor) {
        return demoRequests(withRequests, failingRequests);
    };
    s.acceptInvitation = [](qint64) { return neverAccepted(); };
    s.declineInvitation = [](qint64) { return nothing(); };
    s.deleteRequest = [](qint64, qint64) { return nothing(); };
    s.findFundByIdentifier = [](QString identifier) { return demoFind(std::move(identifier)); };
    s.requestToJoinFund = [](QString) { return neverJoined(); };
    return s;
}

QCoro::Task<std::optional<QString>> noUpdate() {
    co_return std::nullopt;
}

// The check itself finds nothing, while hasNewerVersion is fixed at true, so what the screen shows
// for a newer version needs no network. Opening a download address does nothing and reports false.
class DemoUpdates : public UpdateChecker {
public:
    QCoro::Task<std::optional<QString>> checkForUpdate(bool) override { return noUpdate(); }
    bool hasNewerVersion() const override { return true; }
    bool openDownloadAddress(const QString&) override { return false; }
};

UserHomeScreen* homeState(Navigator* nav, int funds, bool withRequests, bool failingRequests, bool badges) {
    UserHomeServices services{demoServices(funds, withRequests, failingRequests), std::nullopt, nullptr};
    // Without badges the inbox stays unset and the update checker null. They have to be filled in
    // here, before services is moved into the screen.
    if (badges) {
        auto recipients = std::make_shared<test::FakeRecipientRepository>();
        recipients->storedCount = 7; // the bell's badge
        services.unreadInbox.emplace(recipients);
        services.updates = std::make_shared<DemoUpdates>();
    }
    auto* home = new UserHomeScreen(false, std::move(services));
    nav->pushRoute(home);
    // The screen is returned after it has been pushed, so a state can go on to drive it, as the
    // settings tab and findFundState do.
    return home;
}

// Three waits are nested, each started by the step of the one before: the funds page is visible,
// the dialog exists, the search has ended. home is the context of each, so the steps that hold it
// as a raw pointer go when it does.
void findFundState(Navigator* nav, bool found) {
    UserHomeScreen* home = homeState(nav, 1, false, false, false);
    // The funds page on screen, then its dialog, then the search's answer.
    whenReady(
        home, [home] { return home->myFunds() && home->myFunds()->isVisible(); },
        [home, found] {
            MyFundsScreen* funds = home->myFunds();
            // The task is started and not awaited here; the next wait looks for the dialog in the
            // window instead.
            runGuarded(funds, funds->findFund(), QStringLiteral("findFund"));
            whenReady(
                home, [home] { return home->window()->findChild<FindFundDialog*>() != nullptr; },
                [home, found] {
                    auto* dialog = home->window()->findChild<FindFundDialog*>();
                    // demoFind would answer "abc" as readily as "friends1403", so a refusal of the
                    // short one has to come from the dialog.
                    dialog->identifierEdit()->setText(found ? QStringLiteral("friends1403")
                                                            : QStringLiteral("abc"));
                    dialog->search();
                    QPointer<FindFundDialog> shown(dialog);
                    // There is nothing to run afterwards: this wait just keeps galleryStepsWaiting
                    // true until the search ends. A dialog that has closed meanwhile also ends it,
                    // which is why it is held in a QPointer.
                    whenReady(home, [shown] { return !shown || !shown->isSearching(); });
                });
        });
}

} // namespace

// The numbers and flags passed to homeState are, in order, the funds, requests present, requests
// failing and badges: 2, false, true, false gives two funds with a request error and no badges.
QList<GalleryState> userHomeGalleryStates() {
    return {
        {"user-home-empty", QStringLiteral("خانه کاربر بدون صندوق"),
         [](Navigator* n) { homeState(n, 0, false, false, false); }},
        {"user-home-one-fund", QStringLiteral("خانه کاربر با یک صندوق"),
         [](Navigator* n) { homeState(n, 1, false, false, true); }},
        {"user-home-many-funds",
         QStringLiteral("خانه کاربر با صندوق‌ها، دعوت و درخواست"),
         [](Navigator* n) { homeState(n, 12, true, false, true); }},
        {"user-home-requests", QStringLiteral("خانه کاربر با دعوت و درخواست"),
         [](Navigator* n) { homeState(n, 3, true, false, false); }},
        {"user-home-request-error", QStringLiteral("خانه کاربر، خطای درخواست‌ها"),
         [](Navigator* n) { homeState(n, 2, false, true, false); }},
        {"user-home-settings-tab", QStringLiteral("خانه کاربر، زبانه تنظیمات"),
         [](Navigator* n) {
             // The tab is switched on the returned screen, after its route has been pushed.
             homeState(n, 1, false, false, true)->switchUserHomeTab(UserHomePage::settings);
         }},
        {"find-fund-found", QStringLiteral("یافتن صندوق، پیدا شد"),
         [](Navigator* n) { findFundState(n, true); }},
        {"find-fund-invalid", QStringLiteral("یافتن صندوق، شناسه نادرست"),
         [](Navigator* n) { findFundState(n, false); }},
    };
}

} // namespace pelvora::gallery

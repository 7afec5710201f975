// A fund's settings and membership against the development server, reached from the user home through the
// fund's home and its drawer and driven as a user drives them: the members' profile-access switch turned
// and turned back; a user invited to a member that no user holds (after a refused number); a member who
// ticked automatic entry leaves the fund; the manager deletes a fund after a wrong name. Every change is
// read back from the server (or the stored preferences).
#include "api/funds/fund_use_cases.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_use_cases.h"
#include "features/funds/fund_settings/fund_settings_dialogs.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/requests/list/fund_request_list_screen.h"
#include "features/requests/respond/response_dialogs.h"
#include "support/harness/fund_screens_device.h"
#include "support/harness/painted_colours.h"
#include "support/harness/shown_rows.h"
#include "support/harness/user_input.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/app_style.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QString settingsEntry = QStringLiteral("تنظیمات صندوق");
const QString profileAccessTitle = QStringLiteral("دسترسی اعضا به ویرایش پروفایل خود");
const QString profileAccessOn =
    QStringLiteral("اعضا می‌توانند مشخصات خود را ویرایش کنند.");
const QString profileAccessOff =
    QStringLiteral("اعضا نمی‌توانند مشخصات خود را ویرایش کنند.");

// The screen of type W on top of the window, once it is there.
template <typename W> W* screenOnTop(const KitWindow& kit) {
    W* top = nullptr;
    spinUntil([&] { return (top = qobject_cast<W*>(kit.topContent())) != nullptr; });
    return top;
}

// "ورود" on the tile of the fund named `name`: the fund's home, once it shows its drawer.
FundHomeShell* enterFundNamed(FundScreensDevice& device, MyFundsScreen* tab, const QString& name) {
    FundTile* tile = nullptr;
    if (!spinUntil([&] { return (tile = FundScreensDevice::tileShowing(tab, name)) != nullptr; }))
        return nullptr;
    if (!clickShown(tile, QStringLiteral("ورود")))
        return nullptr;
    FundHomeShell* shell = screenOnTop<FundHomeShell>(*device.kit);
    if (!shell || !spinUntil([&] { return shell->claim().has_value() && reachable(shell->drawer()); }))
        return nullptr;
    return shell;
}

// The fund's settings from its drawer.
FundSettingsScreen* openSettingsFromDrawer(FundScreensDevice& device, FundHomeShell* shell) {
    if (!clickLabel(shell->drawer(), settingsEntry))
        return nullptr;
    return screenOnTop<FundSettingsScreen>(*device.kit);
}

// Whether the user home comes back on top, its funds tab without a tile of the fund named `name` (the home
// the fund's home closed to, or one that replaced every screen).
bool homeShowsNoFundNamed(FundScreensDevice& device, const QString& name) {
    return spinUntil([&] {
        auto* home = qobject_cast<UserHomeScreen*>(device.kit->topContent());
        return home && !home->fundsBusy() &&
               home->myFunds()->loader()->state() == FutureLoaderBase::State::shown &&
               !FundScreensDevice::tileShowing(home->myFunds(), name);
    });
}

bool hasInvitationFrom(FundScreensDevice& device, const QString& fundName) {
    const RequestPage page = runTask(FetchMyJoinRequestsUseCase(device.requests)(firstJoinRequestCursor()));
    return std::any_of(page.items.begin(), page.items.end(), [&](const FundRequestItem& item) {
        return isJoinInvitation(item) && item.fund && item.fund->name == fundName;
    });
}

} // namespace

class TestFundSettingsScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    TestFunctionsRun ran_;

private slots:
    void initTestCase() {
        applyAppStyle(); // the screens as the program draws them (button colours, fonts)
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
    }

    void init() { ran_.markCurrent(); }

    // The manager turns the members' profile access with a tap on its entry, then turns it back: the
    // subtitle follows, and the server holds each value.
    void profileAccessIsTurnedAndTurnedBack() {
        FundScreensDevice demo(server_, demo::kManagerMobile);
        QVERIFY(demo.signedIn);
        const std::shared_ptr<MyFund> fund = demo.fundNamed();
        QVERIFY(fund);
        const auto storedAccess = [&] {
            return runTask(GetMemberSettingsUseCase(demo.members)(FundId(fund->id))).memberProfileAccess == 1;
        };
        const bool before = storedAccess();
        FundHomeShell* shell = enterFundNamed(demo, demo.openHome()->myFunds(), demo::kFundName);
        QVERIFY(shell);
        FundSettingsScreen* settings = openSettingsFromDrawer(demo, shell);
        QVERIFY(settings);

        for (const bool wanted : {!before, before}) {
            const QString shown = wanted ? profileAccessOn : profileAccessOff;
            QVERIFY(
                spinUntil([&] { return shownLabel(settings, wanted ? profileAccessOff : profileAccessOn); }));
            QVERIFY(clickLabel(settings, profileAccessTitle));
            QVERIFY(spinUntil([&] { return shownLabel(settings, shown) != nullptr; }));
            QCOMPARE(storedAccess(), wanted);
        }
        QVERIFY(clickShown(settings, kit_texts::back));
        QVERIFY(spinUntil([&] { return demo.kit->topContent() == shell; }));
    }

    // The manager invites a user from the fund's requests: a number with a pending join request is refused
    // with the server's message and the dialog stays; another number, pasted in its international form,
    // reaches its user as an invitation.
    void aUserIsInvitedToAMemberWithoutOne() {
        {
            FundScreensDevice demo(server_, demo::kManagerMobile);
            QVERIFY(demo.signedIn);
            FundHomeShell* shell = enterFundNamed(demo, demo.openHome()->myFunds(), demo::kFundName);
            QVERIFY(shell);
            QVERIFY(clickLabel(shell->drawer(), QStringLiteral("درخواست‌ها")));
            FundRequestListScreen* requests = nullptr;
            QVERIFY(spinUntil(
                [&] { return (requests = shell->findChild<FundRequestListScreen*>()) != nullptr; }));
            QVERIFY(clickAddButton(requests));
            QVERIFY(clickShown(demo.kit->window.get(), QStringLiteral("دعوت از کاربر")));
            InviteUserDialog* dialog = onTop<InviteUserDialog>(*demo.kit);
            QVERIFY(dialog);

            QVERIFY(tapField(dialog, QStringLiteral("عضو")));
            MemberPickerDialog* picker = onTop<MemberPickerDialog>(*demo.kit);
            QVERIFY(picker);
            QVERIFY(clickRow(picker, QStringLiteral("محمود صادقی")));
            QVERIFY(clickShown(picker, kit_texts::confirm));
            QVERIFY(spinUntil([&] { return onTop<InviteUserDialog>(*demo.kit) == dialog; }));

            QVERIFY(fillField(dialog, QStringLiteral("کاربر"), QStringLiteral("09120000002")));
            QVERIFY(clickShown(dialog, QStringLiteral("دعوت")));
            const QString refused = QStringLiteral("برای این کاربر درخواستی در انتظار پاسخ است.");
            QVERIFY(spinUntil([&] { return shownLabel(demo.kit->window.get(), refused) != nullptr; }));
            QCOMPARE(topDialog<InviteUserDialog>(*demo.kit), dialog);

            // The number as a contact card gives it: its international form, pasted.
            QVERIFY(fillField(dialog, QStringLiteral("کاربر"), QString()));
            pasteText(QStringLiteral("+۹۸ ۹۱۲ ۰۰۰ ۰۰۰۴"));
            QCOMPARE(shownFieldText(dialog, QStringLiteral("کاربر")), QStringLiteral("09120000004"));
            QVERIFY(clickShown(dialog, QStringLiteral("دعوت")));
            QVERIFY(spinUntil([&] { return !topDialog<InviteUserDialog>(*demo.kit); }));
        }
        FundScreensDevice invited(server_, 989120000004);
        QVERIFY(invited.signedIn);
        QVERIFY(hasInvitationFrom(invited, demo::kFundName));
    }

    // The demo member ticks automatic entry, then leaves the fund ("ترک"): the fund's home closes, its tile
    // goes, the server no longer counts the user a member, and automatic entry is cleared.
    void aMemberLeavesTheFund() {
        FundScreensDevice member(server_, demo::kMemberMobile);
        QVERIFY(member.signedIn);
        MyFundsScreen* tab = member.openHome()->myFunds();
        FundHomeShell* shell = enterFundNamed(member, tab, demo::kFundName);
        QVERIFY(shell);
        FundSettingsScreen* settings = openSettingsFromDrawer(member, shell);
        QVERIFY(settings);
        QVERIFY(!settings->isTileShown(FundSettingsTile::deleteFund));
        QVERIFY(clickLabel(settings, QStringLiteral("ورود خودکار")));
        QVERIFY(spinUntil([&] { return GetDefaultFundUseCase(member.funds)().has_value(); }));

        QVERIFY(clickLabel(settings, QStringLiteral("ترک صندوق")));
        QVERIFY(onTop<LeaveFundDialog>(*member.kit));
        QVERIFY(clickShown(onTop<LeaveFundDialog>(*member.kit), QStringLiteral("ترک")));
        QVERIFY(homeShowsNoFundNamed(member, demo::kFundName));
        QCOMPARE(member.kit->navigator->depth(), 1);
        QVERIFY(!member.fundNamed(demo::kFundName));
        QVERIFY(!GetDefaultFundUseCase(member.funds)());
    }

    // The manager deletes a fund: "حذف" waits for a name, a wrong one is refused with the server's message
    // and the dialog stays; the right one deletes the fund, whose tile goes.
    void theManagerDeletesAFund() {
        FundScreensDevice demo(server_, demo::kManagerMobile);
        QVERIFY(demo.signedIn);
        const QString name = QStringLiteral("صندوق آزمون حذف");
        auto created = std::make_shared<Fund>();
        created->name = name;
        runTask(SaveFundUseCase(demo.funds)(created));
        const std::shared_ptr<MyFund> fund = demo.fundNamed(name);
        QVERIFY(fund);

        MyFundsScreen* tab = demo.openHome()->myFunds();
        FundHomeShell* shell = enterFundNamed(demo, tab, name);
        QVERIFY(shell);
        FundSettingsScreen* settings = openSettingsFromDrawer(demo, shell);
        QVERIFY(settings);
        QVERIFY(clickLabel(settings, QStringLiteral("حذف صندوق")));
        DeleteFundDialog* dialog = onTop<DeleteFundDialog>(*demo.kit);
        QVERIFY(dialog);
        QVERIFY(!shownButton(dialog, QStringLiteral("حذف"))); // nothing typed yet

        QVERIFY(fillField(dialog, QStringLiteral("نام صندوق"), QStringLiteral("صندوق دیگر")));
        QAbstractButton* remove = shownButton(dialog, QStringLiteral("حذف"));
        QVERIFY(remove);
        QVERIFY(paintedPoint(remove, QColor(0xFF, 0x52, 0x52))); // in red, once it can delete
        clickWidget(remove);
        const QString refused = QStringLiteral("نام صندوق به درستی وارد نشده است.");
        QVERIFY(spinUntil([&] { return shownLabel(demo.kit->window.get(), refused) != nullptr; }));
        QCOMPARE(topDialog<DeleteFundDialog>(*demo.kit), dialog);
        QVERIFY(demo.fundNamed(name));

        QVERIFY(fillField(dialog, QStringLiteral("نام صندوق"), name));
        QVERIFY(clickShown(dialog, QStringLiteral("حذف")));
        QVERIFY(homeShowsNoFundNamed(demo, name));
        QCOMPARE(demo.kit->navigator->depth(), 1);
        QVERIFY(!demo.fundNamed(name));
        QCOMPARE(failureStatus(GetFundUseCase(demo.funds)(fund->id)), 404);
    }

    void cleanupTestCase() {
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        if (!ran_.all(*this))
            return; // the calls are checked after a whole run only
        const QStringList calls = {"PUT /v1/fund/\\d+/variables", "POST /v1/fund/\\d+/request/join",
                                   "DELETE /v1/fund/\\d+/member/user", "DELETE /v1/fund/\\d+"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

PELVORA_TEST(TestFundSettingsScreensIntegration)
#include "tst_fund_settings_screens_integration.moc"

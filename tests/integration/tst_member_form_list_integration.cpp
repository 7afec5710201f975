// The member form's results through the member lists, against the development server (a child process), as
// the fund home shell shows them and as a user drives them (clicks on what is shown, typed fields): a member
// added with the list's add button shows in its place by the sort with the count raised; its edit from the
// row's menu ("ویرایش") moves the row to the new name's place; withdrawn from the row's menu it leaves the
// list for the withdrawn list, restored it comes back, and deleted it is gone. A loan granted from a row's
// menu ("ثبت وام", its amount and count typed) takes the row to its place in the largest-loan order. No
// reload is asked for: the rows and the statistics on screen follow each step and agree with the server's.
#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "core/l10n/money.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/funds/fund_routes.h"
#include "features/funds/shell/fund_home_shell.h"
#include "features/lists/list_action_dialog.h"
#include "features/loans/loan_texts.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/members/form/member_form_screen.h"
#include "features/members/lists/member_list_screen.h"
#include "features/members/lists/withdrawn_member_list_screen.h"
#include "features/members/member_texts.h"
#include "features/members/picker/member_select_field.h"
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/list_screen_waits.h"
#include "support/harness/member_list_services.h"
#include "support/harness/row_menus.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/list_texts.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestMemberFormListIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<MyFund> fund_;

    void registerUseCases() { registerUseCasesOf(*device_, members_); }
    // The lists' and the forms' services over one signed-in device.
    static void registerUseCasesOf(DevServerDevice& device, const std::shared_ptr<MemberApi>& members) {
        const auto settings = std::make_shared<PrefsSettingsStore>(device.prefs);
        const auto loans = std::make_shared<LoanApi>(device.client, device.prefs);
        putMemberListServices(members, device.funds, settings);
        putService(std::make_shared<GetMemberDetailsUseCase>(members));
        putService(std::make_shared<GetNextMembershipNumberUseCase>(members));
        putService(std::make_shared<SaveMemberUseCase>(members));
        putService(std::make_shared<UpdateMemberProfileUseCase>(members));
        putService(std::make_shared<UploadMemberAvatarUseCase>(members));
        putService(std::make_shared<DeleteMemberAvatarUseCase>(members));
        putService(std::make_shared<ApproveJoinRequestUseCase>(
            std::make_shared<RequestApi>(device.client, device.prefs)));
        putService(std::make_shared<GetLoanUseCase>(loans));
        putService(std::make_shared<SaveLoanUseCase>(loans));
        putService<FundAccountRepository>(
            std::make_shared<FundAccountApi>(device.client, device.cache, device.prefs));
        putService(device.logout);
        registerFundRoutes(DiContainer::instance());
    }

    // The server's rows of a list in the order `sort` of the list names, and its statistics.
    QList<qint64> serverOrder(const MemberCursor& first, bool withdrawn) {
        const FetchMemberPageUseCase fetch(members_);
        const MemberFilter filter = makeMemberFilter(withdrawn);
        return idsOf(allRows(
            [&](const MemberCursor& c) { return runTask(fetch(c, filter, FundId(fund_->id))); }, first));
    }
    MemberListStatistics serverStatistics(bool withdrawn) {
        return runTask(
            GetMemberListStatisticsUseCase(members_)(makeMemberFilter(withdrawn), FundId(fund_->id)));
    }
    // The rows on screen (paged to the end) are the server's in its order, the count on screen its count.
    void agreesWithServer(MemberListBase* screen, const MemberCursor& first, bool withdrawn) {
        QVERIFY(pageListToEnd(screen));
        QCOMPARE(idsOf(screen->rows()), serverOrder(first, withdrawn));
        QCOMPARE(screen->statistics()->statistics()->count, serverStatistics(withdrawn).count);
    }

    template <class Screen> static Screen* section(FundHomeShell* shell, const char* name) {
        return dynamic_cast<Screen*>(shell->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    // The form the list pushed, once on top (and loaded when it edits).
    static MemberFormScreen* formOnTop(KitWindow& kit) {
        MemberFormScreen* form = nullptr;
        spinUntil(
            [&] {
                form = qobject_cast<MemberFormScreen*>(kit.topContent());
                return form && (form->isNew() || form->isLoaded());
            },
            15000);
        return form;
    }
    // A record opened to read (no save button, so never "loaded" as an editable form is), once its fields
    // show the member's first name.
    static MemberFormScreen* recordOnTop(KitWindow& kit, const QString& firstName) {
        MemberFormScreen* form = nullptr;
        spinUntil(
            [&] {
                form = qobject_cast<MemberFormScreen*>(kit.topContent());
                return form && form->firstNameEdit()->text() == firstName;
            },
            15000);
        return form;
    }
    // The list's own reload after a save: a new identity, settled.
    static bool reloadedAfter(MemberListBase* screen, int key) {
        return spinUntil([&] { return screen->listKey() > key; }, 15000) && listSettled(screen);
    }

private slots:
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        fund_ = device_->fund;
        QVERIFY(fund_);
    }

    void formResultsThroughTheLists() {
        KitWindow kit;
        registerUseCases();
        kit.navigator->pushRoute(new QWidget);
        auto* shell =
            new FundHomeShell(FundHomeShellUseCases{.watchClaims = WatchFundClaimsUseCase(device_->session),
                                                    .forgetFundList = ForgetCachedFundListUseCase(
                                                        device_->cache, device_->apiBase),
                                                    .routes = makeFundRoutes()},
                              fund_);
        kit.navigator->pushRoute(shell);
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        auto* list = section<MemberListScreen>(shell, "memberListScreen");
        QVERIFY(list && listSettled(list));
        runGuarded(list, list->changeSort(MemberSortItem::lastName), QStringLiteral("sort"));
        QVERIFY(spinUntil([&] { return list->sort() == MemberSortItem::lastName; }));
        QVERIFY(listSettled(list));
        const MemberCursor byName = firstMemberCursor(MemberSortItem::lastName);
        const qint64 count = list->statistics()->statistics()->count;

        // Added with the list's add button: placed by its last name, the count one more.
        auto* add = list->findChild<QToolButton*>(QStringLiteral("addMemberButton"));
        QVERIFY(add);
        int key = list->listKey();
        clickWidget(add);
        MemberFormScreen* form = formOnTop(kit);
        QVERIFY(form && form->isNew());
        QVERIFY(fillField(form, member_texts::firstName, QStringLiteral("نگار")));
        QVERIFY(fillField(form, member_texts::lastName, QStringLiteral("آبتین")));
        QVERIFY(fillField(form, kit_texts::membershipNumber, QStringLiteral("9801")));
        QVERIFY(clickShown(form, list_texts::add));
        QVERIFY(reloadedAfter(list, key));
        QCOMPARE(list->statistics()->statistics()->count, count + 1);
        qint64 added = 0;
        for (const MemberListItem& row : list->rows())
            if (row.profile && row.profile->lastName == QStringLiteral("آبتین"))
                added = row.id;
        QVERIFY(added > 0);
        agreesWithServer(list, byName, false);
        const int addedAt = list->indexOfRow(added);

        // Edited from its row: the new name takes the row to its new place, the count stays.
        key = list->listKey();
        QVERIFY(chooseRowAction(list->list()->listView(), addedAt, kit_texts::edit));
        form = formOnTop(kit);
        QVERIFY(form && !form->isNew() && form->isLoaded());
        QCOMPARE(form->lastNameEdit()->text(), QStringLiteral("آبتین"));
        QVERIFY(fillField(form, member_texts::lastName, QStringLiteral("یگانه")));
        QVERIFY(clickShown(form, kit_texts::edit));
        QVERIFY(reloadedAfter(list, key));
        QVERIFY(pageListToEnd(list));
        const int movedAt = list->indexOfRow(added);
        QVERIFY(movedAt > addedAt);
        QCOMPARE(list->rows()[movedAt].profile->lastName, QStringLiteral("یگانه"));
        QCOMPARE(list->statistics()->statistics()->count, count + 1);
        agreesWithServer(list, byName, false);

        // Withdrawn from its row on the day the picker offers: it leaves the rows and the count.
        QVERIFY(chooseRowAction(list->list()->listView(), movedAt, member_texts::moveToWithdrawn));
        QVERIFY(spinUntil([&] { return kit.topContent()->findChild<JalaliDatePicker*>() != nullptr; }));
        QVERIFY(clickShown(kit.topContent(), member_texts::moveAction));
        QVERIFY(spinUntil([&] { return list->indexOfRow(added) < 0; }, 15000));
        QCOMPARE(list->statistics()->statistics()->count, count);
        agreesWithServer(list, byName, false);

        // In the withdrawn list, restored from there.
        shell->switchSection(DrawerMenuItem::withdrawnMembers);
        KitWindow::settle();
        auto* left = section<WithdrawnMemberListScreen>(shell, "withdrawnMemberListScreen");
        QVERIFY(left && listSettled(left));
        QVERIFY(pageListToEnd(left));
        const int leftAt = left->indexOfRow(added);
        QVERIFY(leftAt >= 0);
        const qint64 withdrawnCount = left->statistics()->statistics()->count;
        QVERIFY(chooseRowAction(left->list()->listView(), leftAt, member_texts::restore));
        QVERIFY(spinUntil([&] { return qobject_cast<ListActionDialog*>(kit.topContent()) != nullptr; }));
        QVERIFY(clickShown(kit.topContent(),
                           qobject_cast<ListActionDialog*>(kit.topContent())->confirmButton()->text()));
        QVERIFY(spinUntil([&] { return left->indexOfRow(added) < 0; }, 15000));
        QCOMPARE(left->statistics()->statistics()->count, withdrawnCount - 1);
        agreesWithServer(left, firstWithdrawnMemberCursor(left->sort()), true);

        // Back among the members, then deleted: gone, the count back where it began.
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        list = section<MemberListScreen>(shell, "memberListScreen");
        QVERIFY(list && listSettled(list));
        QVERIFY(pageListToEnd(list));
        QCOMPARE(list->statistics()->statistics()->count, count + 1);
        const int backAt = list->indexOfRow(added);
        QVERIFY(backAt >= 0);
        QVERIFY(chooseRowAction(list->list()->listView(), backAt, kit_texts::remove));
        QVERIFY(spinUntil([&] { return qobject_cast<ListActionDialog*>(kit.topContent()) != nullptr; }));
        QVERIFY(clickShown(kit.topContent(), kit_texts::remove));
        QVERIFY(spinUntil([&] { return list->indexOfRow(added) < 0; }, 15000));
        QCOMPARE(list->statistics()->statistics()->count, count);
        agreesWithServer(list, firstMemberCursor(list->sort()), false);
    }

    // "ثبت وام" from the row menu of the member owing least: the loan form for that member, locked; the
    // saved loan takes the row to the top of the largest-loan order and raises the loan-balance total.
    void loanFormFromARow() {
        KitWindow kit;
        registerUseCases();
        kit.navigator->pushRoute(new QWidget);
        auto* shell =
            new FundHomeShell(FundHomeShellUseCases{.watchClaims = WatchFundClaimsUseCase(device_->session),
                                                    .forgetFundList = ForgetCachedFundListUseCase(
                                                        device_->cache, device_->apiBase),
                                                    .routes = makeFundRoutes()},
                              fund_);
        kit.navigator->pushRoute(shell);
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        auto* list = section<MemberListScreen>(shell, "memberListScreen");
        QVERIFY(list && listSettled(list));
        runGuarded(list, list->changeSort(MemberSortItem::maxLoanBalance), QStringLiteral("sort"));
        QVERIFY(spinUntil([&] { return list->sort() == MemberSortItem::maxLoanBalance; }));
        QVERIFY(listSettled(list));
        QVERIFY(pageListToEnd(list));
        QVERIFY(list->rows().size() >= 2);
        const MemberListItem borrower = list->rows().last();
        const auto owes = [](const MemberListItem& row) {
            return row.statistics ? row.statistics->loanBalance : 0;
        };
        const qint64 lent = (owes(list->rows().first()) / 1'000'000 + 12) * 1'000'000;
        const qint64 total = *list->statistics()->statistics()->totals.value(2);

        QVERIFY(
            chooseRowAction(list->list()->listView(), int(list->rows().size()) - 1, member_texts::addLoan));
        LoanFormScreen* form = nullptr;
        QVERIFY(spinUntil(
            [&] {
                form = qobject_cast<LoanFormScreen*>(kit.topContent());
                return form && !form->loanAccountField()->accounts().isEmpty() &&
                       form->installmentsAccountField()->selectedId();
            },
            15000));
        QCOMPARE(form->memberField()->selection().size(), 1);
        QCOMPARE(form->memberField()->selection().first().id, borrower.id);
        QVERIFY(!form->memberField()->labelText().endsWith(QStringLiteral(" *"))); // locked
        QVERIFY(fillField(form, loan_texts::loanAmount, QString::number(lent)));
        QVERIFY(fillField(form, QStringLiteral("تعداد اقساط"), QStringLiteral("4")));
        QVERIFY(clickShown(form, kit_texts::record));
        QVERIFY(spinUntil([&] { return kit.topContent() == shell && list->indexOfRow(borrower.id) == 0; },
                          15000));
        QCOMPARE(owes(list->rows().first()), owes(borrower) + lent);
        QCOMPARE(*list->statistics()->statistics()->totals.value(2), total + lent);
        agreesWithServer(list, firstMemberCursor(MemberSortItem::maxLoanBalance), false);
        QCOMPARE(serverStatistics(false).loanBalance, total + lent);
    }

    // The demo fund's plain member (members access none, "اعضای من") still has the row menu: their own row's
    // open entry shows their record, as does "بیشتر" under the row's details; the menu holds the lists of
    // their own records and nothing that needs members access.
    void plainMemberOpensOwnRecord() {
        std::unique_ptr<DevServerDevice> plain = signedInDevice(server_, demo::kMemberMobile);
        QVERIFY(plain);
        const std::shared_ptr<MyFund> fund = plain->fundNamed();
        QVERIFY(fund);
        const auto members = std::make_shared<MemberApi>(plain->client, plain->cache, plain->prefs);
        KitWindow kit;
        registerUseCasesOf(*plain, members);
        kit.navigator->pushRoute(new QWidget);
        auto* shell = new FundHomeShell(
            FundHomeShellUseCases{.watchClaims = WatchFundClaimsUseCase(plain->session),
                                  .forgetFundList = ForgetCachedFundListUseCase(plain->cache, plain->apiBase),
                                  .routes = makeFundRoutes()},
            fund);
        kit.navigator->pushRoute(shell);
        QVERIFY(spinUntil([&] { return shell->claim().has_value(); }, 10000));
        QCOMPARE(shell->claim()->permissions.members, AccessLevel::none);
        shell->switchSection(DrawerMenuItem::members);
        KitWindow::settle();
        auto* list = section<MemberListScreen>(shell, "memberListScreen");
        QVERIFY(list && listSettled(list));
        QVERIFY(pageListToEnd(list));
        const qint64 own = shell->claim()->memberId;
        const int at = list->indexOfRow(own);
        QVERIFY(at >= 0);
        const MemberListItem row = list->rows()[at];
        const QString openEntry =
            list->canEditProfiles().value_or(false) ? kit_texts::edit : kit_texts::details;

        QVERIFY(clickRowActionsAt(list->list()->listView(), at));
        QVERIFY(spinUntil([&] { return shownMenuEntry(openEntry) != nullptr; }));
        QVERIFY(shownMenuEntry(member_texts::listDeposits));
        QVERIFY(!shownMenuEntry(member_texts::shareReport));
        QVERIFY(!shownMenuEntry(member_texts::moveToWithdrawn));
        QVERIFY(clickMenuEntry(openEntry));
        MemberFormScreen* form = recordOnTop(kit, row.profile->firstName);
        QVERIFY(form && !form->isNew());
        QCOMPARE(form->lastNameEdit()->text(), row.profile->lastName);
        pressKey(Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return kit.topContent() == shell; }));

        QVERIFY(clickRowDetailsButtonAt(list->list()->listView(), list->indexOfRow(own)));
        form = recordOnTop(kit, row.profile->firstName);
        QVERIFY(form && !form->isNew());
        QCOMPARE(form->membershipNumberEdit()->text(), QString::number(row.membershipNumber));
        pressKey(Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return kit.topContent() == shell; }));
    }

    void cleanupTestCase() {
        DiContainer::instance().clear();
        members_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }
};

PELVORA_TEST(TestMemberFormListIntegration)
#include "tst_member_form_list_integration.moc"

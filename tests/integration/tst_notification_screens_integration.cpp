// The notification screens against the development server (a child process), with the manager and a member
// of the demo fund on two devices, driven as a user does (the add button, the rows and their menus, the
// pickers' rows and "همه", the dialogs' buttons, keys typed into the form): the manager sends an important
// notification to two members and another to all; the member's inbox count rises by 2, reading one there
// lowers it by 1, deleting it removes it; the member reads the other in the fund's section, where the
// fund's counter follows; the manager edits that one, opens a recipient's delivery, takes it away from the
// member and gives the important one back; the member finds it again in the inbox and deletes it in the
// fund's section; the manager deletes the other for everyone.
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "api/requests/recipient_api.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/notifications/form/fund_notification_content_view.h"
#include "features/notifications/form/notification_form_screen.h"
#include "features/notifications/inbox/inbox_screen.h"
#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/notifications/recipients/recipients_dialog.h"
#include "support/harness/kit_window.h"
#include "support/harness/row_menus.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/lists/chrome/count_badges.h"

#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// One installation of the client, with the notification, recipient and member APIs.
struct NotificationDevice : DevServerDevice {
    explicit NotificationDevice(const DevServerFixture& server) : DevServerDevice(server) {
        members = std::make_shared<MemberApi>(client, cache, prefs);
        notifications = std::make_shared<NotificationApi>(client, prefs);
        recipients = std::make_shared<RecipientApi>(client, prefs);
        settings = std::make_shared<PrefsSettingsStore>(prefs);
    }
    std::shared_ptr<MyFund> seededFund() { return fundNamed(); }
    // The services the screens look up, for this device.
    void registerServices() {
        putService<NotificationRepository>(notifications);
        putService<RecipientRepository>(recipients);
        putService<MemberRepository>(members);
    }
    FundNotificationListScreen* openList(KitWindow& kit, const std::shared_ptr<MyFund>& fund, qint64 userId) {
        FundNotificationListUseCases useCases{
            FetchNotificationPageUseCase(notifications),  GetNotificationStatisticsUseCase(notifications),
            DeleteNotificationUseCase(notifications),     DeleteReceivedNotificationUseCase(recipients),
            GetNotificationSortUseCase(notifications),    SetNotificationSortUseCase(notifications, settings),
            GetNotificationContentUseCase(notifications), NotificationRecipientsUseCases::over(recipients),
            MemberPickerUseCases::over(members)};
        SectionPageRequest request;
        request.section = DrawerMenuItem::notifications;
        request.claim = TokenFundClaim{fund->id, QString(), fund->member.id, fund->member.permissions};
        request.fund = fund;
        request.userId = userId;
        auto* screen = new FundNotificationListScreen(useCases, request);
        kit.navigator->pushRoute(screen);
        return screen;
    }
    qint64 inboxCount() {
        runTask(recipients->refreshUnreadSystemNotificationCount());
        return recipients->readUnreadSystemNotificationCount();
    }

    std::shared_ptr<MemberApi> members;
    std::shared_ptr<NotificationApi> notifications;
    std::shared_ptr<RecipientApi> recipients;
    std::shared_ptr<SettingsStore> settings;
};

bool listSettled(FundNotificationListScreen* screen) {
    return spinUntil([&] { return screen->model() && !screen->model()->loading(); }, 15000);
}

// The confirmation on top answered with its button "حذف".
bool confirmRemoval(KitWindow& kit) {
    auto* dialog = onTop<ListActionDialog>(kit);
    return dialog && clickShown(dialog, QStringLiteral("حذف"));
}

// The inbox loaded from its first page.
InboxScreen* openInbox(KitWindow& kit, NotificationDevice& device) {
    device.registerServices();
    auto* inbox = new InboxScreen({FetchInboxPageUseCase(device.recipients),
                                   DeleteReceivedNotificationUseCase(device.recipients),
                                   GetInboxNotificationUseCase(device.recipients), nullptr},
                                  {});
    kit.navigator->pushRoute(inbox);
    if (!spinUntil([&] { return inbox->model() && !inbox->model()->loading(); }, 15000))
        return nullptr;
    return inbox;
}

QList<qint64> inboxIds(const InboxScreen* inbox) {
    QList<qint64> ids;
    for (const InboxRow& i : inbox->items())
        ids << i->notificationID;
    return ids;
}

} // namespace

class TestNotificationScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<NotificationDevice> manager_;
    std::unique_ptr<NotificationDevice> member_;
    qint64 managerUser_ = 0;
    qint64 memberUser_ = 0;

    // The manager writes a notification through the list's add button and the form; the picker ticks the
    // members numbered `numbers`, or "همه".
    qint64 sendThroughTheList(const QString& title, bool important, const QList<int>& numbers) {
        KitWindow kit;
        manager_->registerServices();
        std::shared_ptr<MyFund> fund = manager_->seededFund();
        FundNotificationListScreen* list = manager_->openList(kit, fund, managerUser_);
        if (!listSettled(list) || !clickAddButton(list))
            return 0;
        auto* form = onTop<NotificationFormScreen>(kit);
        if (!form || !tapField(form, QStringLiteral("دریافت‌کننده")))
            return 0;
        auto* dialog = onTop<MemberPickerDialog>(kit);
        if (!dialog || !spinUntil([&] { return dialog->picker()->state().done(); }, 15000))
            return 0;
        for (const MemberBrief& m : dialog->picker()->state().received())
            if (m.userID && *m.userID == managerUser_)
                return 0; // the sender is never offered
        if (numbers.isEmpty() && !clickShown(dialog, QStringLiteral("همه")))
            return 0;
        for (int number : numbers)
            if (!clickRow(dialog, QStringLiteral("شماره عضویت: %1").arg(number)))
                return 0;
        if (!clickShown(dialog, QStringLiteral("تاییـد")) || !spinUntil([&] {
                return kit.topContent() == form &&
                       !shownFieldText(form, QStringLiteral("دریافت‌کننده")).isEmpty();
            }))
            return 0;
        if (!fillField(form, QStringLiteral("عنوان"), title) || !clickField(form, QStringLiteral("متن")))
            return 0;
        typeText(QStringLiteral("سطر اول"));
        pressKey(Qt::Key_Return);
        typeText(QStringLiteral("سطر دوم"));
        if (important && !clickNamed(form, QStringLiteral("مهم")))
            return 0;
        const int before = int(list->rows().size());
        if (!clickShown(form, QStringLiteral("ثبت")) ||
            !spinUntil([&] { return list->rows().size() == before + 1; }, 15000))
            return 0;
        const auto placed = list->rows().at(0);
        if (placed->title != title || placed->isImportant() != important ||
            placed->content != QStringLiteral("سطر اول\nسطر دوم"))
            return 0;
        return placed->id;
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        manager_ = std::make_unique<NotificationDevice>(server_);
        member_ = std::make_unique<NotificationDevice>(server_);
        const std::optional<User> manager = manager_->signIn(demo::kManagerMobile);
        const std::optional<User> member = member_->signIn(demo::kMemberMobile);
        QVERIFY(manager && member);
        managerUser_ = manager->id;
        memberUser_ = member->id;
        QVERIFY(manager_->seededFund() && member_->seededFund());
    }
    void cleanupTestCase() {
        manager_.reset();
        member_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.clean());
        const QStringList calls = {"GET /v1/fund/\\d+/notification",
                                   "GET /v1/fund/\\d+/notification/statistics",
                                   "GET /v1/fund/\\d+/notification/\\d+",
                                   "GET /v1/fund/\\d+/notification/\\d+/content",
                                   "POST /v1/fund/\\d+/notification",
                                   "PUT /v1/fund/\\d+/notification/\\d+",
                                   "DELETE /v1/fund/\\d+/notification/\\d+",
                                   "GET /v1/fund/\\d+/notification/\\d+/recipient",
                                   "GET /v1/fund/\\d+/notification/\\d+/recipient/\\d+",
                                   "POST /v1/fund/\\d+/notification/\\d+/recipient",
                                   "DELETE /v1/fund/\\d+/notification/\\d+/recipient/\\d+",
                                   "DELETE /v1/fund/\\d+/recipient/notification/\\d+",
                                   "GET /v1/recipient/notification",
                                   "GET /v1/recipient/notification/\\d+",
                                   "DELETE /v1/recipient/notification/\\d+",
                                   "GET /v1/fund/\\d+/member/summary"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void notificationsEndToEnd() {
        const qint64 inboxBefore = member_->inboxCount();
        std::shared_ptr<MyFund> memberFund = member_->seededFund();
        const qint64 fundUnreadBefore =
            runTask(GetNotificationStatisticsUseCase(member_->notifications)(FundId(memberFund->id)))
                .unreadCount;
        const int memberNumber = memberFund->member.membershipNumber;

        // A third member with a user, to receive the first notification beside the member.
        std::optional<MemberBrief> third;
        {
            KitWindow kit;
            manager_->registerServices();
            MemberPickerOptions options;
            options.fundId = manager_->seededFund()->id;
            options.members = MemberPickerUseCases::over(manager_->members);
            options.filter.hasUser = true;
            options.filter.withdrawn = false;
            auto* picker = new MemberPicker(options);
            kit.navigator->pushRoute(picker);
            QVERIFY(spinUntil([&] { return picker->state().done(); }, 15000));
            for (const MemberBrief& m : picker->state().received())
                if (m.userID && *m.userID != managerUser_ && *m.userID != memberUser_) {
                    third = m;
                    break;
                }
        }
        QVERIFY(third);

        const qint64 important = sendThroughTheList(QStringLiteral("جلسه مهم"), true,
                                                    {memberNumber, int(third->membershipNumber)});
        QVERIFY(important > 0);
        const qint64 forAll = sendThroughTheList(QStringLiteral("برای همه"), false, {});
        QVERIFY(forAll > important);
        QCOMPARE(member_->inboxCount(), inboxBefore + 2);

        // The member's inbox: the important one read from its row lowers the count and is marked read; its
        // "حذف" removes it.
        {
            KitWindow kit;
            InboxScreen* inbox = openInbox(kit, *member_);
            QVERIFY(inbox);
            QCOMPARE(inbox->items().at(0)->notificationID, forAll); // newest first
            InboxRow item;
            for (const InboxRow& i : inbox->items())
                if (i->notificationID == important)
                    item = i;
            QVERIFY(item && !item->readAt);
            QVERIFY(item->notification->isImportant());
            QVERIFY(clickRow(inbox, QStringLiteral("جلسه مهم")));
            auto* view = onTop<InboxItemView>(kit);
            QVERIFY(view);
            QVERIFY(clickShown(view, QStringLiteral("حذف"))); // enabled once read
            QVERIFY(item->readAt);
            QCOMPARE(member_->recipients->readUnreadSystemNotificationCount(), inboxBefore + 1);
            QVERIFY(confirmRemoval(kit));
            QVERIFY(spinUntil([&] { return !inboxIds(inbox).contains(important); }, 15000));
            QCOMPARE(member_->inboxCount(), inboxBefore + 1);
        }

        // The member's section of the fund: the one for all is unread, read from its row it is no longer, and
        // the counter that the drawer shows follows.
        {
            KitWindow kit;
            member_->registerServices();
            memberFund = member_->seededFund();
            FundNotificationListScreen* list = member_->openList(kit, memberFund, memberUser_);
            QVERIFY(listSettled(list));
            QVERIFY(spinUntil([&] { return memberFund->unreadNotificationCount == fundUnreadBefore + 1; }));
            QVERIFY(list->indexOfRow(important) < 0); // deleted for the member
            const int at = list->indexOfRow(forAll);
            QVERIFY(at >= 0);
            QVERIFY(list->model()->rowContent(at).unread);
            QVERIFY(clickRowAt(list->list()->listView(), at));
            auto* view = onTop<FundNotificationContentView>(kit);
            QVERIFY(view);
            QVERIFY(spinUntil([&] { return !list->model()->rowContent(list->indexOfRow(forAll)).unread; }));
            QCOMPARE(memberFund->unreadNotificationCount, fundUnreadBefore);
            QCOMPARE(drawerBadgeCount(0, memberFund->unreadNotificationCount),
                     std::optional<qint64>(memberFund->unreadNotificationCount));
            QVERIFY(clickShown(view, QStringLiteral("بستن")));
            QVERIFY(spinUntil([&] { return kit.topContent() == list; }));
        }

        // The manager edits the one for all, opens the member's delivery of it and takes it away from them,
        // then gives the important one back.
        {
            KitWindow kit;
            manager_->registerServices();
            std::shared_ptr<MyFund> fund = manager_->seededFund();
            FundNotificationListScreen* list = manager_->openList(kit, fund, managerUser_);
            QVERIFY(listSettled(list));
            PagedRowsView* rows = list->list()->listView();
            QVERIFY(chooseRowAction(rows, list->indexOfRow(forAll), QStringLiteral("ویرایش")));
            auto* form = onTop<NotificationFormScreen>(kit);
            QVERIFY(form);
            QVERIFY(spinUntil([&] { return form->isLoaded(); }, 15000));
            QVERIFY(fillField(form, QStringLiteral("عنوان"), QStringLiteral("برای همه اعضا")));
            QVERIFY(clickShown(form, QStringLiteral("ویرایش")));
            QVERIFY(spinUntil([&] { return kit.topContent() == list; }, 15000));
            QCOMPARE(list->rows().at(list->indexOfRow(forAll))->title, QStringLiteral("برای همه اعضا"));
            QCOMPARE(runTask(manager_->notifications->fetchNotification(FundId(fund->id), forAll)).title,
                     QStringLiteral("برای همه اعضا"));

            QVERIFY(chooseRowAction(rows, list->indexOfRow(forAll),
                                    QStringLiteral("لیست دریافت‌کنندگان")));
            auto* dialog = onTop<RecipientsDialog>(kit);
            QVERIFY(dialog);
            QVERIFY(spinUntil([&] { return dialog->isLoaded(); }, 15000));
            clickWidget(dialog->searchField());
            typeText(QStringLiteral("09120000001"));
            QVERIFY(spinUntil([&] {
                return dialog->shown().size() == 1 && dialog->shown().first().recipientID == memberUser_;
            }));
            QVERIFY(clickShown(dialog, QStringLiteral("جزییات")));
            auto* delivery = onTop<RecipientDetailsView>(kit);
            QVERIFY(delivery);
            QVERIFY(spinUntil(
                [&] { return !delivery->findChildren<QLabel*>(QStringLiteral("detailLine0")).isEmpty(); },
                15000));
            QVERIFY(clickShown(delivery, QStringLiteral("بستن")));
            QVERIFY(spinUntil([&] { return kit.topContent() == dialog; }));
            QVERIFY(clickShown(dialog, QStringLiteral("  حذف  ")));
            QVERIFY(confirmRemoval(kit));
            // The entry now reads "حذف‌شده", no longer a button one can press.
            QVERIFY(spinUntil(
                [&] {
                    for (QPushButton* b : dialog->findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("حذف‌شده") && b->isVisible())
                            return !b->isEnabled();
                    return false;
                },
                15000));
            QVERIFY(clickShown(dialog, QStringLiteral("بستن")));
            QVERIFY(spinUntil([&] { return kit.topContent() == list; }));

            QVERIFY(chooseRowAction(rows, list->indexOfRow(important),
                                    QStringLiteral("لیست دریافت‌کنندگان")));
            auto* again = onTop<RecipientsDialog>(kit);
            QVERIFY(again);
            QVERIFY(spinUntil([&] { return again->isLoaded(); }, 15000));
            QVERIFY(clickShown(again, QStringLiteral("افزودن")));
            auto* picker = onTop<MemberPickerDialog>(kit);
            QVERIFY(picker);
            QVERIFY(spinUntil([&] { return picker->picker()->state().done(); }, 15000));
            for (const MemberBrief& m : picker->picker()->state().shown())
                QVERIFY(!m.userID || *m.userID != third->userID); // a live recipient is not offered
            // Deleted for themselves: offered again.
            QVERIFY(clickRow(picker, QStringLiteral("شماره عضویت: %1").arg(memberNumber)));
            QVERIFY(clickShown(picker, QStringLiteral("تاییـد")));
            // The picker closes before the add is answered: wait for the answered delivery, not for the top.
            QVERIFY(spinUntil(
                [&] {
                    if (!again->isLoaded() || kit.topContent() != again)
                        return false;
                    for (const RecipientRow& r : again->shown())
                        if (r.recipientID == memberUser_ && !r.deletedBy && !r.readAt)
                            return true;
                    return false;
                },
                15000));
        }

        // The member's inbox: the important one is back unread, the one for all is gone.
        {
            KitWindow kit;
            InboxScreen* inbox = openInbox(kit, *member_);
            QVERIFY(inbox);
            QVERIFY(inboxIds(inbox).contains(important));
            QVERIFY(!inboxIds(inbox).contains(forAll));
            QCOMPARE(member_->inboxCount(), inboxBefore + 1);
        }

        // The member reads the important one in the fund's section and deletes it there for themself.
        {
            KitWindow kit;
            member_->registerServices();
            memberFund = member_->seededFund();
            FundNotificationListScreen* list = member_->openList(kit, memberFund, memberUser_);
            QVERIFY(listSettled(list));
            QVERIFY(list->indexOfRow(forAll) < 0);
            QVERIFY(clickRowAt(list->list()->listView(), list->indexOfRow(important)));
            auto* view = onTop<FundNotificationContentView>(kit);
            QVERIFY(view);
            QVERIFY(clickShown(view, QStringLiteral("حذف"))); // enabled once read
            QVERIFY(confirmRemoval(kit));
            QVERIFY(spinUntil([&] { return list->indexOfRow(important) < 0; }, 15000));
            QCOMPARE(member_->inboxCount(), inboxBefore);
        }

        // The manager deletes the one for all for everyone.
        {
            KitWindow kit;
            manager_->registerServices();
            std::shared_ptr<MyFund> fund = manager_->seededFund();
            FundNotificationListScreen* list = manager_->openList(kit, fund, managerUser_);
            QVERIFY(listSettled(list));
            QVERIFY(
                chooseRowAction(list->list()->listView(), list->indexOfRow(forAll), QStringLiteral("حذف")));
            QVERIFY(confirmRemoval(kit));
            QVERIFY(spinUntil([&] { return list->indexOfRow(forAll) < 0; }, 15000));
            QCOMPARE(failureStatus(manager_->notifications->fetchNotification(FundId(fund->id), forAll)),
                     404);
        }
    }
};

PELVORA_TEST(TestNotificationScreensIntegration)
#include "tst_notification_screens_integration.moc"

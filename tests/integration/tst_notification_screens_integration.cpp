// The notification screens against the development server (a child process), with the manager and a member
// of the demo fund on two devices: the manager sends an important notification to two members through the
// list's form and another to all through the picker's "همه"; the member's inbox count rises by 2, reading one
// lowers it by 1 and marks it read, deleting it removes it; the member's section of the fund shows the
// unread rows and the fund's counter agrees; the manager removes one recipient and adds another in the
// recipients dialog, and the member's inbox follows after a reload.
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "api/requests/recipient_api.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "features/notifications/form/notification_form_screen.h"
#include "features/notifications/inbox/inbox_screen.h"
#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/notifications/recipients/recipients_dialog.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/lists/chrome/fab_group.h"

#include <QLineEdit>
#include <QPlainTextEdit>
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
            FetchNotificationPageUseCase(notifications), GetNotificationStatisticsUseCase(notifications),
            DeleteNotificationUseCase(notifications),    DeleteReceivedNotificationUseCase(recipients),
            GetNotificationSortUseCase(notifications),   SetNotificationSortUseCase(notifications, settings)};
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

void confirmOnTop(KitWindow& kit) {
    auto* dialog = onTop<ListActionDialog>(kit);
    QVERIFY(dialog);
    dialog->confirmButton()->click();
}

} // namespace

class TestNotificationScreensIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<NotificationDevice> manager_;
    std::unique_ptr<NotificationDevice> member_;
    qint64 managerUser_ = 0;
    qint64 memberUser_ = 0;

    // The manager writes a notification through the list's add button and the form; the picker chooses the
    // given users, or every listed member.
    qint64 sendThroughTheList(const QString& title, bool important, const QList<qint64>& users) {
        KitWindow kit;
        manager_->registerServices();
        std::shared_ptr<MyFund> fund = manager_->seededFund();
        FundNotificationListScreen* list = manager_->openList(kit, fund, managerUser_);
        if (!listSettled(list))
            return 0;
        list->list()->findChild<AddButton*>()->click();
        auto* form = onTop<NotificationFormScreen>(kit);
        if (!form)
            return 0;
        runGuarded(form, form->recipientField()->openPicker(), QStringLiteral("picker"));
        auto* picker = onTop<MemberPicker>(kit);
        if (!picker || !spinUntil([&] { return picker->state().done(); }, 15000))
            return 0;
        for (const MemberBrief& m : picker->state().received())
            if (m.userID && *m.userID == managerUser_)
                return 0; // the sender is never offered
        if (users.isEmpty()) {
            picker->toggleAllMembers();
        } else {
            for (int i = 0; i < picker->state().shown().size(); ++i) {
                const MemberBrief& m = picker->state().shown().at(i);
                if (m.userID && users.contains(*m.userID))
                    picker->tapRow(i);
            }
        }
        picker->confirm();
        // The picker's route leaves first; the field takes the choice when the opener resumes after it.
        if (!spinUntil([&] { return kit.topContent() == form && !form->chosen().isEmpty(); }))
            return 0;
        form->titleEdit()->setText(title);
        form->textEdit()->setPlainText(QStringLiteral("سطر اول\nسطر دوم"));
        form->setImportant(important);
        const int before = int(list->rows().size());
        form->saveButton()->click();
        if (!spinUntil([&] { return list->rows().size() == before + 1; }, 15000))
            return 0;
        const auto placed = list->rows().at(0);
        return placed->title == title ? placed->id : 0;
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
        QVERIFY(server_.stop().clean());
    }

    void notificationsEndToEnd() {
        const qint64 inboxBefore = member_->inboxCount();
        std::shared_ptr<MyFund> memberFund = member_->seededFund();
        const qint64 fundUnreadBefore =
            runTask(GetNotificationStatisticsUseCase(member_->notifications)(FundId(memberFund->id)))
                .unreadCount;

        // A third user of the fund, to receive the first notification beside the member.
        qint64 thirdUser = 0;
        {
            KitWindow kit;
            manager_->registerServices();
            MemberPickerOptions options;
            options.fundId = manager_->seededFund()->id;
            options.filter.hasUser = true;
            options.filter.withdrawn = false;
            auto* picker = new MemberPicker(options);
            kit.navigator->pushRoute(picker);
            QVERIFY(spinUntil([&] { return picker->state().done(); }, 15000));
            for (const MemberBrief& m : picker->state().received())
                if (m.userID && *m.userID != managerUser_ && *m.userID != memberUser_) {
                    thirdUser = *m.userID;
                    break;
                }
        }
        QVERIFY(thirdUser > 0);

        const qint64 important =
            sendThroughTheList(QStringLiteral("جلسه مهم"), true, {memberUser_, thirdUser});
        QVERIFY(important > 0);
        const qint64 forAll = sendThroughTheList(QStringLiteral("برای همه"), false, {});
        QVERIFY(forAll > important);
        QCOMPARE(member_->inboxCount(), inboxBefore + 2);

        // The member's inbox: reading the important one lowers the count and marks it read; deleting removes
        // it.
        {
            KitWindow kit;
            member_->registerServices();
            QList<bool> loadedCalls;
            auto* inbox = new InboxScreen({FetchInboxPageUseCase(member_->recipients),
                                           DeleteReceivedNotificationUseCase(member_->recipients),
                                           member_->recipients, nullptr},
                                          [&loadedCalls](bool loaded) { loadedCalls << loaded; });
            kit.navigator->pushRoute(inbox);
            QVERIFY(spinUntil([&] { return inbox->model() && !inbox->model()->loading(); }, 15000));
            QCOMPARE(loadedCalls, QList<bool>{true});
            QCOMPARE(inbox->items().at(0)->notificationID, forAll); // newest first
            InboxRow item;
            for (const InboxRow& i : inbox->items())
                if (i->notificationID == important)
                    item = i;
            QVERIFY(item && !item->readAt);
            QVERIFY(item->notification->isImportant());
            runGuarded(inbox, inbox->openInboxItem(item), QStringLiteral("open"));
            auto* view = onTop<InboxItemView>(kit);
            QVERIFY(view);
            QVERIFY(spinUntil([&] { return view->deleteButton()->isEnabled(); }, 15000));
            QVERIFY(item->readAt);
            QCOMPARE(member_->recipients->readUnreadSystemNotificationCount(), inboxBefore + 1);
            view->deleteButton()->click();
            confirmOnTop(kit);
            QVERIFY(spinUntil([&] { return inbox->items().indexOf(item) < 0; }, 15000));
            QCOMPARE(member_->inboxCount(), inboxBefore + 1);
        }

        // The member's section of the fund: the unread rows and the counter that the drawer shows agree.
        {
            KitWindow kit;
            member_->registerServices();
            memberFund = member_->seededFund();
            FundNotificationListScreen* list = member_->openList(kit, memberFund, memberUser_);
            QVERIFY(listSettled(list));
            QVERIFY(spinUntil([&] { return memberFund->unreadNotificationCount == fundUnreadBefore + 1; }));
            const int at = list->indexOfRow(forAll);
            QVERIFY(at >= 0);
            QVERIFY(list->model()->rowContent(at).unread);
            QVERIFY(list->indexOfRow(important) < 0); // deleted for the member
            QCOMPARE(drawerBadgeCount(0, memberFund->unreadNotificationCount),
                     std::optional<qint64>(memberFund->unreadNotificationCount));
        }

        // The manager takes the notification for all away from the member and gives the important one back.
        {
            KitWindow kit;
            manager_->registerServices();
            std::shared_ptr<MyFund> fund = manager_->seededFund();
            FundNotificationListScreen* list = manager_->openList(kit, fund, managerUser_);
            QVERIFY(listSettled(list));
            const auto forAllRow = list->rows().at(list->indexOfRow(forAll));
            auto* dialog = new RecipientsDialog(
                manager_->recipients, managerUser_,
                TokenFundClaim{fund->id, QString(), fund->member.id, fund->member.permissions}, fund,
                forAllRow);
            kit.navigator->pushRoute(dialog);
            QVERIFY(spinUntil([&] { return dialog->isLoaded(); }, 15000));
            dialog->filterRecipients(QStringLiteral("0912000000"));
            std::optional<RecipientRow> entry;
            for (const RecipientRow& r : dialog->shown())
                if (r.recipientID == memberUser_)
                    entry = r;
            QVERIFY(entry);
            runGuarded(dialog, dialog->removeRecipient(*entry), QStringLiteral("remove"));
            confirmOnTop(kit);
            QVERIFY(spinUntil(
                [&] {
                    return dialog->shown().value(0).deletedBy.has_value() ||
                           dialog->removeButtonAt(0)->text() == QStringLiteral("حذف‌شده");
                },
                15000));
            kit.navigator->pop();
            KitWindow::settle();

            const auto importantRow = list->rows().at(list->indexOfRow(important));
            auto* again = new RecipientsDialog(
                manager_->recipients, managerUser_,
                TokenFundClaim{fund->id, QString(), fund->member.id, fund->member.permissions}, fund,
                importantRow);
            kit.navigator->pushRoute(again);
            QVERIFY(spinUntil([&] { return again->isLoaded(); }, 15000));
            runGuarded(again, again->addRecipients(), QStringLiteral("add"));
            auto* picker = onTop<MemberPicker>(kit);
            QVERIFY(picker);
            QVERIFY(spinUntil([&] { return picker->state().done(); }, 15000));
            int memberRow = -1;
            for (int i = 0; i < picker->state().shown().size(); ++i) {
                const MemberBrief& m = picker->state().shown().at(i);
                QVERIFY(!m.userID || *m.userID != thirdUser); // a live recipient is not offered
                if (m.userID && *m.userID == memberUser_)
                    memberRow = i; // deleted for themselves: offered again
            }
            QVERIFY(memberRow >= 0);
            picker->tapRow(memberRow);
            picker->confirmButton()->click();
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

        // The member's inbox after a reload: the important one is back unread, the one for all is gone.
        {
            KitWindow kit;
            member_->registerServices();
            auto* inbox = new InboxScreen({FetchInboxPageUseCase(member_->recipients),
                                           DeleteReceivedNotificationUseCase(member_->recipients),
                                           member_->recipients, nullptr},
                                          {});
            kit.navigator->pushRoute(inbox);
            QVERIFY(spinUntil([&] { return inbox->model() && !inbox->model()->loading(); }, 15000));
            inbox->reloadList();
            QVERIFY(spinUntil([&] { return inbox->model() && !inbox->model()->loading(); }, 15000));
            QList<qint64> ids;
            for (const InboxRow& i : inbox->items())
                ids << i->notificationID;
            QVERIFY(ids.contains(important));
            QVERIFY(!ids.contains(forAll));
            QCOMPARE(member_->inboxCount(), inboxBefore + 1);
        }
    }
};

QTEST_MAIN(TestNotificationScreensIntegration)
#include "tst_notification_screens_integration.moc"

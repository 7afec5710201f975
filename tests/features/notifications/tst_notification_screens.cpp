// The fund notifications list, form, content view and recipients dialog over the shared fakes: the counter
// set from the statistics, a saved row placed with the counter following, the delete for all and for me, the
// form's calls, the counter kept once per read, the recipients' add and remove of oneself, and each awaited
// action with its screen gone while it waits.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "features/notifications/form/fund_notification_content_view.h"
#include "features/notifications/form/notification_form_screen.h"
#include "features/notifications/list/fund_notification_list_screen.h"
#include "features/notifications/notification_counter.h"
#include "features/notifications/recipients/recipients_dialog.h"
#include "support/fakes/fake_notification_repository.h"
#include "support/fakes/fake_recipient_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/fab_group.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr qint64 kUserId = 7;

// The optional read flag gives three states: left out, the row has no recipient, so the
// notification was not delivered to the signed-in user; false gives a delivery with no read time;
// true gives one read on 1403/5/1 at 09:00. The counter assertions depend on which of these a test
// picks.
std::shared_ptr<NotificationListItem> notificationRow(qint64 id, std::optional<bool> read = std::nullopt) {
    auto r = std::make_shared<NotificationListItem>();
    r->id = id;
    r->title = QStringLiteral("اطلاعیه %1").arg(id);
    r->content = QStringLiteral("متن");
    r->priority = QStringLiteral("متوسط");
    // The day is id % 28 + 1, which keeps it within 1 to 28 for a non-negative id: row 9 falls on
    // 1403/5/10 and row 20 on 1403/5/21. Dates follow ids only below 28, since 1008 wraps round to
    // day 1.
    r->createdAt = JalaliDate(1403, 5, int(id % 28) + 1, ClockTime{10, 0, 0});
    if (read)
        r->recipient = *read ? NotificationReadState{JalaliDate(1403, 5, 1, ClockTime{9, 0, 0})}
                             : NotificationReadState{};
    return r;
}

// Only the notifications permission is set from the level; the others keep their FundPermissions
// defaults, so what a screen offers in a test can be traced to this one level.
TokenFundClaim notificationClaim(AccessLevel level) {
    FundPermissions p;
    p.notifications = level;
    return TokenFundClaim{kFundId, QString(), 1, makeFundPermissions(false, p)};
}

} // namespace

// Each test opens a real screen on the kit's navigator over fakes it still holds, so it can change
// rows, inject an error or hold a reply while the screen lives. Actions are asynchronous: a test
// starts one, settles the event loop, answers a confirmation dialog if there is one, then spins
// until the fake or the screen shows the result. The assertions then read the fake's recorded
// calls and the fund and row objects shared with the screen.
class NotificationScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeNotificationRepository> notifications_;
    std::shared_ptr<FakeRecipientRepository> recipients_;
    std::shared_ptr<SettingsStore> settings_;
    // The same object goes to the screens, which change its unreadNotificationCount in place.
    // Tests that open no list set the count by hand, because the statistics that would fill it are
    // not fetched.
    std::shared_ptr<MyFund> fund_;

    // Returns once the route is pushed and the loop has settled, which does not promise that the
    // first page has arrived; callers spin on loaded() or on the row count. The pointer is good
    // only while the route stays on the navigator.
    FundNotificationListScreen* openList(AccessLevel level) {
        FundNotificationListUseCases useCases{FetchNotificationPageUseCase(notifications_),
                                              GetNotificationStatisticsUseCase(notifications_),
                                              DeleteNotificationUseCase(notifications_),
                                              DeleteReceivedNotificationUseCase(recipients_),
                                              GetNotificationSortUseCase(notifications_),
                                              SetNotificationSortUseCase(notifications_, settings_),
                                              GetNotificationContentUseCase(notifications_),
                                              NotificationRecipientsUseCases::over(recipients_)};
        SectionPageRequest request;
        request.section = DrawerMenuItem::notifications;
        request.claim = notificationClaim(level);
        request.fund = fund_;
        request.userId = kUserId;
        auto* screen = new FundNotificationListScreen(useCases, request);
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The model can still be null just after the push, so it is tested before loading() is asked
    // of it.
    static bool loaded(FundNotificationListScreen* screen) {
        return screen->model() && !screen->model()->loading();
    }
    // A null row opens the form for a new notification, any other row opens that one. The row is
    // shared and not copied, so a read time written by the form is visible in the caller's own
    // pointer.
    NotificationFormScreen* openForm(std::shared_ptr<NotificationListItem> r, bool readOnly = false) {
        auto* form = new NotificationFormScreen(NotificationFormDeps::over(notifications_, {}),
                                                {FundId(kFundId), kUserId, fund_, std::move(r), readOnly});
        kit_->navigator->pushRoute(form);
        KitWindow::settle();
        return form;
    }
    // Callers settle the loop first so that the dialog is already on top. The pointer is checked
    // before the click, which turns a missing dialog into a recorded failure in place of a null
    // dereference.
    void confirmTopDialog() {
        auto* dialog = topDialog<ListActionDialog>(*kit_);
        QVERIFY(dialog);
        dialog->confirmButton()->click();
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so call records,
    // holds, errors and the unread count never carry over from one case to the next.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        notifications_ = std::make_shared<FakeNotificationRepository>();
        recipients_ = std::make_shared<FakeRecipientRepository>();
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        fund_ = std::make_shared<MyFund>();
        // One row for each delivery state, newest first: index 0 is 9 (unread), 1 is 7 (read), 2
        // is 5 (not delivered to the user). The statistics' unread count of 1 matches row 9, so
        // change the two together; several tests count on from that 1.
        notifications_->rows = {notificationRow(9, false), notificationRow(7, true), notificationRow(5)};
        notifications_->statistics.unreadCount = 1;
        // The factories capture local copies of the pointers, not this, so what they return does
        // not change when cleanup() resets the members. They hand out the same fakes that the
        // tests inspect.
        auto notifications = notifications_;
        auto recipients = recipients_;
        DiContainer::instance().registerSingleton<NotificationRepository>(
            [notifications](DiContainer&) { return notifications; });
        DiContainer::instance().registerSingleton<RecipientRepository>(
            [recipients](DiContainer&) { return recipients; });
    }
    void cleanup() {
        // The window goes first, so the screens are torn down before a held page is released and
        // while the fakes are still held here.
        kit_.reset();
        // A later page a test left waiting comes now, so that its load finishes instead of staying
        // suspended.
        if (notifications_->laterPages.hold) {
            notifications_->laterPages.hold->resolve(true);
            KitWindow::settle();
        }
        notifications_.reset();
        recipients_.reset();
    }

    // The statistics set the fund's unread counter; the first page asks for the newest first.
    void statisticsSetTheCounter() {
        FundNotificationListScreen* screen = openList(AccessLevel::read);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Nothing here sets the fund's count by hand, so the 1 can only have come from the fake
        // statistics.
        QCOMPARE(fund_->unreadNotificationCount, qint64(1));
        QCOMPARE(notifications_->fetchPage.calls.at(0).cursor.desc, true);
    }

    // A created row lands by its id; beyond the loaded pages it is not shown, the counter rises all the same.
    void newRowPlaced() {
        FundNotificationListScreen* screen = openList(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // Id 8 goes between 9 and 7, giving 9, 8, 7, 5. The row is an unread delivery, so the
        // counter goes from 1 to 2.
        screen->placeNewNotification(notificationRow(8, false));
        QCOMPARE(screen->rows().at(1)->id, qint64(8));
        QCOMPARE(fund_->unreadNotificationCount, qint64(2));
        // Row 1008 is dated the 1st, before row 9 on the 10th, yet it must land on top: the place
        // follows the id and not the creation date. It has no delivery for the user, so the
        // counter stays at 2.
        screen->placeNewNotification(notificationRow(8 + 1000));
        QCOMPARE(screen->rows().at(0)->id, qint64(1008));
        QCOMPARE(fund_->unreadNotificationCount, qint64(2));
        // Outside the search range: not inserted, still counted.
        CreatedAtRange range;
        // The rows are dated in month 5 of 1403, so a range ending on 1403/1/1 matches none of
        // them and the list empties.
        range.to = JalaliDate(1403, 1, 1);
        screen->applySearch(NotificationFilter{range});
        QVERIFY(spinUntil([&] { return loaded(screen) && screen->rows().isEmpty(); }));
        QVERIFY(!screen->isFilterEmpty());
        screen->placeNewNotification(notificationRow(20, false));
        QVERIFY(screen->rows().isEmpty());
        // 3 is the earlier 2 plus the unread row 20. Had the search set the counter from the
        // statistics again, it would have fallen back to 1 and ended at 2.
        QCOMPARE(fund_->unreadNotificationCount, qint64(3));
    }

    // With the oldest first and a page size of 2, rows 5 and 7 are loaded and 9 is still to come.
    // Row 10 belongs after 9, so showing it right after 7 would break the order; it must stay out
    // while the counter still goes from 1 to 2.
    void oldestMoreToCome() {
        notifications_->storedSort = NotificationSortItem::oldest;
        notifications_->rows = {notificationRow(5), notificationRow(7), notificationRow(9)};
        notifications_->pageSize = 2;
        // The hold has to be in place before the list opens, or the second page could arrive and
        // allPagesLoaded() would turn true. It is left unresolved here and cleanup() releases it.
        notifications_->laterPages.hold = std::make_shared<Pending<bool>>();
        FundNotificationListScreen* screen = openList(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return screen->model() && screen->rows().size() == 2; }));
        QCOMPARE(notifications_->fetchPage.calls.at(0).cursor.desc, false);
        QVERIFY(!screen->allPagesLoaded());
        screen->placeNewNotification(notificationRow(10, false));
        QVERIFY(screen->indexOfRow(10) < 0);
        QCOMPARE(fund_->unreadNotificationCount, qint64(2));
    }

    // Deleting for all lowers the counter only for an unread delivery.
    void deleteForAll() {
        FundNotificationListScreen* screen = openList(AccessLevel::readWrite);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // runGuarded only starts the deletion, which then waits for the confirmation; the settle
        // brings the dialog up for confirmTopDialog(). Once 7 is gone the list is 9 and 5, so the
        // next call takes index 0.
        runGuarded(screen, screen->deleteForAllAt(1), QStringLiteral("delete")); // 7, read
        KitWindow::settle();
        confirmTopDialog();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 2; }));
        QCOMPARE(fund_->unreadNotificationCount, qint64(1));
        runGuarded(screen, screen->deleteForAllAt(0), QStringLiteral("delete")); // 9, unread
        KitWindow::settle();
        confirmTopDialog();
        QVERIFY(spinUntil([&] { return screen->rows().size() == 1; }));
        QCOMPARE(fund_->unreadNotificationCount, qint64(0));
        QCOMPARE(notifications_->remove.calls, (QList<qint64>{7, 9}));
    }

    // A plain recipient reads a row, its delete button follows the read time, then deletes it for themselves.
    void readThenDeleteForMe() {
        notifications_->rows = {notificationRow(9, false)};
        // The list row is unread while the content reply carries a read time of 1403/5/2. That
        // difference is what lets the test see the read being passed on to the row and the
        // counter.
        notifications_->contents[9] = NotificationContent{
            QStringLiteral("متن کامل"), NotificationReadState{JalaliDate(1403, 5, 2)}, false};
        // Holding the reply gives the test a moment in which the view is open but not loaded, the
        // only time the delete button can be seen disabled.
        notifications_->fetchContent.hold = std::make_shared<Pending<bool>>();
        FundNotificationListScreen* screen = openList(AccessLevel::none);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->openNotificationAt(0), QStringLiteral("open"));
        KitWindow::settle();
        auto* view = topDialog<FundNotificationContentView>(*kit_);
        QVERIFY(view);
        QVERIFY(view->deleteButton());
        QVERIFY(!view->deleteButton()->isEnabled()); // still loading
        notifications_->fetchContent.hold->resolve(true);
        QVERIFY(spinUntil([&] { return view->deleteButton()->isEnabled(); }));
        // Reading took the counter from 1 to 0. The deletion below finds the row already read and
        // must not lower it again, which is why 0 is asserted a second time at the end.
        QCOMPARE(fund_->unreadNotificationCount, qint64(0));
        QVERIFY(!screen->model()->rowContent(0).unread);
        view->deleteButton()->click();
        KitWindow::settle();
        confirmTopDialog();
        QVERIFY(spinUntil([&] { return screen->rows().isEmpty(); }));
        QCOMPARE(recipients_->removeFromFund.calls.size(), 1);
        // Deleting for oneself goes through the recipients' repository with the fund and
        // notification ids; the deletion for everyone uses the notification repository's remove.
        QCOMPARE(recipients_->removeFromFund.calls.at(0), (std::pair<qint64, qint64>{kFundId, 9}));
        QCOMPARE(fund_->unreadNotificationCount, qint64(0));
    }

    // A reader of the section sees no delete in the content view; a cached reply leaves the counter.
    void contentViewCounter() {
        auto unread = notificationRow(9, false);
        fund_->unreadNotificationCount = 2;
        notifications_->contents[9] =
            NotificationContent{QStringLiteral("متن"), NotificationReadState{}, false};
        notifications_->contentFromCache = true;
        // The same row is opened twice, and both openings must fetch. A cached reply does not
        // prove that the server saw the read, so the row stays unread and the counter stays at 2
        // after both rounds.
        for (int i = 0; i < 2; ++i) {
            auto* view = new FundNotificationContentView(GetNotificationContentUseCase(notifications_),
                                                         notificationClaim(AccessLevel::read), fund_, unread);
            kit_->navigator->pushRoute(view);
            KitWindow::settle();
            // With read access the button does not exist at all, unlike the plain recipient's
            // button, which exists and is disabled while loading.
            QVERIFY(!view->deleteButton());
            QVERIFY(spinUntil([&] { return notifications_->fetchContent.count() == i + 1; }));
            KitWindow::settle();
            kit_->navigator->pop();
            KitWindow::settle();
        }
        QCOMPARE(fund_->unreadNotificationCount, qint64(2));
        QVERIFY(unread->recipient && !unread->recipient->readAt);
    }

    // A new notification to chosen members: their users in order; the signed-in user is left out of the
    // picker, so the row comes without a delivery.
    void createToChosen() {
        NotificationFormScreen* form = openForm(nullptr);
        QVERIFY(form->recipientField());
        QVERIFY(!form->saveButton()->isHidden());
        MemberBrief a = makeMemberBrief(1, PersonName{QStringLiteral("رضا"), QStringLiteral("نوری")});
        // User ids 21 and 22 differ from the member ids 1 and 2 on purpose: the request must carry
        // user ids, and equal numbers would hide a mix-up.
        a.userID = 21;
        MemberBrief b = makeMemberBrief(2, PersonName{QStringLiteral("سارا"), QStringLiteral("کریمی")});
        b.userID = 22;
        form->recipientField()->applyPicked({a, b});
        // The blanks around the title are there to be trimmed; the created notification is
        // expected to hold the bare word.
        form->titleEdit()->setText(QStringLiteral(" جلسه "));
        form->textEdit()->setPlainText(QStringLiteral("متن جلسه"));
        form->setImportant(true);
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return notifications_->created.size() == 1; }));
        QCOMPARE(notifications_->created.at(0).recipientIds, (QList<qint64>{21, 22}));
        QCOMPARE(notifications_->created.at(0).notification.title, QStringLiteral("جلسه"));
        QCOMPARE(notifications_->created.at(0).notification.priority, QStringLiteral("بالا"));
    }

    // Validation keeps the page and sends nothing.
    void createNeedsFields() {
        NotificationFormScreen* form = openForm(nullptr);
        form->saveButton()->click();
        KitWindow::settle();
        QVERIFY(notifications_->created.isEmpty());
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget*.
        QCOMPARE(kit_->topContent(), static_cast<QWidget*>(form));
    }

    void editSends_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("important");
        QTest::addColumn<int>("puts");
        // The title differs from the stored one only by outer blanks and the importance is
        // unchanged, so after trimming there is nothing to send. The second row keeps the title
        // and changes only the importance, which is enough for one update.
        QTest::newRow("blanks only: nothing sent") << QStringLiteral(" اطلاعیه 9  ") << false << 0;
        QTest::newRow("importance only: sent") << QStringLiteral("اطلاعیه 9") << true << 1;
    }
    void editSends() {
        QFETCH(QString, title);
        QFETCH(bool, important);
        QFETCH(int, puts);
        auto edited = notificationRow(9, true);
        NotificationDetails details;
        // Assigns only the FundNotificationData part of the details from the row; fields that
        // NotificationDetails adds keep their defaults. The form therefore loads the same title
        // that the row shows.
        static_cast<FundNotificationData&>(details) = *edited;
        notifications_->details[9] = details;
        NotificationFormScreen* form = openForm(edited);
        QVERIFY(spinUntil([&] { return form->isLoaded(); }));
        QCOMPARE(form->titleEdit()->text(), QStringLiteral("اطلاعیه 9"));
        form->titleEdit()->setText(title);
        form->setImportant(important);
        // Saving closes the page and may destroy it, so the wait below goes through a QPointer; a
        // raw pointer could dangle. The page is expected to close in both cases, even when nothing
        // is sent.
        QPointer<NotificationFormScreen> page(form);
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return page.isNull() || kit_->topContent() != page.data(); }));
        QCOMPARE(int(notifications_->updated.size()), puts);
        // With no update expected the list is empty and at(0) would be out of range.
        if (puts)
            QCOMPARE(notifications_->updated.at(0).priority, QStringLiteral("بالا"));
    }

    // Opening the form on an unread row lowers the counter once, though the user leaves without saving; a
    // cached reply touches neither the counter nor the row.
    void formReadsOnce() {
        auto unread = notificationRow(9, false);
        NotificationDetails details;
        static_cast<FundNotificationData&>(details) = *unread;
        notifications_->details[9] = details;
        fund_->unreadNotificationCount = 2;
        // The first opening stamps the read time on the shared row and takes the counter from 2 to
        // 1. The second finds the row already read, so the counter stays at 1 although the details
        // are fetched again.
        for (int i = 0; i < 2; ++i) {
            NotificationFormScreen* form = openForm(unread, true);
            QVERIFY(form->saveButton() == nullptr || form->saveButton()->isHidden());
            QVERIFY(spinUntil([&] { return notifications_->fetch.count() == i + 1; }));
            KitWindow::settle();
            kit_->navigator->pop();
            KitWindow::settle();
        }
        QCOMPARE(fund_->unreadNotificationCount, qint64(1));
        QVERIFY(unread->recipient && unread->recipient->readAt);

        auto other = notificationRow(11, false);
        // The fetch fails but the error carries cached details, so the form still loads and shows
        // the title. It is set only after the two openings above, which need real replies.
        ApiException offline(0, QStringLiteral("اتصال برقرار نیست."));
        NotificationDetails cached;
        static_cast<FundNotificationData&>(cached) = *other;
        offline.cached = cached;
        notifications_->fetch.error = offline;
        NotificationFormScreen* form = openForm(other);
        QVERIFY(spinUntil([&] { return form->isLoaded(); }));
        QCOMPARE(form->titleEdit()->text(), QStringLiteral("اطلاعیه 11"));
        QCOMPARE(fund_->unreadNotificationCount, qint64(1));
        QVERIFY(other->recipient && !other->recipient->readAt);
    }

    // Adding oneself marks the row unread and counts it; removing one's unread delivery undoes both and shows
    // "حذف‌شده" in place.
    void recipientsAddAndRemoveSelf() {
        // The row starts without a delivery, meaning the user is not yet a recipient, and the
        // counter starts at 0. Both must change together when the user is added and change back on
        // removal.
        auto shown = notificationRow(9);
        RecipientRow other;
        other.recipientID = 30;
        other.firstName = QStringLiteral("سارا");
        other.lastName = QStringLiteral("کریمی");
        other.mobile = QStringLiteral("09121234567");
        recipients_->recipients[9] = {other};
        fund_->unreadNotificationCount = 0;
        auto* dialog = new RecipientsDialog(NotificationRecipientsUseCases::over(recipients_), {}, kUserId,
                                            notificationClaim(AccessLevel::readWrite), fund_, shown);
        kit_->navigator->pushRoute(dialog);
        QVERIFY(spinUntil([&] { return dialog->isLoaded(); }));
        QVERIFY(dialog->addButton()->isEnabled());
        QCOMPARE(dialog->shown().size(), 1);

        RecipientRow self = other;
        self.recipientID = kUserId;
        self.lastName = QStringLiteral("احمدی");
        // The user's own row is put first, so index 0 in the checks below is that row.
        recipients_->recipients[9] = {self, other};
        // What the picker's confirmation tells the dialog, then its reload.
        NotificationEventFacts facts;
        facts.userAmong = true;
        // Works on the same fund and row objects the dialog was given: with the user among those
        // added, the row gets an unread delivery and the counter goes from 0 to 1.
        applyNotificationEvent(NotificationEvent::recipientsAdded, fund_.get(), shown.get(), true, facts);
        runGuarded(dialog, dialog->loadRecipients(true), QStringLiteral("reload"));
        QVERIFY(spinUntil([&] { return dialog->isLoaded() && dialog->shown().size() == 2; }));
        QCOMPARE(fund_->unreadNotificationCount, qint64(1));
        QVERIFY(shown->recipient && !shown->recipient->readAt);

        runGuarded(dialog, dialog->removeRecipient(self), QStringLiteral("remove"));
        KitWindow::settle();
        confirmTopDialog();
        // The recorded call shows that the request was made, not that the dialog has handled the
        // reply; the settle that follows gives it time to update the row and the counter.
        QVERIFY(spinUntil([&] { return recipients_->removeRecipient.calls == QList<qint64>{kUserId}; }));
        KitWindow::settle();
        QCOMPARE(fund_->unreadNotificationCount, qint64(0));
        QVERIFY(!shown->recipient);
        // The removed recipient keeps its place and is only marked with deletedBy, so index 0 is
        // still the user's row.
        QVERIFY(dialog->shown().at(0).deletedBy);
        QCOMPARE(dialog->removeButtonAt(0)->text(), QStringLiteral("حذف‌شده"));
        QVERIFY(!dialog->removeButtonAt(0)->isEnabled());
        QCOMPARE(recipients_->fetchRecipients.count(), 2); // the removal reloads nothing
    }

    void recipientsByAccess() {
        recipients_->recipients[9] = {RecipientRow{30, std::nullopt, std::nullopt, "0912", "a", "b"}};
        auto* dialog = new RecipientsDialog(NotificationRecipientsUseCases::over(recipients_), {}, kUserId,
                                            notificationClaim(AccessLevel::read), fund_, notificationRow(9));
        kit_->navigator->pushRoute(dialog);
        QVERIFY(spinUntil([&] { return dialog->isLoaded(); }));
        QVERIFY(!dialog->addButton());
        QVERIFY(dialog->detailsButtonAt(0));
        QVERIFY(!dialog->removeButtonAt(0));
        // The only recipient has "0912", "a" and "b", none of which contains "0935". The result is
        // checked without spinning, so the filter has to act at once on the rows already loaded.
        dialog->searchField()->setText(QStringLiteral("0935"));
        QVERIFY(dialog->shown().isEmpty());
    }

    // A failed load shows the error with its retry and keeps "افزودن" off.
    void recipientsLoadFails() {
        recipients_->fetchRecipients.error = ApiException(500, QStringLiteral("خطا"));
        auto* dialog =
            new RecipientsDialog(NotificationRecipientsUseCases::over(recipients_), {}, kUserId,
                                 notificationClaim(AccessLevel::readWrite), fund_, notificationRow(9));
        kit_->navigator->pushRoute(dialog);
        // Waits for the call and not for isLoaded(), since this load ends in an error. Read and
        // write access makes the add button exist, so its disabled state comes from the failed
        // load and not from missing rights.
        QVERIFY(spinUntil([&] { return recipients_->fetchRecipients.count() == 1; }));
        KitWindow::settle();
        QVERIFY(!dialog->addButton()->isEnabled());
        QVERIFY(dialog->areaView()->findChild<ErrorRetryView*>());
    }

    // Each awaited action with its screen gone while it waits: nothing touches the screen afterwards, and
    // the shared records still follow what the server did.
    void lifetime_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete for all") << "deleteForAll";
        QTest::newRow("form details") << "details";
        QTest::newRow("form save") << "save";
        QTest::newRow("content") << "content";
        QTest::newRow("recipients load") << "recipients";
        QTest::newRow("recipient remove") << "remove";
    }
    // Each branch brings its action to the point where it awaits the shared hold, then the common
    // tail removes the screen and lets the reply through. The last branch is a plain else that
    // serves "remove", so a new data row needs its own branch before it.
    void lifetime() {
        QFETCH(QString, action);
        auto target = notificationRow(9, false);
        NotificationDetails details;
        static_cast<FundNotificationData&>(details) = *target;
        notifications_->details[9] = details;
        notifications_->contents[9] =
            NotificationContent{QStringLiteral("متن"), NotificationReadState{JalaliDate(1403, 5, 2)}, false};
        recipients_->recipients[9] = {RecipientRow{30, std::nullopt, std::nullopt, "0912", "a", "b"}};
        auto hold = std::make_shared<Pending<bool>>();
        // Turns null when the widget is destroyed, which lets the tail wait for the real
        // destruction.
        QPointer<QWidget> screen;
        if (action == QLatin1String("deleteForAll")) {
            notifications_->remove.hold = hold;
            auto* list = openList(AccessLevel::readWrite);
            QVERIFY(spinUntil([&] { return loaded(list); }));
            runGuarded(list, list->deleteForAllAt(0), QStringLiteral("delete"));
            KitWindow::settle();
            confirmTopDialog();
            screen = list;
        } else if (action == QLatin1String("details")) {
            notifications_->fetch.hold = hold;
            // No wait for isLoaded() here: the details are what is being held, so the form cannot
            // finish loading yet.
            screen = openForm(target);
        } else if (action == QLatin1String("save")) {
            notifications_->saving.hold = hold;
            auto* form = openForm(target);
            QVERIFY(spinUntil([&] { return form->isLoaded(); }));
            // The title must really change. As editSends shows, an unchanged form sends nothing,
            // and then the hold would never be awaited.
            form->titleEdit()->setText(QStringLiteral("تازه"));
            form->saveButton()->click();
            screen = form;
        } else if (action == QLatin1String("content")) {
            notifications_->fetchContent.hold = hold;
            auto* view = new FundNotificationContentView(GetNotificationContentUseCase(notifications_),
                                                         notificationClaim(AccessLevel::none), fund_, target);
            kit_->navigator->pushRoute(view);
            screen = view;
        } else if (action == QLatin1String("recipients")) {
            recipients_->fetchRecipients.hold = hold;
            auto* dialog =
                new RecipientsDialog(NotificationRecipientsUseCases::over(recipients_), {}, kUserId,
                                     notificationClaim(AccessLevel::readWrite), fund_, target);
            kit_->navigator->pushRoute(dialog);
            screen = dialog;
        } else {
            // Only the removal is held; the list itself loads normally, because a row is needed
            // before one can be removed.
            recipients_->removeRecipient.hold = hold;
            auto* dialog =
                new RecipientsDialog(NotificationRecipientsUseCases::over(recipients_), {}, kUserId,
                                     notificationClaim(AccessLevel::readWrite), fund_, target);
            kit_->navigator->pushRoute(dialog);
            QVERIFY(spinUntil([&] { return dialog->isLoaded(); }));
            runGuarded(dialog, dialog->removeRecipient(recipients_->recipients[9].at(0)),
                       QStringLiteral("remove"));
            KitWindow::settle();
            confirmTopDialog();
            screen = dialog;
        }
        KitWindow::settle();
        // Without this check the screen could be dropped before the action had reached its wait,
        // and the case would pass without testing anything.
        QVERIFY(spinUntil([&] { return hold->isAwaited(); }));
        kit_->navigator->replaceAll(new QWidget);
        KitWindow::settle();
        // The screen must be gone before the reply is released, otherwise the action would resume
        // with the screen still alive.
        QVERIFY(spinUntil([&] { return screen.isNull(); }));
        hold->resolve(true);
        KitWindow::settle();
        // The target started unread and the test still holds it, so a read time on it now must
        // have been written after the screen was destroyed. The other actions are not checked for
        // one.
        if (action == QLatin1String("details") || action == QLatin1String("content"))
            QVERIFY(target->recipient && target->recipient->readAt); // the server recorded the read
    }
};

// The Q_OBJECT class is defined in this source file, so the .moc include after this line has to
// stay and match the file's name; without it the class's meta-object code would be missing at link
// time.
PELVORA_TEST(NotificationScreensTest)
#include "tst_notification_screens.moc"

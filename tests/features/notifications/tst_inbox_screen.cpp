// The inbox over the shared recipient fake and a push platform driven by the test: pushed notifications
// placed by id, the loaded callback, the view's read time and the stored count, the delete, and each awaited
// action with the inbox gone while it waits.
#include "api/requests/push_streams.h"
#include "core/platform/push_messaging.h"
#include "core/prefs/memory_preferences.h"
#include "features/lists/list_action_dialog.h"
#include "features/notifications/inbox/inbox_screen.h"
#include "support/fakes/fake_push_platform.h"
#include "support/fakes/fake_recipient_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/stale_data_banner.h"

#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Makes a new object on each call, so two items with the same id still differ by pointer, which
// pushedItems relies on. The delivery belongs to user 7, and a read time is set only on request.
std::shared_ptr<InboxItem> item(qint64 id, bool read = false) {
    auto i = std::make_shared<InboxItem>();
    i->notificationID = id;
    i->recipientID = 7;
    i->notification = makeFundNotification(QStringLiteral("متن %1").arg(id), id, QStringLiteral("متوسط"),
                                           QStringLiteral("عنوان %1").arg(id), JalaliDate(1403, 5, 1));
    if (read)
        i->readAt = JalaliDate(1403, 5, 2, ClockTime{8, 0, 0});
    return i;
}

// Builds a push as the platform delivers it: the message data maps the key "notification" to the
// notification's JSON as one string, not as a nested object.
PushMessage pushed(qint64 id) {
    const Json n{{"id", id},
                 {"title", "تازه"},
                 {"content", "متن"},
                 {"priority", "متوسط"},
                 {"createdAt", "2024-07-22T10:00:00Z"}};
    return PushMessage{{{QStringLiteral("notification"), QString::fromStdString(n.dump())}}};
}

QList<qint64> idsOf(const QList<InboxRow>& items) {
    QList<qint64> ids;
    for (const InboxRow& i : items)
        ids << i->notificationID;
    return ids;
}

} // namespace

// Every test runs against a new window, repository fake and push stream. The fakes' hold members
// are pending results: a call that meets one is suspended until the test resolves it, which lets a
// test look at the screen, push a message or remove the screen in the middle of a request.
class InboxScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Shared with the screen's use cases, so what a test changes here after opening the screen
    // affects the screen's next request.
    std::shared_ptr<FakeRecipientRepository> recipients_;
    std::shared_ptr<FakePushPlatform> platform_;
    std::shared_ptr<PushNotificationStream> push_;
    // What the screen passed to its loaded callback, in order of the calls.
    QList<bool> loadedCalls_;

    InboxScreen* open(bool withPush = true) {
        InboxUseCases useCases{FetchInboxPageUseCase(recipients_),
                               DeleteReceivedNotificationUseCase(recipients_),
                               GetInboxNotificationUseCase(recipients_), withPush ? push_ : nullptr};
        auto* screen = new InboxScreen(useCases, [this](bool loaded) { loadedCalls_ << loaded; });
        // The screen is handed to the navigator here. The raw pointer returned to the test is good
        // only while the route stands, so a test that removes the route watches it with a
        // QPointer.
        kit_->navigator->pushRoute(screen);
        KitWindow::settle();
        return screen;
    }
    // The model can still be null right after the screen opens, so it is tested before its loading
    // flag.
    static bool loaded(InboxScreen* screen) { return screen->model() && !screen->model()->loading(); }

private slots:
    // Qt Test calls init before each test function and again before each data row, so no row sees
    // the changes of another.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        recipients_ = std::make_shared<FakeRecipientRepository>();
        platform_ = std::make_shared<FakePushPlatform>();
        auto messaging =
            std::make_shared<PushMessaging>(platform_, nullptr, std::make_shared<MemoryPreferences>());
        push_ = std::make_shared<PushNotificationStream>(messaging);
        // Newest first, as the screen shows them. Index 0 is unread and index 1, id 20, is read;
        // the tests below pick items by these positions.
        recipients_->inbox = {item(30), item(20, true), item(10)};
        loadedCalls_.clear();
    }
    void cleanup() {
        // The window goes first, while the repository and the stream its screens work with are
        // still held here.
        kit_.reset();
        // A later page a test left waiting comes now, so that its load finishes instead of staying
        // suspended.
        if (recipients_->laterPages.hold) {
            recipients_->laterPages.hold->resolve(true);
            KitWindow::settle();
        }
        push_.reset();
        platform_.reset();
        recipients_.reset();
    }

    void pushedItems_data() {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<qint64>("pushed");
        QTest::addColumn<QList<qint64>>("after");
        QTest::addColumn<bool>("reloads");
        // 25 belongs after 30 and before 20, so it goes in at index 1 without a reload.
        QTest::newRow("between, more pages") << 3 << qint64(25) << QList<qint64>{30, 25, 20, 10} << false;
        QTest::newRow("same id replaced") << 3 << qint64(20) << QList<qint64>{30, 20, 10} << false;
        // While a later page is missing, items between 10 and 5 may still exist, so the place of 5
        // is unknown and the list starts again. The "after" column is not compared for this row.
        QTest::newRow("below all, more pages: reload") << 3 << qint64(5) << QList<qint64>{} << true;
        // A page of 20 holds the whole inbox, so nothing can stand between 10 and 5 and the item
        // goes to the end.
        QTest::newRow("below all, every page: appended")
            << 20 << qint64(5) << QList<qint64>{30, 20, 10, 5} << false;
    }
    void pushedItems() {
        QFETCH(int, pageSize);
        QFETCH(qint64, pushed);
        QFETCH(QList<qint64>, after);
        QFETCH(bool, reloads);
        recipients_->pageSize = pageSize;
        if (pageSize == 3) {
            recipients_->inbox << item(1); // a fourth item on a later page, which does not come
            // Set before the screen opens, because the screen may ask for the next page as soon as
            // the first one is in. With that page held, the list stays at three items and does not
            // know its end.
            recipients_->laterPages.hold = std::make_shared<Pending<bool>>();
        }
        InboxScreen* screen = open();
        QVERIFY(spinUntil([&] { return screen->items().size() == 3; }));
        // A rebuilt list gets another key, so comparing it later tells a reload from a change in
        // place.
        const int key = screen->listKey();
        // Kept for its pointer. After a replacement the ids are again 30, 20, 10, so only the
        // object's identity shows that the row was exchanged.
        const InboxRow before20 = screen->items().at(1);
        // The leading colons are needed: the fetched variable pushed hides the helper function of
        // the same name.
        emit platform_->messageReceived(::pushed(pushed));
        KitWindow::settle();
        QCOMPARE(screen->listKey() != key, reloads);
        if (!reloads)
            QCOMPARE(idsOf(screen->items()), after);
        if (pushed == 20)
            QVERIFY(screen->items().at(1) != before20); // the pushed item took its place
        // Only the first call is checked, since the row that reloads may report more of them.
        QCOMPARE(loadedCalls_.first(), true);
    }

    // A push while the first page is still coming is left to that page.
    void pushWhileLoading() {
        recipients_->fetchPage.hold = std::make_shared<Pending<bool>>();
        InboxScreen* screen = open();
        // The push has to arrive after the request has started and before its answer; without this
        // wait it could come before any loading.
        QVERIFY(spinUntil([&] { return recipients_->fetchPage.hold->isAwaited(); }));
        emit platform_->messageReceived(::pushed(99));
        recipients_->fetchPage.hold->resolve(true);
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // 99 would stand first if the push had been inserted. It is missing because the fake's
        // page does not hold it.
        QCOMPARE(idsOf(screen->items()), (QList<qint64>{30, 20, 10}));
    }

    // Opening an item: the repository hears whether it was unread; the item takes the read time and the
    // view's "حذف" follows it. A cached reply or a read item leaves the count.
    void openingCounts_data() {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<qint64>("after");
        using C = std::optional<qint64>;
        // The lower limit: an unread item is opened while the stored count is already 0, and it
        // must not fall to -1.
        QTest::newRow("0 stays 0") << C(0) << 0 << false << qint64(0);
        QTest::newRow("3 -> 2") << C(3) << 0 << false << qint64(2);
        QTest::newRow("a read item") << C(3) << 1 << false << qint64(3);
        QTest::newRow("a cached reply") << C(3) << 0 << true << qint64(3);
    }
    void openingCounts() {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(int, index);
        QFETCH(bool, cached);
        QFETCH(qint64, after);
        recipients_->storedCount = stored;
        recipients_->inboxFromCache = cached;
        RecipientNotification reply;
        reply.notificationID = 30;
        // A cached reply brings no read time, so nothing tells that the server recorded the
        // reading.
        reply.readAt = cached ? std::nullopt : std::optional(JalaliDate(1403, 5, 3, ClockTime{9, 0, 0}));
        reply.notification = item(30)->notification;
        recipients_->deliveries[30] = reply;
        recipients_->deliveries[20] = reply;
        // Keeps the view waiting for its content, so the delete button can be checked before and
        // after the reply.
        recipients_->fetchDelivery.hold = std::make_shared<Pending<bool>>();
        InboxScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        const InboxRow opened = screen->items().at(index);
        // Taken before the view opens, because the row is shared and its read time is filled in by
        // the reply.
        const bool wasRead = opened->readAt.has_value();
        runGuarded(screen, screen->openInboxItem(opened), QStringLiteral("open"));
        KitWindow::settle();
        auto* view = topDialog<InboxItemView>(*kit_);
        QVERIFY(view);
        // Until the reply comes, only an item that was already read can be deleted.
        QCOMPARE(view->deleteButton()->isEnabled(), wasRead);
        recipients_->fetchDelivery.hold->resolve(true);
        QVERIFY(spinUntil([&] { return view->loader()->state() == FutureLoaderBase::State::shown; }));
        QCOMPARE(recipients_->readUnreadSystemNotificationCount(), after);
        // After the reply only one case stays disabled: an unread item answered from the cache.
        // For example, cached with index 0 gives false or false, while a fresh reply gives true at
        // once.
        QCOMPARE(view->deleteButton()->isEnabled(), !cached || wasRead);
        // The list's row follows the same object: it stays unread only in that cached case.
        QCOMPARE(screen->model()->rowContent(index).unread, cached && !wasRead);
    }

    void deleteFromTheView() {
        RecipientNotification reply;
        reply.readAt = JalaliDate(1403, 5, 3);
        reply.notification = item(20)->notification;
        // The reply is read and so is item 20, so the delete button becomes usable.
        recipients_->deliveries[20] = reply;
        InboxScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        runGuarded(screen, screen->openInboxItem(screen->items().at(1)), QStringLiteral("open"));
        KitWindow::settle();
        auto* view = topDialog<InboxItemView>(*kit_);
        QVERIFY(view);
        QVERIFY(spinUntil([&] { return view->deleteButton()->isEnabled(); }));
        view->deleteButton()->click();
        KitWindow::settle();
        // The view's button deletes nothing yet. It puts a confirmation on top, and only its
        // button leads to the repository call.
        auto* confirm = topDialog<ListActionDialog>(*kit_);
        QVERIFY(confirm);
        confirm->confirmButton()->click();
        QVERIFY(spinUntil([&] { return screen->items().size() == 2; }));
        // Exactly one call, for the opened item and not for the first one in the list.
        QCOMPARE(recipients_->remove.calls, QList<qint64>{20});
        QCOMPARE(idsOf(screen->items()), (QList<qint64>{30, 10}));
    }

    // The stale banner's retry tells false, then true when the first page comes again (also from the cache).
    void loadedCallback() {
        ApiException offline(0, QStringLiteral("اتصال برقرار نیست."));
        InboxPage cachedPage;
        cachedPage.items = {item(30)};
        // The error carries a page from the cache, so the first load fails and yet shows one item.
        // The callback still reports true for it.
        offline.cached = cachedPage;
        recipients_->fetchPage.error = offline;
        InboxScreen* screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        QCOMPARE(loadedCalls_, QList<bool>{true});
        QCOMPARE(screen->items().size(), 1);
        // Without this the retry would fail again and show the cached page instead of the three
        // items of the fake.
        recipients_->fetchPage.error.reset();
        QPushButton* retry = nullptr;
        for (auto* button : screen->list()->banner()->findChildren<QPushButton*>())
            if (button->text().contains(QStringLiteral("تلاش")) &&
                !screen->list()->bottomRow()->isAncestorOf(button))
                retry = button; // the banner's, not the failed page's
        // Stops here if no button matched, before the null pointer is clicked.
        QVERIFY(retry);
        retry->click();
        QVERIFY(spinUntil([&] { return loadedCalls_.size() == 3; }));
        QCOMPARE(loadedCalls_, (QList<bool>{true, false, true}));
        // Waited for by itself, because the third callback does not prove that the rows are
        // already in place.
        QVERIFY(spinUntil([&] { return loaded(screen) && screen->items().size() == 3; }));
    }

    void lifetime_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("item view") << "view";
        QTest::newRow("delete") << "delete";
    }
    void lifetime() {
        QFETCH(QString, action);
        // Held by the test as well as by the fake, so it can still be resolved after the screen is
        // gone.
        auto hold = std::make_shared<Pending<bool>>();
        RecipientNotification reply;
        reply.readAt = JalaliDate(1403, 5, 3);
        reply.notification = item(30)->notification;
        recipients_->deliveries[30] = reply;
        // Turns null when the screen is destroyed, which the wait further down depends on.
        QPointer<InboxScreen> screen = open();
        QVERIFY(spinUntil([&] { return loaded(screen); }));
        // This shared pointer keeps the item alive beyond the screen, so its read time can be
        // checked at the end.
        const InboxRow first = screen->items().at(0);
        if (action == QLatin1String("view")) {
            recipients_->fetchDelivery.hold = hold;
            runGuarded(screen, screen->openInboxItem(first), QStringLiteral("open"));
        } else {
            recipients_->remove.hold = hold;
            runGuarded(screen, screen->deleteInboxItem(first), QStringLiteral("delete"));
            KitWindow::settle();
            // The delete reaches the held repository call only after the confirmation, so the
            // dialog has to be answered first.
            topDialog<ListActionDialog>(*kit_)->confirmButton()->click();
        }
        KitWindow::settle();
        // Makes sure the action is really suspended in the repository. If the screen went earlier,
        // the test would not cover the resumption.
        QVERIFY(spinUntil([&] { return hold->isAwaited(); }));
        kit_->navigator->replaceAll(new QWidget);
        KitWindow::settle();
        QVERIFY(spinUntil([&] { return screen.isNull(); }));
        // The action resumes now with no screen left, so whatever runs after its wait must not
        // touch the destroyed object.
        hold->resolve(true);
        KitWindow::settle();
        if (action == QLatin1String("view"))
            QVERIFY(first->readAt); // the item follows what the server recorded
    }
};

PELVORA_TEST(InboxScreenTest)
#include "tst_inbox_screen.moc"

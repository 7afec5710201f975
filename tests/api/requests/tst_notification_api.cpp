/*
 * Drives the notification and recipient calls against a scripted server and compares the exact
 * paths, queries and bodies sent, and the values read from the replies. A test builds its own
 * NotificationFixture, scripts a reply, runs the call's task to its end and then inspects the last
 * request or the stored unread count, so nothing carries over between tests. The tests of the
 * count watch a preference value and the unreadCountChanged signal side by side: the signal is
 * expected when the stored value changes and must stay away when it does not.
 */
#include "api/requests/notification_api.h"
#include "api/requests/notification_use_cases.h"
#include "api/requests/recipient_api.h"
#include "model/funds/fund_preference_keys.h"
#include "support/harness/api_test_fixture.h"
#include "support/harness/metatypes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

const QByteArray notificationsPath = "/v1/fund/2/notification";
const QByteArray inboxItemPath = "/v1/recipient/notification/40";
const QByteArray unreadPath = "/v1/recipient/notification/unread";

// Kept as one complete object, so that a test can embed it whole, or drop its opening brace with
// mid(1) and put further fields in front.
const QByteArray notificationJson =
    R"({"id":40,"title":"جلسه","content":"متن","priority":"بالا","createdAt":"2024-03-20T08:30:00Z"})";
// One delivery: the notification nested beside the ids of the notification and its recipient. Both
// the fund's single-recipient call and the inbox call are answered with it.
const QByteArray inboxItemReply =
    R"({"data":{"recipient":{"notification":)" + notificationJson +
    R"(,"notificationID":40,"recipientID":8,"readAt":"2024-03-21T08:00:00Z"}}})";

// Both APIs use the base fixture's client and prefs, so a count stored here is the one
// RecipientApi reads. The spy is built from recipients and must stay declared after it, as members
// are initialised in declaration order.
struct NotificationFixture : ApiFixture {
    std::shared_ptr<NotificationApi> notifications = std::make_shared<NotificationApi>(client, prefs);
    std::shared_ptr<RecipientApi> recipients = std::make_shared<RecipientApi>(client, prefs);
    QSignalSpy countChanges{recipients.get(), &RecipientApi::unreadCountChanged};

    // An empty optional writes nothing, which leaves the preference absent rather than 0. The
    // write goes straight to the preferences, past RecipientApi, so the spy does not count it.
    void storeCount(std::optional<qint64> count) {
        if (count)
            runTask(prefs->setInt(prefkey::unreadSystemNotificationCount, *count));
    }
    // Reads the raw preference, because readUnreadSystemNotificationCount gives 0 for a missing
    // count and could not tell absent from zero.
    std::optional<qint64> storedCount() const {
        return prefs->getInt(prefkey::unreadSystemNotificationCount);
    }
};

// How the inbox item's GET ends.
enum class ItemReply { fresh, cachedWhileOffline, malformed };

// How the count refresh fails.
enum class RefreshFailure { offline, serverError, unauthorized };

} // namespace

// Lets the data rows carry the enums through QVariant. The macro has to stand at global scope,
// outside the namespace that holds them.
Q_DECLARE_METATYPE(ItemReply)
Q_DECLARE_METATYPE(RefreshFailure)

class TestNotificationApi : public QObject {
    Q_OBJECT

private slots:
    void createForAllOrForSome_data();
    void createForAllOrForSome();
    void editSendsItsId();
    void listAndStatisticsQueries();
    void contentFreshStaleOrFailing();
    void recipientCalls();
    void deleteReceived_data();
    void deleteReceived();
    void openingAnItemLowersTheCount_data();
    void openingAnItemLowersTheCount();
    void refreshStoresTheServerCount();
    void failedRefreshIsSilent_data();
    void failedRefreshIsSilent();
    void signOutForgetsTheCount();
    void incrementsAddUp();
};

// An empty recipient list stands for every member: the expected body then has no recipientIDs key
// at all, not an empty array.
void TestNotificationApi::createForAllOrForSome_data() {
    QTest::addColumn<QList<qint64>>("recipients");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("every member")
        << QList<qint64>{}
        << QByteArray(R"({"notification":{"title":"جلسه","content":"متن","priority":"بالا","push":true}})");
    QTest::newRow("two members")
        << QList<qint64>{8, 9}
        << QByteArray(
               R"({"notification":{"title":"جلسه","content":"متن","priority":"بالا","recipientIDs":[8,9],"push":true}})");
}

// The body is compared byte for byte, so the order of the keys is fixed here along with their
// values.
void TestNotificationApi::createForAllOrForSome() {
    QFETCH(QList<qint64>, recipients);
    QFETCH(QByteArray, body);
    NotificationFixture f;
    f.server.reply("POST", notificationsPath,
                   ScriptedReply::json(201, R"({"data":{"notification":{"id":41}}})"));
    auto n = makeFundNotification(QStringLiteral("متن"), 0, QStringLiteral("بالا"), QStringLiteral("جلسه"));
    runTask(f.notifications->createNotification(FundId(2), n, recipients));
    QCOMPARE(f.last().body, body);
    // The reply holds nothing but an id, and the call must put that 41 on the very object the
    // caller passed in.
    QCOMPARE(n->id, 41);
}

void TestNotificationApi::editSendsItsId() {
    NotificationFixture f;
    f.server.reply("PUT", notificationsPath + "/40", ScriptedReply::json(200, "{}"));
    runTask(f.notifications->updateNotification(FundId(2),
                                                parseFundNotificationData(parseJson(notificationJson))));
    // The id goes into the body as well as the path, while the createdAt that was parsed from the
    // JSON is not sent back.
    QCOMPARE(f.last().body,
             QByteArray(R"({"notification":{"id":40,"title":"جلسه","content":"متن","priority":"بالا"}})"));
    f.server.reply("DELETE", notificationsPath + "/40", ScriptedReply::json(200, "{}"));
    runTask(DeleteNotificationUseCase(f.notifications)(FundId(2), 40));
    QCOMPARE(f.count("DELETE", notificationsPath + "/40"), 1);
}

void TestNotificationApi::listAndStatisticsQueries() {
    NotificationFixture f;
    // The item becomes {"recipient":{},"id":40,...}: mid(1) removes the brace of notificationJson,
    // whose own closing brace then ends the item.
    f.server.reply("GET", notificationsPath,
                   ScriptedReply::json(200, R"({"data":{"items":[{"recipient":{},)" +
                                                notificationJson.mid(1) +
                                                R"(],"nextCursor":{"id":{"v":40,"id":40}}}})"));
    const NotificationPage page = runTask(FetchNotificationPageUseCase(f.notifications)(
        FundId(2), NotificationFilter{}, firstNotificationCursor(NotificationSortItem::oldest)));
    // Decoded, this is filters={} and cursor={"id":{}}. Even an empty filter is sent, and the
    // oldest-first cursor carries no desc key.
    QCOMPARE(f.last().query, QByteArray("filters=%7B%7D&cursor=%7B%22id%22%3A%7B%7D%7D"));
    // The item's recipient object has no readAt, which is what makes it count as unread.
    QVERIFY(isNotificationUnread(*page.items.first(), true));
    QVERIFY(page.nextCursor);

    f.server.reply("GET", notificationsPath + "/statistics",
                   ScriptedReply::json(200, R"({"data":{"statistics":{"unreadCount":2}}})"));
    QCOMPARE(runTask(GetNotificationStatisticsUseCase(f.notifications)(FundId(2))).unreadCount, 2);
    QCOMPARE(f.last().query, QByteArray()); // no query, whatever the list's filter

    f.server.reply(
        "GET", notificationsPath + "/40",
        ScriptedReply::json(200, R"({"data":{"notification":{"updater":{"firstName":"a","lastName":"b"},)" +
                                     notificationJson.mid(1) + "}}"));
    // The updater was spliced in front of the notification's fields, so this also shows that it is
    // read as a nested object.
    QCOMPARE(runTask(f.notifications->fetchNotification(FundId(2), 40)).updater->lastName,
             QStringLiteral("b"));
}

void TestNotificationApi::contentFreshStaleOrFailing() {
    NotificationFixture f;
    // This online read has to succeed first, since it is what fills the cache for the offline read
    // below.
    f.server.reply(
        "GET", notificationsPath + "/40/content",
        ScriptedReply::json(
            200,
            R"({"data":{"notification":{"content":"متن","recipient":{"readAt":"2024-03-21T08:00:00Z"}}}})"));
    const NotificationContent fresh = runTask(f.notifications->fetchNotificationContent(FundId(2), 40));
    QVERIFY(!fresh.stale);
    QVERIFY(fresh.recipient->readAt);

    // Offline: the cached reply (kept by the fresh read) is the result, marked stale; no error.
    f.connectivity->setConnected(false);
    const NotificationContent cached = runTask(f.notifications->fetchNotificationContent(FundId(2), 40));
    QVERIFY(cached.stale);
    QCOMPARE(cached.content, QStringLiteral("متن"));
    // Nothing cached: the connection failure itself.
    exactThrow<ConnectionException>(f.notifications->fetchNotificationContent(FundId(2), 41));
}

void TestNotificationApi::recipientCalls() {
    NotificationFixture f;
    const QByteArray deliveries = notificationsPath + "/40/recipient";
    // A null list is read as no recipients, not as a malformed reply.
    f.server.reply("GET", deliveries, ScriptedReply::json(200, R"({"data":{"recipients":null}})"));
    QVERIFY(runTask(f.recipients->fetchNotificationRecipients(FundId(2), 40)).isEmpty());
    f.server.reply("GET", deliveries, ScriptedReply::json(200, R"({"data":{"recipients":[
                       {"recipientID":9,"mobile":989120000009,"firstName":"a","lastName":"کریمی"},
                       {"recipientID":3,"mobile":989120000003,"firstName":"b","lastName":"کریمی"}]}})"));
    // The reply lists 9 before 3, and by first name 9 (a) would also precede 3 (b). Getting 3
    // first therefore rules out both the reply's order and the first name as the sort key.
    const QList<RecipientRow> rows = runTask(f.recipients->fetchNotificationRecipients(FundId(2), 40));
    QCOMPARE(rows.first().recipientID, 3);
    QCOMPARE(rows.last().recipientID, 9);

    f.server.reply("POST", deliveries, ScriptedReply::json(201, "{}"));
    runTask(f.recipients->addNotificationRecipients(FundId(2), 40, {8, 9}));
    // Adding recipients later uses the same push flag as creating a notification, but wraps the
    // ids in a recipient object.
    QCOMPARE(f.last().body, QByteArray(R"({"recipient":{"recipientIDs":[8,9],"push":true}})"));

    f.server.reply("GET", deliveries + "/8", ScriptedReply::json(200, inboxItemReply));
    const RecipientNotification one = runTask(f.recipients->fetchNotificationRecipient(FundId(2), 40, 8));
    QCOMPARE(one.recipientID, 8);
    QCOMPARE(one.notification->id, 40);

    f.server.reply("DELETE", deliveries + "/8", ScriptedReply::json(200, "{}"));
    runTask(f.recipients->deleteNotificationRecipient(FundId(2), 40, 8));
    QCOMPARE(f.count("DELETE", deliveries + "/8"), 1);
}

// The fund id is optional, and whether it is present selects the path: with fund 2 the request
// goes under that fund, without one it goes to the recipient's own inbox.
void TestNotificationApi::deleteReceived_data() {
    QTest::addColumn<std::optional<qint64>>("fundId");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("from the fund's list")
        << std::optional<qint64>(2) << QByteArray("/v1/fund/2/recipient/notification/40");
    QTest::newRow("from the inbox") << std::optional<qint64>() << inboxItemPath;
}

void TestNotificationApi::deleteReceived() {
    QFETCH(std::optional<qint64>, fundId);
    QFETCH(QByteArray, path);
    NotificationFixture f;
    f.server.reply("DELETE", path, ScriptedReply::json(200, "{}"));
    runTask(DeleteReceivedNotificationUseCase(f.recipients)(40, fundId ? std::optional(FundId(*fundId))
                                                                       : std::nullopt));
    // Exactly one request, so the other path is not tried as well.
    QCOMPARE(f.server.requestCount(), 1);
    QCOMPARE(f.last().method + " " + f.last().path, "DELETE " + path);
}

// The count drops by one only when three things hold: the item was unread when opened, the reply
// came fresh from the server, and the stored count is above zero. The other rows each break one of
// these and expect no signal.
void TestNotificationApi::openingAnItemLowersTheCount_data() {
    QTest::addColumn<std::optional<qint64>>("stored");
    QTest::addColumn<bool>("wasUnread");
    QTest::addColumn<ItemReply>("reply");
    QTest::addColumn<std::optional<qint64>>("after");
    QTest::addColumn<int>("notified");
    using C = std::optional<qint64>;
    QTest::newRow("unread, 3 -> 2") << C(3) << true << ItemReply::fresh << C(2) << 1;
    QTest::newRow("unread, 1 -> 0") << C(1) << true << ItemReply::fresh << C(0) << 1;
    QTest::newRow("unread, 0 stays") << C(0) << true << ItemReply::fresh << C(0) << 0;
    // A missing count must stay missing. Writing 0 or -1 would pass off an unknown count as a
    // known one.
    QTest::newRow("unread, none stored") << C() << true << ItemReply::fresh << C() << 0;
    QTest::newRow("already read") << C(3) << false << ItemReply::fresh << C(3) << 0;
    // The caller still gets the cached item, but the server was not reached, so 3 stays 3.
    QTest::newRow("offline, from the cache") << C(3) << true << ItemReply::cachedWhileOffline << C(3) << 0;
    QTest::newRow("a malformed reply") << C(3) << true << ItemReply::malformed << C(3) << 0;
}

void TestNotificationApi::openingAnItemLowersTheCount() {
    QFETCH(std::optional<qint64>, stored);
    QFETCH(bool, wasUnread);
    QFETCH(ItemReply, reply);
    QFETCH(std::optional<qint64>, after);
    QFETCH(int, notified);
    NotificationFixture f;
    f.storeCount(stored);
    switch (reply) {
    case ItemReply::fresh:
        f.server.reply("GET", inboxItemPath, ScriptedReply::json(200, inboxItemReply));
        QCOMPARE(runTask(f.recipients->fetchInboxNotification(40, wasUnread)).notification->id, 40);
        break;
    case ItemReply::cachedWhileOffline:
        // cacheBody is given the path without its /v1 prefix, unlike the server's script, and an
        // empty query.
        f.cacheBody("/recipient/notification/40", "", inboxItemReply);
        f.connectivity->setConnected(false);
        QCOMPARE(runTask(f.recipients->fetchInboxNotification(40, wasUnread)).recipientID, 8);
        break;
    case ItemReply::malformed:
        // Here readAt is a number instead of a date text. Parsing has to fail before the count is
        // lowered, or a failed open would still cost one.
        f.server.reply("GET", inboxItemPath,
                       ScriptedReply::json(200, R"({"data":{"recipient":{"readAt":5}}})"));
        exactThrow<ParseError>(f.recipients->fetchInboxNotification(40, wasUnread));
        break;
    }
    QCOMPARE(f.storedCount(), after);
    QCOMPARE(f.countChanges.size(), notified);
}

void TestNotificationApi::refreshStoresTheServerCount() {
    NotificationFixture f;
    f.storeCount(3);
    // The server's 7 replaces the stored 3 and is not added to it, with a single signal for the
    // change.
    f.server.reply("GET", unreadPath, ScriptedReply::json(200, R"({"data":{"count":7}})"));
    runTask(f.recipients->refreshUnreadSystemNotificationCount());
    QCOMPARE(f.recipients->readUnreadSystemNotificationCount(), 7);
    QCOMPARE(f.countChanges.size(), 1);
    // A reply without an integer count leaves the good cached reply, as a failed connection would: quietly.
    f.server.reply("GET", unreadPath, ScriptedReply::json(200, R"({"data":{"count":"7"}})"));
    runTask(f.recipients->refreshUnreadSystemNotificationCount());
    QCOMPARE(f.recipients->readUnreadSystemNotificationCount(), 7);
    QCOMPARE(f.countChanges.size(), 1);
    // Rows are keyed by path and query, the query being empty here. The bad reply must not
    // overwrite the good body, or later fallbacks would find nothing readable.
    QCOMPARE(f.cache->rows.value({QString::fromLatin1(unreadPath), QString()}),
             QByteArray(R"({"data":{"count":7}})"));
    // With no cached reply to fall back on, it is not an ApiException: it reaches the caller.
    f.cache->rows.clear();
    exactThrow<ParseError>(f.recipients->refreshUnreadSystemNotificationCount());
    QCOMPARE(f.recipients->readUnreadSystemNotificationCount(), 7);
    QCOMPARE(f.countChanges.size(), 1);
}

// A sign-out tells the badges at once that the count is gone, and a refresh that was on its way stores
// nothing: its count was the signed-out user's.
void TestNotificationApi::signOutForgetsTheCount() {
    NotificationFixture f;
    // Ties the recipients to this logout. It must come before the logout, which otherwise could
    // not clear the count.
    f.recipients->watchSignOut(*f.logout);
    f.storeCount(4);
    ScriptedReply slow = ScriptedReply::json(200, R"({"data":{"count":4}})");
    // The delay keeps the reply pending while the logout runs to its end.
    slow.delayMs = 1000;
    f.server.reply("GET", unreadPath, slow);
    // The task is held, not awaited, so the refresh and the sign-out overlap. It is run to its end
    // further down.
    auto refreshing = f.recipients->refreshUnreadSystemNotificationCount();
    QVERIFY(runTask(f.logout->logout()));
    QCOMPARE(f.recipients->readUnreadSystemNotificationCount(), 0);
    QCOMPARE(f.countChanges.size(), 1);
    runTask(std::move(refreshing));
    // The request did go out, once. The missing count below therefore comes from dropping the late
    // reply, which would otherwise have stored 4 again.
    QCOMPARE(f.count("GET", unreadPath), 1);
    QCOMPARE(f.storedCount(), std::nullopt);
    QCOMPARE(f.countChanges.size(), 1);
}

void TestNotificationApi::failedRefreshIsSilent_data() {
    QTest::addColumn<RefreshFailure>("failure");
    QTest::newRow("no connection") << RefreshFailure::offline;
    QTest::newRow("a server error") << RefreshFailure::serverError;
    QTest::newRow("a 401 after the resends") << RefreshFailure::unauthorized;
}

// No cached reply is set up in these cases, yet they end quietly, unlike the unreadable reply in
// refreshStoresTheServerCount, which reaches the caller as a ParseError.
void TestNotificationApi::failedRefreshIsSilent() {
    QFETCH(RefreshFailure, failure);
    NotificationFixture f;
    f.storeCount(3);
    switch (failure) {
    case RefreshFailure::offline:
        f.connectivity->setConnected(false);
        break;
    case RefreshFailure::serverError:
        f.server.reply("GET", unreadPath, ScriptedReply::json(503, R"({"message":"x"})"));
        break;
    case RefreshFailure::unauthorized:
        // No stored token, so the final 401 signs nobody out (which would clear the count by itself).
        f.tokens->stored.reset();
        f.server.reply("GET", unreadPath, ScriptedReply::json(401, R"({"message":"x"})"));
        break;
    }
    // No error from the task means the failure was swallowed. The old count of 3 is kept, as a
    // stale number is preferred to none.
    QVERIFY(!taskError(f.recipients->refreshUnreadSystemNotificationCount()));
    QCOMPARE(f.storedCount(), std::optional<qint64>(3));
    QCOMPARE(f.countChanges.size(), 0);
    if (failure == RefreshFailure::unauthorized)
        QVERIFY(f.server.requestCount() > 1); // resent before giving up
}

// Nothing is stored at the start, so the first increment counts from zero: 1, 2, 3, with a signal
// for each step.
void TestNotificationApi::incrementsAddUp() {
    NotificationFixture f;
    for (int i = 0; i < 3; ++i)
        runTask(f.recipients->incrementUnreadSystemNotificationCount());
    QCOMPARE(f.recipients->readUnreadSystemNotificationCount(), 3);
    QCOMPARE(f.countChanges.size(), 3);

    // The inbox's first page: the empty filter and the newest-first cursor, both encoded.
    f.server.reply("GET", "/v1/recipient/notification",
                   ScriptedReply::json(200, R"({"data":{"items":[],"nextCursor":null}})"));
    runTask(FetchInboxPageUseCase(f.recipients)(firstInboxCursor()));
    // Decoded, the cursor is {"notificationID":{},"desc":true}. The inbox pages by notificationID,
    // where the fund's list uses id.
    QCOMPARE(f.last().query,
             QByteArray("filters=%7B%7D&cursor=%7B%22notificationID%22%3A%7B%7D%2C%22desc%22%3Atrue%7D"));
}

// The class with Q_OBJECT is defined in this source file, not in a header, so its moc output has
// to be included after it.
PELVORA_GUILESS_TEST(TestNotificationApi)
#include "tst_notification_api.moc"

/*
 * Checks how notifications, their recipients and the inbox are read from JSON, written back,
 * filtered and sorted, and when a notification counts as unread. JSON text goes through parseJson
 * into a model parser, and the resulting records or their compact text are compared with expected
 * values. A shared fragment supplies the members a notification requires, so a test spells out
 * just the ones it is about. The tests share no changing state, so they can run in any order.
 */
#include "core/l10n/date_text.h"
#include "model/requests/notification_filter.h"
#include "model/requests/notification_recipient.h"
#include "support/harness/json_text.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Bare members without braces or a trailing comma, so this goes last in an object and whatever
// precedes it must end in a comma. With an empty prefix the tests still get a valid object.
const QByteArray notification = R"("title":"جلسه","content":"متن","createdAt":"2024-03-20T08:30:00Z")";

} // namespace

class TestNotificationRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data, which fills its rows.
    // Renaming one of them alone cuts the test off from its data.
    void unreadMatrix_data();
    void unreadMatrix();
    void priority_data();
    void priority();
    void notificationJson();
    void filterCursorsAndMatch();
    void recipientRowsSorted();
    void deliveriesRead_data();
    void deliveriesRead();
    void inboxRows();
};

void TestNotificationRecords::unreadMatrix_data() {
    QTest::addColumn<QByteArray>("recipient"); // the row's "recipient" member, or empty
    QTest::addColumn<bool>("viewerSeesAll");
    QTest::addColumn<bool>("unread");
    // viewerSeesAll decides just when the recipient is absent: such a row is read for a viewer who
    // sees all and unread for a plain one. Once a recipient is present, readAt alone settles it.
    QTest::newRow("not addressed, viewer sees all") << QByteArray() << true << false;
    QTest::newRow("not addressed, plain viewer") << QByteArray() << false << true;
    // An empty object is not the same as an absent member: it addresses the viewer without a
    // readAt, so the row is unread for both kinds of viewer.
    QTest::newRow("addressed, not read, viewer sees all") << QByteArray(R"("recipient":{},)") << true << true;
    QTest::newRow("addressed, not read, plain viewer") << QByteArray(R"("recipient":{},)") << false << true;
    QTest::newRow("read, viewer sees all")
        << QByteArray(R"("recipient":{"readAt":"2024-03-21T08:00:00Z"},)") << true << false;
    QTest::newRow("read, plain viewer")
        << QByteArray(R"("recipient":{"readAt":"2024-03-21T08:00:00Z"},)") << false << false;
}

void TestNotificationRecords::unreadMatrix() {
    QFETCH(QByteArray, recipient);
    QFETCH(bool, viewerSeesAll);
    QFETCH(bool, unread);
    const auto row =
        parseNotificationListItem(parseJson("{" + recipient + R"("id":3,)" + notification + "}"));
    QCOMPARE(isNotificationUnread(*row, viewerSeesAll), unread);
}

void TestNotificationRecords::priority_data() {
    QTest::addColumn<QByteArray>("priority");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("important");
    // QString comparison treats null and empty as equal, so this row accepts either for a missing
    // priority.
    QTest::newRow("missing") << QByteArray() << QString() << false;
    QTest::newRow("normal") << QByteArray(R"("priority":"متوسط",)") << QStringLiteral("متوسط") << false;
    QTest::newRow("important") << QByteArray(R"("priority":"بالا",)") << QStringLiteral("بالا") << true;
}

void TestNotificationRecords::priority() {
    QFETCH(QByteArray, priority);
    QFETCH(QString, read);
    QFETCH(bool, important);
    const auto n = parseFundNotification(parseJson("{" + priority + notification + "}"));
    QCOMPARE(n->priority, read);
    QCOMPARE(n->isImportant(), important);
}

void TestNotificationRecords::notificationJson() {
    // The title is the last argument, after the content and the priority, yet it comes before both
    // in the JSON.
    auto made =
        makeFundNotification(QStringLiteral("متن"), 0, QStringLiteral("بالا"), QStringLiteral("جلسه"));
    QCOMPARE(made->createdAt, emptyJalaliDate());
    QVERIFY(!made->createdBy && !made->updatedAt && !made->updatedBy);
    QCOMPARE(text(toJson(*made)), QByteArray(R"({"title":"جلسه","content":"متن","priority":"بالا"})"));
    // The id was left out of the text above while unset; once it is 12 it is written, ahead of the
    // title.
    made->id = 12;
    QCOMPARE(text(toJson(*made)),
             QByteArray(R"({"id":12,"title":"جلسه","content":"متن","priority":"بالا"})"));
    // Title, content and creation time are required.
    QVERIFY_THROWS_EXCEPTION(ParseError,
                             parseFundNotification(parseJson(R"({"id":1,"title":"t","content":"c"})")));

    // The spy has to be connected before notifyChanged, since it counts just the signals emitted
    // during its lifetime.
    QSignalSpy changed(made.get(), &FundNotification::changed);
    made->notifyChanged();
    QCOMPARE(changed.size(), 1);

    // The creator sits beside the notification's own members in one object. The updater is absent,
    // which leaves it unset instead of failing.
    const NotificationDetails details = parseNotificationDetails(
        parseJson(R"({"creator":{"firstName":"a","lastName":"b"},"id":4,)" + notification + "}"));
    QCOMPARE(details.creator->firstName, QStringLiteral("a"));
    QVERIFY(!details.updater);
    // Title and creation time may be missing here, unlike in parseFundNotification. The empty
    // recipient is kept as present but unread.
    const NotificationContent content =
        parseNotificationContent(parseJson(R"({"content":"c","recipient":{}})"));
    QVERIFY(content.recipient && !content.recipient->readAt);
    QVERIFY(!content.stale);
}

void TestNotificationRecords::filterCursorsAndMatch() {
    QCOMPARE(text(toJson(NotificationFilter{})), QByteArray("{}"));
    // The range ends at the last second of the day, so a notification from any whole second of
    // 1403/01/10 is not past it.
    const JalaliDate to(1403, 1, 10, ClockTime{23, 59, 59});
    const NotificationFilter ranged{CreatedAtRange{std::nullopt, to}};
    // The open start is written as null so that the end keeps its second place in the array.
    // Taking the date text from jalaliToJson leaves its format out of this check.
    const QByteArray rangedJson =
        QByteArray(R"({"createdAt":[null,")") + jalaliToJson(to).toUtf8() + R"("]})";
    QCOMPARE(text(toJson(ranged)), rangedJson);
    // A first cursor has an empty object for its key, as there is no position yet. Newest adds
    // "desc":true, while oldest omits the member instead of writing false.
    QCOMPARE(text(toJson(firstNotificationCursor(NotificationSortItem::newest))),
             QByteArray(R"({"id":{},"desc":true})"));
    QCOMPARE(text(toJson(firstNotificationCursor(NotificationSortItem::oldest))), QByteArray(R"({"id":{}})"));
    QCOMPARE(text(toJson(firstInboxCursor())), QByteArray(R"({"notificationID":{},"desc":true})"));
    QCOMPARE(text(toJson(InboxFilter{})), QByteArray("{}"));

    FundNotificationData row;
    row.createdAt = JalaliDate(1403, 1, 10, ClockTime{12, 0, 0});
    QVERIFY(notificationMatchesFilter(row, NotificationFilter{}));
    QVERIFY(notificationMatchesFilter(row, ranged));
    // A date without a time, one day after the range's end, is already outside.
    row.createdAt = JalaliDate(1403, 1, 11);
    QVERIFY(!notificationMatchesFilter(row, ranged));
}

void TestNotificationRecords::recipientRowsSorted() {
    QVERIFY(parseRecipientRows(parseJson(R"({"recipients":null})")).isEmpty());
    QVERIFY(parseRecipientRows(parseJson(R"({})")).isEmpty());
    // The input order is 9, 7, 3, 5. Sorting by code point would give 7, 3, 9, 5, because پ
    // (U+067E) lies after م (U+0645), so the expected order needs alphabetical Persian comparison.
    // The two equal last names go by id, not first name, which would put رضا (9) before علی (3).
    const QList<RecipientRow> rows = parseRecipientRows(parseJson(
        R"({"recipients":[
            {"recipientID":9,"mobile":989120000009,"firstName":"رضا","lastName":"محمدی"},
            {"recipientID":7,"mobile":989120000007,"firstName":"سارا","lastName":"احمدی"},
            {"recipientID":3,"mobile":989120000003,"firstName":"علی","lastName":"محمدی"},
            {"recipientID":5,"mobile":989120000005,"firstName":"پری","lastName":"پاکزاد"}]})"));
    QList<qint64> ids;
    for (const RecipientRow& r : rows)
        ids.append(r.recipientID);
    // احمدی, پاکزاد, then the two محمدی by id.
    QCOMPARE(ids, (QList<qint64>{7, 5, 3, 9}));
}

void TestNotificationRecords::deliveriesRead_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    // A member the record does not keep is still checked for its type: the number 3 passes, the
    // text "3" in the next row does not.
    QTest::newRow("createdBy an integer, not kept")
        << QByteArray(R"({"notificationID":4,"recipientID":8,"createdBy":3,"readAt":"2024-03-21T08:00:00Z"})")
        << true;
    QTest::newRow("createdBy a text")
        << QByteArray(R"({"notificationID":4,"recipientID":8,"createdBy":"3"})") << false;
    QTest::newRow("nothing but defaults") << QByteArray("{}") << true;
}

void TestNotificationRecords::deliveriesRead() {
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    // Both outcomes are checked: a parse that succeeds must have been expected to, and a
    // ParseError must belong to a row marked as not ok.
    try {
        const RecipientNotification r = parseRecipientNotification(parseJson(json));
        QVERIFY(ok);
        QVERIFY(!r.notification && !r.creator && !r.deleter);
    } catch (const ParseError&) {
        QVERIFY(!ok);
    }
}

void TestNotificationRecords::inboxRows() {
    const InboxPage page =
        parseInboxPage(parseJson(R"({"data":{"items":[{"notification":{"id":4,)" + notification +
                                 R"(},"notificationID":4,"recipientID":8,"createdAt":"2024-03-20T08:30:00Z"}],
            "nextCursor":{"notificationID":{"v":4},"recipientID":null}}})"));
    QCOMPARE(page.items.size(), 1);
    const auto& item = page.items.first();
    QCOMPARE(item->notification->id, 4);
    QVERIFY(!item->readAt);
    // The null recipientID is dropped when the cursor is written back, while the position under
    // notificationID is kept.
    QCOMPARE(text(toJson(*page.nextCursor)), QByteArray(R"({"notificationID":{"v":4}})"));
    // "notification" is required.
    QVERIFY_THROWS_EXCEPTION(ParseError,
                             parseInboxPage(parseJson(R"({"data":{"items":[{"notificationID":4}]}})")));

    // Same item: both ids equal.
    NotificationRecipientData other = *item;
    QVERIFY(sameInboxItem(*item, other));
    other.recipientID = 0;
    QVERIFY(!sameInboxItem(*item, other));

    // A push carries the notification itself, so its id becomes notificationID and the recipient
    // id stays 0. Its createdAt belongs to the notification and is not copied to the item. By the
    // check above, such an item differs from a listed one whose recipientID is 8.
    const auto pushed = inboxItemFromPush(parseJson(R"({"id":40,)" + notification + "}"));
    QCOMPARE(pushed->notificationID, 40);
    QCOMPARE(pushed->recipientID, 0);
    QVERIFY(!pushed->readAt && !pushed->createdAt && !pushed->deletedAt);
}

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
PELVORA_GUILESS_TEST(TestNotificationRecords)
#include "tst_notification_records.moc"

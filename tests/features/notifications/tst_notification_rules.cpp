// The pure rules of the notification screens: where a new row goes, the unread counter and read state per
// event, the row menu by access, the recipients' search, the add picker's exclusions, the deleter's text,
// the inbox's placement of a pushed item, and the form's recipients and edit test.
#include "api/members/member_readers.h"
#include "features/notifications/form/notification_form_body.h"
#include "features/notifications/inbox/inbox_rules.h"
#include "features/notifications/list/notification_list_rows.h"
#include "features/notifications/list/notification_search_dialog.h"
#include "features/notifications/notification_counter.h"
#include "features/notifications/recipients/recipient_rules.h"
#include "support/harness/metatypes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelvora;

namespace {

// Rows with nothing but an id, since the insert position is worked out from ids, order and
// completeness alone.
QList<NotificationRow> rowsOf(const QList<qint64>& ids) {
    QList<NotificationRow> rows;
    for (qint64 id : ids) {
        auto row = std::make_shared<NotificationListItem>();
        row->id = id;
        rows << row;
    }
    return rows;
}

// none: no delivery; "unread": a delivery without read time; "read": with one.
std::shared_ptr<NotificationListItem> rowWith(const QString& delivery) {
    // The id 5 shows up again in the row keys NT5 and N5. Any word other than "unread" and "read",
    // such as an empty one, leaves the row without a delivery.
    auto row = std::make_shared<NotificationListItem>();
    row->id = 5;
    if (delivery == QLatin1String("unread"))
        row->recipient = NotificationReadState{};
    else if (delivery == QLatin1String("read"))
        row->recipient = NotificationReadState{JalaliDate(1403, 5, 1, ClockTime{9, 0, 0})};
    return row;
}

// One loaded recipient row. Without the last argument the delivery counts as not deleted, which
// matters to the add picker.
RecipientRow recipient(qint64 id, const QString& first, const QString& last, const QString& mobile,
                       std::optional<qint64> deletedBy = std::nullopt) {
    RecipientRow r;
    r.recipientID = id;
    r.firstName = first;
    r.lastName = last;
    r.mobile = mobile;
    r.deletedBy = deletedBy;
    return r;
}

// Inbox rows with ids only. The caller has to give them newest first, as the placement rule
// expects.
QList<InboxRow> inboxOf(const QList<qint64>& ids) {
    QList<InboxRow> items;
    for (qint64 id : ids) {
        auto item = std::make_shared<InboxItem>();
        item->notificationID = id;
        items << item;
    }
    return items;
}

// A member whose user is chosen apart from the member's own id, so a mix-up of the two numbers
// shows. No user at all is allowed and stands for a member who cannot be sent anything.
MemberBrief memberWithUser(qint64 id, std::optional<qint64> user) {
    MemberBrief m = makeMemberBrief(id, PersonName{QStringLiteral("رضا"), QStringLiteral("نوری")});
    m.userID = user;
    return m;
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry the enums in a QVariant. They have to
// stand outside any namespace and before the first use in the class.
Q_DECLARE_METATYPE(NotificationSortItem)
Q_DECLARE_METATYPE(NotificationEvent)
Q_DECLARE_METATYPE(InboxPushPlacement::Kind)

class NotificationRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The expected index is where the new row goes, and -1 says that its place cannot be told
    // until more pages are loaded. "loaded" must be in the order that "sort" names.
    void insertIndex_data() {
        QTest::addColumn<QList<qint64>>("loaded");
        QTest::addColumn<NotificationSortItem>("sort");
        QTest::addColumn<bool>("allPages");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("index");
        using S = NotificationSortItem;
        // 8 is smaller than 9 and larger than 7, so it goes before the 7, at index 1.
        QTest::newRow("newest, between") << QList<qint64>{9, 7, 5} << S::newest << false << qint64(8) << 1;
        // In rising order 8 comes after 5 and 7 and before 9, at index 2.
        QTest::newRow("oldest, between") << QList<qint64>{5, 7, 9} << S::oldest << false << qint64(8) << 2;
        // The top of the list is known even with pages left, because newer rows cannot come on a
        // later page.
        QTest::newRow("newest, above all") << QList<qint64>{9, 7, 5} << S::newest << false << qint64(10) << 0;
        // 10 belongs after 9, but rows between them may wait on a page that is not loaded, so
        // there is no index.
        QTest::newRow("oldest, above all, pages left")
            << QList<qint64>{5, 7, 9} << S::oldest << false << qint64(10) << -1;
        // The same row as before with every page present: the end is now known, and the index is
        // the number of rows, 3.
        QTest::newRow("oldest, above all, every page")
            << QList<qint64>{5, 7, 9} << S::oldest << true << qint64(10) << 3;
        QTest::newRow("newest, below all, pages left")
            << QList<qint64>{9, 7, 5} << S::newest << false << qint64(3) << -1;
        // An equal id does not push the new row behind the old one: it takes the old row's index,
        // 1.
        QTest::newRow("same id, newest goes first")
            << QList<qint64>{9, 7, 5} << S::newest << true << qint64(7) << 1;
        // An empty list whose pages are all loaded is a known end, so the first row goes to 0 and
        // not to -1.
        QTest::newRow("empty and complete") << QList<qint64>{} << S::newest << true << qint64(1) << 0;
    }
    void insertIndex() {
        QFETCH(QList<qint64>, loaded);
        QFETCH(NotificationSortItem, sort);
        QFETCH(bool, allPages);
        QFETCH(qint64, id);
        QFETCH(int, index);
        QCOMPARE(notificationInsertIndex(rowsOf(loaded), allPages, id, sort), index);
    }

    // Every counter event on rows without a delivery, with an unread one and with a read one.
    void counterEvents_data() {
        // Each row gives the state before the event, the facts that come with it, the change of
        // the counter and the state afterwards. An empty word means no delivery, both in
        // "delivery" and in "after".
        QTest::addColumn<NotificationEvent>("event");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<bool>("mayRead");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("reply"); // contentReceived: the reply's delivery
        QTest::addColumn<bool>("userAmong");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("after"); // the row's delivery after the event
        using E = NotificationEvent;
        QTest::newRow("created unread")
            << E::created << "unread" << true << false << "" << false << 1 << "unread";
        QTest::newRow("created, not a recipient")
            << E::created << "" << true << false << "" << false << 0 << "";
        // The counter falls although the row keeps its unread delivery: the event settles the
        // count and leaves the row as it is.
        QTest::newRow("deleted for all while unread")
            << E::deletedForAll << "unread" << true << false << "" << false << -1 << "unread";
        QTest::newRow("deleted for all once read")
            << E::deletedForAll << "read" << true << false << "" << false << 0 << "read";
        // The reply's read time moves the row from unread to read, and that step is what costs
        // one.
        QTest::newRow("content of an unread row")
            << E::contentReceived << "unread" << true << false << "read" << false << -1 << "read";
        QTest::newRow("content of a read row")
            << E::contentReceived << "read" << true << false << "read" << false << 0 << "read";
        // A cached reply proves nothing about the server, so neither the counter nor the row
        // moves.
        QTest::newRow("content, cached reply")
            << E::contentReceived << "unread" << true << true << "unread" << false << 0 << "unread";
        // The reply is fresh, but the server recorded no reading, so the row stays unread and
        // still counts.
        QTest::newRow("content, server still unread")
            << E::contentReceived << "unread" << true << false << "unread" << false << 0 << "unread";
        QTest::newRow("content, reader not a recipient")
            << E::contentReceived << "" << true << false << "" << false << 0 << "";
        // A reader without the section has no delivery on the row, so the row's state cannot tell
        // that it was unread. The fresh reply with a read time counts as the first reading, and
        // the row takes that delivery.
        QTest::newRow("content without section access, no delivery on the row")
            << E::contentReceived << "" << false << false << "read" << false << -1 << "read";
        // Details need no receipt in the reply: loading them is enough to mark an unread row as
        // read.
        QTest::newRow("details of an unread row")
            << E::detailsLoaded << "unread" << true << false << "" << false << -1 << "read";
        QTest::newRow("details of a read row")
            << E::detailsLoaded << "read" << true << false << "" << false << 0 << "read";
        // The user becomes a recipient, so the row gets a new unread delivery and the counter
        // rises by one.
        QTest::newRow("recipients added with the user")
            << E::recipientsAdded << "" << true << false << "" << true << 1 << "unread";
        QTest::newRow("recipients added without the user")
            << E::recipientsAdded << "" << true << false << "" << false << 0 << "";
        // The delivery leaves the row altogether, and since it was unread its share of the counter
        // goes with it.
        QTest::newRow("own unread delivery removed")
            << E::recipientRemoved << "unread" << true << false << "" << true << -1 << "";
        QTest::newRow("own read delivery removed")
            << E::recipientRemoved << "read" << true << false << "" << true << 0 << "";
        // The user's own unread delivery stays, because the removed one belongs to somebody else.
        QTest::newRow("another's delivery removed")
            << E::recipientRemoved << "unread" << true << false << "" << false << 0 << "unread";
    }
    void counterEvents() {
        QFETCH(NotificationEvent, event);
        QFETCH(QString, delivery);
        QFETCH(bool, mayRead);
        QFETCH(bool, cached);
        QFETCH(QString, reply);
        QFETCH(bool, userAmong);
        QFETCH(int, delta);
        QFETCH(QString, after);
        auto row = rowWith(delivery);
        NotificationEventFacts facts;
        facts.cached = cached;
        // An empty word leaves the receipt unset, which differs from a receipt without a read
        // time: that is the "unread" reply.
        if (!reply.isEmpty())
            facts.replyReceipt = rowWith(reply)->recipient;
        facts.userAmong = userAmong;
        // Derived from the row's own state, so the fact and the row cannot contradict each other
        // in a table row.
        facts.removedWasRead = delivery == QLatin1String("read");
        MyFund fund;
        // Starting at 3 leaves room in both directions, so a change of -1 is not hidden by a limit
        // at zero.
        fund.unreadNotificationCount = 3;
        // Both spies have to exist before the event, as they record only signals emitted after
        // their creation.
        QSignalSpy fundChanged(&fund, &Fund::changed);
        QSignalSpy rowChanged(row.get(), &FundNotification::changed);
        applyNotificationEvent(event, &fund, row.get(), mayRead, facts);
        QCOMPARE(fund.unreadNotificationCount, 3 + delta);
        // One signal for a changed count and none for an unchanged one, so listeners are not woken
        // for nothing.
        QCOMPARE(fundChanged.size(), delta != 0 ? 1 : 0);
        // Turns the row's delivery back into the words of the table, the reverse of rowWith.
        const QString shown = !row->recipient          ? QString()
                              : row->recipient->readAt ? QStringLiteral("read")
                                                       : QStringLiteral("unread");
        QCOMPARE(shown, after);
        // The row signals exactly when its state changed, whatever the counter did. Deleting for
        // all while unread changes the count by -1, yet "unread" stays "unread" and the row must
        // keep silent.
        QCOMPARE(rowChanged.size() > 0, shown != delivery);
    }

    // The list's start sets the counter to the server's count, whatever it was.
    void statisticsSetTheCounter() {
        MyFund fund;
        // A start below zero tells setting from adding: adding 4 would give 2, while the expected
        // result is 4.
        fund.unreadNotificationCount = -2;
        NotificationEventFacts facts;
        facts.unreadCount = 4;
        // This event concerns no single row, so a null row has to be accepted.
        applyNotificationEvent(NotificationEvent::statisticsArrived, &fund, nullptr, true, facts);
        QCOMPARE(fund.unreadNotificationCount, qint64(4));
    }

    // An unread row read twice lowers the counter once; a cached reply never lowers it.
    void contentTwice() {
        auto row = rowWith("unread");
        MyFund fund;
        fund.unreadNotificationCount = 2;
        NotificationEventFacts cachedReply;
        cachedReply.cached = true;
        // A receipt without a read time, as the cache holds it for an unread item.
        cachedReply.replyReceipt = NotificationReadState{};
        applyNotificationEvent(NotificationEvent::contentReceived, &fund, row.get(), true, cachedReply);
        applyNotificationEvent(NotificationEvent::contentReceived, &fund, row.get(), true, cachedReply);
        QCOMPARE(fund.unreadNotificationCount, qint64(2));
        NotificationEventFacts fresh;
        fresh.replyReceipt = rowWith("read")->recipient;
        // The first fresh reply marks the row as read and takes the counter from 2 to 1. The
        // second finds a read row and changes nothing.
        applyNotificationEvent(NotificationEvent::contentReceived, &fund, row.get(), true, fresh);
        applyNotificationEvent(NotificationEvent::contentReceived, &fund, row.get(), true, fresh);
        QCOMPARE(fund.unreadNotificationCount, qint64(1));
    }

    void menuByAccess_data() {
        QTest::addColumn<AccessLevel>("access");
        QTest::addColumn<QList<int>>("entries");
        using M = NotificationMenuEntry;
        QTest::newRow("none") << AccessLevel::none << QList<int>{};
        // A reader gets the details where a writer gets edit and remove. The order is part of the
        // expectation.
        QTest::newRow("read") << AccessLevel::read
                              << QList<int>{int(M::recipients), int(M::divider), int(M::details)};
        QTest::newRow("readWrite") << AccessLevel::readWrite
                                   << QList<int>{int(M::recipients), int(M::divider), int(M::edit),
                                                 int(M::remove)};
    }
    void menuByAccess() {
        QFETCH(AccessLevel, access);
        QFETCH(QList<int>, entries);
        // The entries are compared as integers, the type in which the table stores them.
        QList<int> shown;
        for (NotificationMenuEntry entry : notificationRowMenu(access))
            shown << int(entry);
        QCOMPARE(shown, entries);
    }

    void rowContent() {
        auto row = rowWith("unread");
        row->title = QStringLiteral("جلسه");
        // Holds both kinds of line break, and "\r\n" has to become a single blank.
        row->content = QStringLiteral("سطر اول\nسطر دوم\r\nسوم");
        row->priority = QStringLiteral("بالا");
        row->createdAt = JalaliDate(1403, 5, 9, ClockTime{14, 7, 0});
        // The second argument chooses the wide or the narrow layout, which also shows in the key:
        // NT5 against N5. The third tells whether the reader has access to the section.
        const ListRowContent wide = notificationRowContent(*row, true, true);
        QCOMPARE(wide.key, QStringLiteral("NT5"));
        QCOMPARE(wide.cells.at(0).pills.size(), 1);
        QCOMPARE(wide.cells.at(0).pills.at(0).text, QStringLiteral("مهم"));
        // The breaks are flattened so that the text can fill its two lines, and the ellipsis is
        // appended even to this short text.
        QCOMPARE(wide.cells.at(1).text, QStringLiteral("سطر اول سطر دوم سوم…"));
        QCOMPARE(wide.cells.at(1).maxLines, 2);
        // The time stands before the date, and minute 7, month 5 and day 9 are padded to two
        // digits.
        QCOMPARE(wide.cells.at(2).text, QStringLiteral("14:07 1403/05/09"));
        QVERIFY(wide.unread);
        row->priority = QStringLiteral("متوسط");
        row->recipient = rowWith("read")->recipient;
        // The same row with normal priority and a read delivery, so the pill and the unread mark
        // must both be gone.
        const ListRowContent narrow = notificationRowContent(*row, false, true);
        QCOMPARE(narrow.key, QStringLiteral("N5"));
        QVERIFY(narrow.cells.at(0).pills.isEmpty());
        QVERIFY(!narrow.unread);
        // A row the reader does not receive: unread only for a reader without the section.
        row->recipient.reset();
        QVERIFY(!notificationRowContent(*row, true, true).unread);
        QVERIFY(notificationRowContent(*row, true, false).unread);
    }

    void searchRange() {
        const NotificationFilter both =
            notificationFilterOf(QStringLiteral("1403/01/05"), QStringLiteral("1403/02/10"));
        QVERIFY(both.createdAt);
        // The start is taken from the first second of its day and the end up to the last one,
        // 23:59:59. Without that, notifications created during 1403/02/10 would fall outside a
        // range that ends on it.
        QCOMPARE(*both.createdAt->from, JalaliDate(1403, 1, 5, ClockTime{0, 0, 0}));
        QCOMPARE(*both.createdAt->to, JalaliDate(1403, 2, 10, ClockTime{23, 59, 59}));
        const NotificationFilter open = notificationFilterOf(QString(), QStringLiteral("1403/02/10"));
        // An empty start leaves that end open instead of dropping the whole range.
        QVERIFY(open.createdAt && !open.createdAt->from);
        QVERIFY(!notificationFilterOf(QString(), QString()).createdAt);
        // An unreadable date counts as an empty one, so with both ends missing there is no range
        // at all.
        QVERIFY(!notificationFilterOf(QStringLiteral("نامعتبر"), QString()).createdAt);
        // Back to dates without times, so the dialog shows what was typed.
        QCOMPARE(notificationRangeStartText(both), QStringLiteral("1403/01/05"));
        QCOMPARE(notificationRangeEndText(both), QStringLiteral("1403/02/10"));
    }

    void recipientsFilter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("empty shows all") << QString() << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("blanks show all") << QStringLiteral("  ") << QList<qint64>{1, 2, 3, 4};
        // Matches the start of the mobiles of 1 and 3. The mobile of 4 begins with 0919 and that
        // of 2 with 0935.
        QTest::newRow("mobile digits") << QStringLiteral("0912") << QList<qint64>{1, 3};
        // A match inside a name is enough: the letters stand in the middle of the first name of 2
        // and of the last name of 3.
        QTest::newRow("partial name") << QStringLiteral("حمد") << QList<qint64>{2, 3};
        // First and last name are searched as one text with a blank between them, so a search may
        // run across both.
        QTest::newRow("first and start of last") << QStringLiteral("مریم کر") << QList<qint64>{3};
        QTest::newRow("no match") << QStringLiteral("0936") << QList<qint64>{};
        // The last name of 4 is stored with a zero-width non-joiner (U+200C). This row and the
        // next two type it with a blank, with nothing and with the Arabic kaf, and all of them
        // have to find it.
        QTest::newRow("a blank for the stored non-joiner") << QStringLiteral("نیک نام") << QList<qint64>{4};
        QTest::newRow("joined for the stored non-joiner") << QStringLiteral("نیکنام") << QList<qint64>{4};
        QTest::newRow("Arabic kaf") << QStringLiteral("نيك\u200cنام") << QList<qint64>{4};
    }
    void recipientsFilter() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, shown);
        const QList<RecipientRow> all{
            recipient(1, QStringLiteral("رضا"), QStringLiteral("نوری"), QStringLiteral("09121112233")),
            recipient(2, QStringLiteral("احمد"), QStringLiteral("صادقی"), QStringLiteral("09351112233")),
            recipient(3, QStringLiteral("مریم"), QStringLiteral("کرمی محمدی"), QStringLiteral("09124445566")),
            recipient(4, QStringLiteral("سینا"), QStringLiteral("نیک\u200cنام"),
                      QStringLiteral("09190001122"))};
        QList<qint64> ids;
        // The ids are collected in the order returned, so the check also covers that filtering
        // keeps the order of the rows.
        for (const RecipientRow& r : filterRecipients(all, text))
            ids << r.recipientID;
        QCOMPARE(ids, shown);
    }

    // The add picker leaves out the loaded recipients' users, except those whose delivery was deleted.
    void pickerExclusions() {
        // User 21 has a live delivery, while that of user 22 was deleted by user 1, so 22 may be
        // chosen again.
        const QList<RecipientRow> loaded{recipient(21, {}, {}, {}), recipient(22, {}, {}, {}, qint64(1))};
        const MemberSummaryFilter filter = recipientPickerFilter(loaded);
        // Withdrawn members and members without a user are left out, since a notification goes to
        // a user.
        QCOMPARE(filter.withdrawn, std::optional<bool>(false));
        QCOMPARE(filter.hasUser, std::optional<bool>(true));
        // The member ids 1 to 3 differ from the user ids 21 to 23, so excluding by the wrong
        // number would show in the result.
        const Json body = Json::parse(R"({"data":{"members":[
            {"id":1,"userID":21,"membershipNumber":1,"permissions":{},"profile":{"firstName":"a","lastName":"b"}},
            {"id":2,"userID":22,"membershipNumber":2,"permissions":{},"profile":{"firstName":"c","lastName":"d"}},
            {"id":3,"userID":23,"membershipNumber":3,"permissions":{},"profile":{"firstName":"e","lastName":"f"}}]}})");
        QList<qint64> offered;
        // The filter is applied while the reply is parsed. User 21 is excluded, so member 1 drops
        // out and members 2 and 3 remain.
        for (const MemberBrief& m : parseMemberBriefs(body, filter))
            offered << m.id;
        QCOMPARE(offered, (QList<qint64>{2, 3}));
    }

    void deleterText_data() {
        QTest::addColumn<std::optional<qint64>>("deletedBy");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("text");
        // The delivery is user 30's; the deleter's name in the reply is "مدیر صندوق".
        QTest::newRow("by the recipient")
            << std::optional<qint64>(30) << qint64(1) << "توسط دریافت‌کننده";
        // Deleter and recipient are the same user, but so is the reader, so the name is shown
        // instead of the wording for others.
        QTest::newRow("by the recipient, who reads it")
            << std::optional<qint64>(30) << qint64(30) << "مدیر صندوق";
        QTest::newRow("by someone else") << std::optional<qint64>(2) << qint64(1) << "مدیر صندوق";
        QTest::newRow("by the reader") << std::optional<qint64>(1) << qint64(1) << "مدیر صندوق";
    }
    void deleterText() {
        QFETCH(std::optional<qint64>, deletedBy);
        QFETCH(qint64, userId);
        QFETCH(QString, text);
        RecipientNotification delivery;
        delivery.recipientID = 30;
        delivery.deletedAt = JalaliDate(1403, 5, 1);
        delivery.deletedBy = deletedBy;
        delivery.deleter = UserName{QStringLiteral("مدیر"), QStringLiteral("صندوق")};
        // The namespace is needed, because inside the class the plain name means this test slot.
        QCOMPARE(pelvora::deleterText(delivery, userId), text);
        // Without a deleter the name has nothing to come from, and the fallback text appears. The
        // wording for a recipient's own deletion needs no name, so that row is left out of the
        // second check.
        delivery.deleter.reset();
        if (text != QStringLiteral("توسط دریافت‌کننده"))
            QCOMPARE(pelvora::deleterText(delivery, userId), QStringLiteral("نامشخص"));
    }

    void detailLines() {
        FundNotificationData row;
        // The delivery below gets no creation time of its own, so the first line has to use this
        // one.
        row.createdAt = JalaliDate(1403, 5, 1, ClockTime{8, 5, 0});
        RecipientNotification delivery;
        delivery.recipientID = 30;
        delivery.creator = UserName{QStringLiteral("مدیر"), QStringLiteral("صندوق")};
        // The reader is user 1 and not the recipient 30, which decides the wording of the deletion
        // line further down.
        QList<RecipientDetailLine> lines = recipientDetailLines(delivery, row, 1);
        QCOMPARE(lines.size(), 1); // neither read nor deleted
        QCOMPARE(lines.at(0).text, QStringLiteral(" 08:05 1403/05/01 مدیر صندوق")); // the row's time
        // With a read and a delete time the lines grow from one to three, in the order created,
        // read, deleted.
        delivery.readAt = JalaliDate(1403, 5, 2, ClockTime{9, 0, 0});
        delivery.deletedAt = JalaliDate(1403, 5, 3, ClockTime{10, 0, 0});
        delivery.deletedBy = 30;
        lines = recipientDetailLines(delivery, row, 1);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1).text, QStringLiteral(" 09:00 1403/05/02"));
        // User 30 deleted the own delivery and user 1 reads it, so the line ends with the
        // recipient wording, as in deleterText.
        QCOMPARE(lines.at(2).text, QStringLiteral(" 10:00 1403/05/03 توسط دریافت‌کننده"));
    }

    void pushPlacement_data() {
        QTest::addColumn<bool>("allPages");
        QTest::addColumn<qint64>("pushed");
        QTest::addColumn<InboxPushPlacement::Kind>("kind");
        QTest::addColumn<int>("index");
        using K = InboxPushPlacement::Kind;
        // 25 lies between 30 and 20, so it is inserted at index 1; an equal id, in the next row,
        // replaces the item at that index instead.
        QTest::newRow("between, more pages") << false << qint64(25) << K::insert << 1;
        QTest::newRow("same id, more pages") << false << qint64(20) << K::replace << 1;
        // Unloaded items may lie between 10 and 5, so there is no position to give and the index
        // is -1.
        QTest::newRow("below all, more pages") << false << qint64(5) << K::reload << -1;
        QTest::newRow("above all") << false << qint64(40) << K::insert << 0;
        // The end is known here, and the index equals the number of loaded items, 3.
        QTest::newRow("below all, every page") << true << qint64(5) << K::append << 3;
    }
    void pushPlacement() {
        QFETCH(bool, allPages);
        QFETCH(qint64, pushed);
        QFETCH(InboxPushPlacement::Kind, kind);
        QFETCH(int, index);
        // Only two flags are set: the list exists, and no first page is reported as coming.
        // Otherwise the push would be ignored, as pushIgnored shows.
        InboxListState state;
        state.built = true;
        state.allPagesLoaded = allPages;
        const InboxPushPlacement placement = inboxPushPlacement(inboxOf({30, 20, 10}), state, pushed);
        QCOMPARE(placement.kind, kind);
        QCOMPARE(placement.index, index);
    }

    // No list, or a first page still coming: the pushed item is left to the page.
    void pushIgnored() {
        // The default state stands for a screen that has built no list yet.
        InboxListState none;
        QCOMPARE(inboxPushPlacement({}, none, 5).kind, InboxPushPlacement::Kind::ignore);
        InboxListState loading;
        loading.built = true;
        loading.firstPageLoading = true;
        QCOMPARE(inboxPushPlacement({}, loading, 5).kind, InboxPushPlacement::Kind::ignore);
        InboxListState emptyDone;
        emptyDone.built = true;
        emptyDone.allPagesLoaded = true;
        // An empty inbox that is fully loaded is not ignored: the pushed item becomes its first
        // one, at index 0.
        QCOMPARE(inboxPushPlacement({}, emptyDone, 5),
                 (InboxPushPlacement{InboxPushPlacement::Kind::append, 0}));
    }

    void formRecipients_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("userAmong");
        // Choosing everybody sends an empty list instead of all the user ids, so empty ids have to
        // be read together with that choice.
        QTest::newRow("every member chosen: none sent") << true << QList<qint64>{} << false;
        // The user ids 21 and 22 are sent, not the member ids 1 and 2. Member 3 has no user and
        // drops out without an error.
        QTest::newRow("all but one: their users") << false << QList<qint64>{21, 22} << false;
    }
    void formRecipients() {
        QFETCH(bool, all);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, userAmong);
        const QList<MemberBrief> chosen{memberWithUser(1, 21), memberWithUser(2, 22),
                                        memberWithUser(3, std::nullopt)};
        // 7 is the user who writes the notification. No chosen member has that user, so userAmong
        // is false in both rows.
        const NotificationRecipientChoice choice = recipientChoiceOf(chosen, all, 7);
        QCOMPARE(choice.recipientIds, ids);
        QCOMPARE(choice.userAmong, userAmong);
        // The opposite case: member 4 belongs to user 7. The form needs this to know that the
        // writer gets an unread delivery too.
        QVERIFY(recipientChoiceOf({memberWithUser(4, 7)}, false, 7).userAmong);
    }

    void editChanges_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("important");
        QTest::addColumn<bool>("changes");
        // Blanks around the title and a line break after the text are trimmed before the
        // comparison, so they are no edit.
        QTest::newRow("blanks only") << "  جلسه "
                                     << "متن\n"
                                     << false << false;
        // Title and text are equal, so only the priority can make the difference.
        QTest::newRow("importance only") << "جلسه"
                                         << "متن" << true << true;
        QTest::newRow("title") << "جلسه دوم"
                               << "متن" << false << true;
        QTest::newRow("text") << "جلسه"
                              << "متن تازه" << false << true;
    }
    void editChanges() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(bool, important);
        QFETCH(bool, changes);
        FundNotificationData row;
        row.id = 5;
        row.title = QStringLiteral("جلسه");
        row.content = QStringLiteral("متن");
        row.priority = QStringLiteral("متوسط");
        // The form knows importance only as yes or no, which becomes one of two priority texts;
        // the row above holds the one for no.
        const FundNotificationData edited = notificationOfForm({title, content, important}, 5);
        QCOMPARE(notificationEditChanges(row, edited), changes);
        QCOMPARE(edited.priority, important ? QStringLiteral("بالا") : QStringLiteral("متوسط"));
    }

    // The rows of the recipients come sorted by last name in Persian order, then by id.
    void recipientsSorted() {
        // Ids and last names run in different orders here, so neither the order of the reply nor
        // an order by id gives the expected list. Plain code point order fails too, since it puts
        // پ, چ and ژ after ع. The two spellings of the same name, with Arabic and with Persian
        // yeh, have to compare as equal, and then the ids decide: 8 before 9.
        const Json data = Json::parse(R"({"recipients":[
            {"recipientID":5,"mobile":989121110001,"firstName":"a","lastName":"گلی"},
            {"recipientID":4,"mobile":989121110002,"firstName":"a","lastName":"کاظمی"},
            {"recipientID":3,"mobile":989121110003,"firstName":"a","lastName":"پاکزاد"},
            {"recipientID":2,"mobile":989121110004,"firstName":"a","lastName":"بهرامی"},
            {"recipientID":9,"mobile":989121110005,"firstName":"a","lastName":"علي"},
            {"recipientID":8,"mobile":989121110006,"firstName":"a","lastName":"علی"},
            {"recipientID":7,"mobile":989121110007,"firstName":"a","lastName":"چراغی"},
            {"recipientID":6,"mobile":989121110008,"firstName":"a","lastName":"ژاله\u200cای"}]})");
        QList<qint64> order;
        for (const RecipientRow& r : parseRecipientRows(data))
            order << r.recipientID;
        // ب پ چ ژ ع(ی/ي: by id) ک گ
        QCOMPARE(order, (QList<qint64>{2, 3, 7, 6, 8, 9, 4, 5}));
    }
};

// The moc include that follows is needed because the class with Q_OBJECT is defined in a source
// file, not in a header.
PELVORA_TEST(NotificationRulesTest)
#include "tst_notification_rules.moc"

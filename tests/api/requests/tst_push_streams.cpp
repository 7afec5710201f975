/*
 * Feeds pushed messages into a fake platform and checks which signals come out of two streams that
 * share one PushMessaging. A message maps keys such as request, fund, invite and notification to
 * JSON texts, and each stream picks out the entries it understands. The spies are read straight
 * after the emit, without running an event loop, so the way from platform to stream has to be
 * synchronous.
 */
#include <QSignalSpy>
#include <QTest>

#include "api/requests/push_streams.h"
#include "core/prefs/memory_preferences.h"
#include "support/fakes/fake_push_platform.h"

using namespace pelvora;

namespace {

// The JSON is given as UTF-8 bytes and stored as text, which keeps the Persian values intact.
PushMessage message(std::initializer_list<std::pair<QString, QByteArray>> entries) {
    PushMessage m;
    for (const auto& [key, json] : entries)
        m.data.insert(key, QString::fromUtf8(json));
    return m;
}

// Fund 7 with member 31 goes along with every join case, so a row expecting other ids shows that
// this entry was not used.
const QByteArray approvedFund =
    R"({"id":7,"name":"صندوق خانواده","status":"فعال","member":{"id":31,"membershipNumber":4,"membershipDate":"2024-03-20","permissions":{}},)"
    R"("pendingRequestCount":0,"unreadNotificationCount":2})";

// The declaration order matters: the messaging needs the platform, the streams need the messaging,
// and the spies point at the streams. Members are built in this order and destroyed in reverse.
struct Streams {
    std::shared_ptr<test::FakePushPlatform> platform = std::make_shared<test::FakePushPlatform>();
    std::shared_ptr<PushMessaging> messaging =
        std::make_shared<PushMessaging>(platform, nullptr, std::make_shared<MemoryPreferences>());
    PushRequestStream requests{messaging};
    PushNotificationStream notifications{messaging};
    QSignalSpy joined{&requests, &PushRequestStream::approvedJoinFund};
    QSignalSpy invited{&requests, &PushRequestStream::requestPushed};
    QSignalSpy requestFailures{&requests, &PushRequestStream::failed};
    QSignalSpy notified{&notifications, &PushNotificationStream::notificationPushed};
    QSignalSpy inbox{&notifications, &PushNotificationStream::inboxNotificationPushed};
};

// A pushed request with the fund approved; how many answers pass, and the fund and member of the first.
struct JoinAnswerCase {
    QByteArray request;
    // Selects the platform signal: messageOpened when true, messageReceived when false.
    bool opened;
    int passed;
    // Compared only when an answer passes, so the rows with passed at 0 leave both ids at 0.
    qint64 fundId;
    qint64 memberId;
};

} // namespace

Q_DECLARE_METATYPE(JoinAnswerCase)

class TestPushStreams : public QObject {
    Q_OBJECT
private slots:
    void joinAnswers_data() {
        QTest::addColumn<JoinAnswerCase>("c");
        QTest::newRow("approved") << JoinAnswerCase{
            .request = QByteArray(R"({"id":0,"type":"پیوستن","status":"تایید شده","fundID":7})"),
            .opened = false,
            .passed = 1,
            .fundId = 7,
            .memberId = 31};
        // The message still carries fund 7, but a refusal yields a fund with the request's fundID,
        // 9, and a member id of 0.
        QTest::newRow("refused: a fund made for the request")
            << JoinAnswerCase{.request = QByteArray(R"({"type":"پیوستن","status":"رد شده","fundID":9})"),
                              .opened = false,
                              .passed = 1,
                              .fundId = 9,
                              .memberId = 0};
        // Differs from the refused row only in its id, 5, so a non-zero id alone is enough to keep
        // it from passing.
        QTest::newRow("a stored request is not an answer") << JoinAnswerCase{
            .request = QByteArray(R"({"id":5,"type":"پیوستن","status":"رد شده","fundID":9})"),
            .opened = false,
            .passed = 0,
            .fundId = 0,
            .memberId = 0};
        QTest::newRow("another type") << JoinAnswerCase{
            .request = QByteArray(R"({"id":0,"type":"وام","status":"تایید شده","fundID":9})"),
            .opened = false,
            .passed = 0,
            .fundId = 0,
            .memberId = 0};
        // The same request as in the first row. Only the signal that delivers it differs, and that
        // alone holds it back.
        QTest::newRow("opened messages are not answers") << JoinAnswerCase{
            .request = QByteArray(R"({"id":0,"type":"پیوستن","status":"تایید شده","fundID":7})"),
            .opened = true,
            .passed = 0,
            .fundId = 0,
            .memberId = 0};
    }
    void joinAnswers() {
        QFETCH(JoinAnswerCase, c);
        Streams s;
        const PushMessage m = message({{"request", c.request}, {"fund", approvedFund}});
        if (c.opened)
            emit s.platform->messageOpened(m);
        else
            emit s.platform->messageReceived(m);
        // Comparing the first failure's text with an empty string makes a failing row print the
        // reason, where a size check would show just a number.
        QCOMPARE(s.requestFailures.size() ? s.requestFailures.first().first().toString() : QString(),
                 QString());
        QCOMPARE(s.joined.size(), c.passed);
        // Calling first() on an empty spy is invalid, so the fund is examined only if one was
        // expected.
        if (c.passed) {
            const auto fund = s.joined.first().first().value<std::shared_ptr<MyFund>>();
            QCOMPARE(fund->id, c.fundId);
            QCOMPARE(fund->member.id, c.memberId);
        }
    }

    void oneMessageReachesBothStreams() {
        Streams s;
        // Unlike a join answer, an invitation and a notification do pass when the message was
        // opened.
        emit s.platform->messageOpened(
            message({{"invite", R"({"id":12,"type":"پیوستن","createdBy":3,"createdFor":8})"},
                     {"notification",
                      R"({"id":40,"title":"جلسه","content":"متن","createdAt":"2024-03-20T08:30:00Z"})"}}));
        QCOMPARE(s.invited.size(), 1);
        const auto invitation = s.invited.first().first().value<FundRequestItem>();
        QCOMPARE(invitation.id, 12);
        QVERIFY(isInvitation(invitation));
        QCOMPARE(s.notified.size(), 1);
        QCOMPARE(s.inbox.size(), 1);
        // The pushed notification is an unread inbox item of no stored delivery.
        const auto item = s.inbox.first().first().value<std::shared_ptr<InboxItem>>();
        QCOMPARE(item->notificationID, 40);
        QCOMPARE(item->recipientID, 0);
        // This createdAt belongs to the delivery and stays empty, even though the pushed
        // notification has a createdAt of its own.
        QVERIFY(!item->readAt && !item->createdAt);
        QCOMPARE(item->notification->id, 40);
        QCOMPARE(item->notification->title, QStringLiteral("جلسه"));
        QCOMPARE(s.joined.size(), 0);
    }

    void malformedTextsAreReportedToTheListener() {
        Streams s;
        QSignalSpy notificationFailures(&s.notifications, &PushNotificationStream::failed);
        // Two kinds of bad text: the first is not JSON at all, the second is valid JSON but an
        // array where an object is needed.
        emit s.platform->messageReceived(message({{"invite", "{broken"}, {"notification", "[]"}}));
        QCOMPARE(s.invited.size(), 0);
        // Each stream reports its own entry once, and the broken invite does not stop the other
        // stream from handling the notification.
        QCOMPARE(s.requestFailures.size(), 1);
        QCOMPARE(notificationFailures.size(), 1);
    }
};

PELVORA_GUILESS_TEST(TestPushStreams)
#include "tst_push_streams.moc"

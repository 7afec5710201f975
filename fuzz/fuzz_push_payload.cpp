// Pushed messages: the input's lines are key, value, key, value, … of the message's data (the values hold
// the JSON texts the streams read: "request", "fund", "invite", "notification"), received and opened, and
// what the streams hand on shown as the request list and the inbox show it. The streams answer a bad text
// with their `failed` signal; nothing may escape them.

#include "fuzz_input.h"

#include "api/requests/push_streams.h"
#include "features/notifications/inbox/inbox_rules.h"
#include "features/requests/list/request_list_rows.h"

#include <QList>

#include <memory>

namespace {

class SilentPushPlatform : public pelvora::PushPlatform {
public:
    QCoro::Task<pelvora::PushPermission> permissionStatus() override {
        co_return pelvora::PushPermission::denied;
    }
    QCoro::Task<pelvora::PushPermission> requestPermission() override {
        co_return pelvora::PushPermission::denied;
    }
    QCoro::Task<std::optional<QString>> currentToken() override { co_return std::nullopt; }
    QCoro::Task<void> subscribeTopic(QString) override { co_return; }
    QCoro::Task<void> unsubscribeTopic(QString) override { co_return; }
    QCoro::Task<void> deleteToken() override { co_return; }
    void deliver(const pelvora::PushMessage& message) {
        emit messageReceived(message);
        emit messageOpened(message);
    }
};

} // namespace

PELVORA_FUZZ_TARGET(push_payload) {
    using namespace pelvora;
    const QList<QByteArray> lines = fuzz::bytesOf(data, size).split('\n');
    PushMessage message;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        message.data.insert(QString::fromUtf8(lines[i]), QString::fromUtf8(lines[i + 1]));

    auto platform = std::make_shared<SilentPushPlatform>();
    auto messaging = std::make_shared<PushMessaging>(platform, nullptr, nullptr);
    PushRequestStream requests(messaging);
    PushNotificationStream notifications(messaging);
    QObject::connect(&requests, &PushRequestStream::approvedJoinFund,
                     [](const std::shared_ptr<MyFund>& fund) { (void)toJsonBytes(toJson(*fund)); });
    QObject::connect(&requests, &PushRequestStream::requestPushed, [](const FundRequestItem& item) {
        for (const bool wide : {false, true})
            (void)requestRowContent(item, wide, {});
    });
    QObject::connect(&notifications, &PushNotificationStream::inboxNotificationPushed,
                     [](const std::shared_ptr<InboxItem>& item) { (void)inboxRowContent(*item); });
    platform->deliver(message);
    return 0;
}

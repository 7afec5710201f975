#pragma once

#include "core/base/json_kit.h"
#include "core/platform/push_messaging.h"
#include "model/funds/fund.h"
#include "model/requests/fund_request.h"
#include "model/requests/notification_recipient.h"

#include <QObject>

#include <memory>

namespace pelvora {

// Pushed answers to the user's join requests and pushed invitations.
class PushRequestStream : public QObject {
    Q_OBJECT
public:
    explicit PushRequestStream(std::shared_ptr<PushMessaging> messaging);

signals:
    // An answered join request: the fund from the message when approved, else a fund made for the
    // refused request's fund id (member id 0, no access).
    void approvedJoinFund(std::shared_ptr<pelvora::MyFund> fund);
    // The "invite" object of a pushed message, read as a request row.
    void requestPushed(const pelvora::FundRequestItem& item);
    // A message whose texts are not the JSON they should be.
    void failed(const QString& error);

private:
    void onReceived(const PushMessage& message);
    void onAny(const PushMessage& message);
    std::shared_ptr<PushMessaging> messaging_;
};

// Pushed notifications for the inbox.
class PushNotificationStream : public QObject {
    Q_OBJECT
public:
    explicit PushNotificationStream(std::shared_ptr<PushMessaging> messaging);

signals:
    void notificationPushed(const pelvora::PushMessage& message);
    // The "notification" object of a pushed message, read as an inbox item (recipientID 0, no dates).
    void inboxNotificationPushed(std::shared_ptr<pelvora::InboxItem> item);
    void failed(const QString& error);

private:
    void onAny(const PushMessage& message);
    std::shared_ptr<PushMessaging> messaging_;
};

} // namespace pelvora

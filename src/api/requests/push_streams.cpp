/*
 * Turns raw push messages into typed signals for join requests, invitations and inbox
 * notifications. The constructors connect to the PushPlatform signals; each handler then looks for
 * its own key in the message data, ignores messages without it, and parses the JSON text found
 * there. A standard exception while parsing becomes a failed signal, so it does not escape into
 * the platform's signal emission.
 */
#include "api/requests/push_streams.h"

#include "model/members/member.h"
#include "model/requests/request_words.h"

namespace pelvora {

namespace {

// The data values are JSON texts, not nested objects, so each is parsed separately. Valid JSON of
// another kind, such as an array, is refused here with the key in the error text.
Json objectUnder(const PushMessage& message, const QString& key) {
    Json value = parseJson(message.data.value(key).toUtf8());
    if (!value.is_object())
        throw ParseError(key.toStdString() + " is not an object");
    return value;
}

} // namespace

PushRequestStream::PushRequestStream(std::shared_ptr<PushMessaging> messaging)
    : messaging_(std::move(messaging)) {
    PushPlatform* platform = messaging_->platform();
    // Answered join requests are handled on receipt only, whereas invitations are handled on
    // receipt and on opening. An invitation message that is both received and opened therefore
    // emits requestPushed twice.
    connect(platform, &PushPlatform::messageReceived, this, &PushRequestStream::onReceived);
    connect(platform, &PushPlatform::messageReceived, this, &PushRequestStream::onAny);
    connect(platform, &PushPlatform::messageOpened, this, &PushRequestStream::onAny);
}

void PushRequestStream::onReceived(const PushMessage& message) {
    if (!message.data.contains(QStringLiteral("request")))
        return;
    try {
        const Json request = objectUnder(message, QStringLiteral("request"));
        // Only a join request whose id is absent, null-like or 0 goes on: an id of 15 returns here
        // silently, without a failed signal.
        if (!sameServerWord(required<QString>(request, "type"), requesttype::join) ||
            optional<qint64>(request, "id").value_or(0) != 0)
            return;
        std::shared_ptr<MyFund> fund;
        if (sameServerWord(required<QString>(request, "status"), requeststatus::approved)) {
            // The "fund" text is needed only for an approved request, and trouble in reading it
            // ends in failed instead of approvedJoinFund.
            fund = parseMyFund(objectUnder(message, QStringLiteral("fund")));
        } else {
            // Any status other than approved comes here, so receivers must look at the fund's
            // contents to tell the two outcomes apart.
            fund =
                std::make_shared<MyFund>(FundData{.id = required<qint64>(request, "fundID")}, makeMember());
        }
        emit approvedJoinFund(fund);
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

void PushRequestStream::onAny(const PushMessage& message) {
    if (!message.data.contains(QStringLiteral("invite")))
        return;
    try {
        emit requestPushed(parseFundRequestItem(objectUnder(message, QStringLiteral("invite"))));
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

PushNotificationStream::PushNotificationStream(std::shared_ptr<PushMessaging> messaging)
    : messaging_(std::move(messaging)) {
    PushPlatform* platform = messaging_->platform();
    connect(platform, &PushPlatform::messageReceived, this, &PushNotificationStream::onAny);
    connect(platform, &PushPlatform::messageOpened, this, &PushNotificationStream::onAny);
}

void PushNotificationStream::onAny(const PushMessage& message) {
    if (!message.data.contains(QStringLiteral("notification")))
        return;
    // Emitted before parsing, so listeners get the raw message even when its text turns out to be
    // unreadable and failed follows.
    emit notificationPushed(message);
    try {
        emit inboxNotificationPushed(inboxItemFromPush(objectUnder(message, QStringLiteral("notification"))));
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

} // namespace pelvora

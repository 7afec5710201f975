#include "api/requests/push_streams.h"

#include "core/l10n/persian_text.h"
#include "model/members/member.h"

namespace pelvora {

namespace {

const QString joinType = QStringLiteral("پیوستن");
const QString approvedStatus = QStringLiteral("تایید شده");

Json objectUnder(const PushMessage& message, const QString& key) {
    Json value = parseJson(message.data.value(key).toUtf8());
    if (!value.is_object())
        throw ParseError(key.toStdString() + " is not an object");
    return value;
}

bool sameWord(const QString& a, const QString& b) {
    return withoutZwnj(a) == withoutZwnj(b);
}

} // namespace

PushRequestStream::PushRequestStream(std::shared_ptr<PushMessaging> messaging)
    : messaging_(std::move(messaging)) {
    PushPlatform* platform = messaging_->platform();
    connect(platform, &PushPlatform::messageReceived, this, &PushRequestStream::onReceived);
    connect(platform, &PushPlatform::messageReceived, this, &PushRequestStream::onAny);
    connect(platform, &PushPlatform::messageOpened, this, &PushRequestStream::onAny);
}

void PushRequestStream::onReceived(const PushMessage& message) {
    if (!message.data.contains(QStringLiteral("request")))
        return;
    try {
        const Json request = objectUnder(message, QStringLiteral("request"));
        if (!sameWord(required<QString>(request, "type"), joinType) ||
            optional<qint64>(request, "id").value_or(0) != 0)
            return;
        std::shared_ptr<MyFund> fund;
        if (sameWord(required<QString>(request, "status"), approvedStatus)) {
            fund = parseMyFund(objectUnder(message, QStringLiteral("fund")));
        } else {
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
        emit requestPushed(objectUnder(message, QStringLiteral("invite")));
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
    emit notificationPushed(message);
    try {
        emit inboxNotificationPushed(objectUnder(message, QStringLiteral("notification")));
    } catch (const std::exception& e) {
        emit failed(QString::fromUtf8(e.what()));
    }
}

} // namespace pelvora

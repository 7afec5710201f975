#pragma once

#include "core/base/json_kit.h"
#include "model/account/sign_in_codes.h"
#include "model/account/user.h"
#include "model/account/user_session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

// ---- request bodies (keys in wire order) ----

// {"profile": profile}
Json updateProfileBody(const UserProfile& profile);
// {"settings": {"sms": null, "email": null, "invite": invite}}
Json updateUserSettingsBody(bool invite);
// {"user": {"password": password}}
Json checkPasswordBody(const QString& password);
// {"user": {"oldPassword": …, "newPassword": …, "passwordHint": …}}, null when not given
Json changePasswordBody(const std::optional<QString>& oldPassword, const std::optional<QString>& newPassword,
                        const std::optional<QString>& passwordHint);
// {"email": {"code": code}}
Json removePasswordWithCodeBody(qint64 code);
// {"user": {"password": …}, "email": {"email": email}}
Json addRecoveryEmailBody(const QString& email, const std::optional<QString>& password);
// {"user": {"password": …}, "email": {"code": code}}
Json confirmRecoveryEmailBody(const std::optional<QString>& password, qint64 code);
// {"user": {"password": …}}
Json removeRecoveryEmailBody(const std::optional<QString>& password);

// {"sms": {"mobile": mobile, "code": null}}
Json sendSmsLoginCodeBody(qint64 mobile);
// {"sms": sms}
Json sendEmailLoginCodeBody(const SmsLoginCode& sms);
// {"sms": …, "user": … or null, "email": … or null, "session": {"fcmToken": null}}
Json signInBody(const SmsLoginCode& sms, const std::optional<User>& user,
                const std::optional<EmailLoginCode>& email);
// {"session": {"fcmToken": token or null}}
Json registerPushTokenBody(const std::optional<QString>& token);

// ---- replies (the whole body, the object holding "data") ----

// data.user, required.
User readUserReply(const Json& body);
// data.user.email, required text.
QString readUserEmailReply(const Json& body);
// data.numbers: absent when "data" or "numbers" is missing; else a list of texts.
std::optional<QStringList> readSmsNumbersReply(const Json& body);
// data.user: absent when "data" or "data.user" is missing (the registration step).
std::optional<User> readSignInReply(const Json& body);
// data.sessions, current first, then by sign-in, latest first.
QList<UserSession> readSessionsReply(const Json& body);

} // namespace pelvora

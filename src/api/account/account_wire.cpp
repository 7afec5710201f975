/*
 * Builds the JSON request bodies of the account calls and reads their replies back into model
 * types, without doing any network work itself. The builders fill the inner objects first and then
 * place them in the outer one, writing an absent optional as an explicit null instead of leaving
 * its key out. The readers take the whole reply body and step into "data" themselves: some require
 * it, others answer nothing when it is absent. Content of the wrong JSON type ends in a ParseError
 * where it is checked here.
 */
#include "api/account/account_wire.h"

#include "model/common/record_json.h"

namespace pelvora {

namespace {

// The "user" member shared by the password check and the recovery e-mail bodies; without a
// password the key stays, holding null.
Json passwordUser(const std::optional<QString>& password) {
    Json user = Json::object();
    user["password"] = orNull(password);
    return user;
}

// The "data" object of a reply, or nothing when it is missing or null.
const Json* optionalData(const Json& body) {
    if (!body.is_object())
        throw ParseError("a reply is not an object");
    const auto it = body.find("data");
    // {} and {"data": null} both give nullptr, while {"data": []} goes on to the type check and
    // throws.
    if (it == body.end() || it->is_null())
        return nullptr;
    if (!it->is_object())
        throw ParseError("'data' is not an object");
    // Points into body, so the result is usable only while the caller's body lives.
    return &*it;
}

} // namespace

Json updateProfileBody(const UserProfile& profile) {
    Json j = Json::object();
    j["profile"] = toJson(profile);
    return j;
}

Json updateUserSettingsBody(bool invite) {
    Json settings = Json::object();
    // Only invite carries a value; the other two keys go out as nulls, not left out.
    settings["sms"] = nullptr;
    settings["email"] = nullptr;
    settings["invite"] = invite;
    Json j = Json::object();
    j["settings"] = std::move(settings);
    return j;
}

Json checkPasswordBody(const QString& password) {
    Json j = Json::object();
    j["user"] = passwordUser(password);
    return j;
}

Json changePasswordBody(const std::optional<QString>& oldPassword, const std::optional<QString>& newPassword,
                        const std::optional<QString>& passwordHint) {
    Json user = Json::object();
    user["oldPassword"] = orNull(oldPassword);
    user["newPassword"] = orNull(newPassword);
    user["passwordHint"] = orNull(passwordHint);
    Json j = Json::object();
    j["user"] = std::move(user);
    return j;
}

Json removePasswordWithCodeBody(qint64 code) {
    Json email = Json::object();
    email["code"] = code;
    Json j = Json::object();
    j["email"] = std::move(email);
    return j;
}

Json addRecoveryEmailBody(const QString& address, const std::optional<QString>& password) {
    Json email = Json::object();
    email["email"] = address;
    Json j = Json::object();
    j["user"] = passwordUser(password);
    j["email"] = std::move(email);
    return j;
}

Json confirmRecoveryEmailBody(const std::optional<QString>& password, qint64 code) {
    Json email = Json::object();
    email["code"] = code;
    Json j = Json::object();
    j["user"] = passwordUser(password);
    j["email"] = std::move(email);
    return j;
}

Json removeRecoveryEmailBody(const std::optional<QString>& password) {
    Json j = Json::object();
    j["user"] = passwordUser(password);
    return j;
}

Json sendSmsLoginCodeBody(qint64 mobile) {
    Json j = Json::object();
    j["sms"] = toJson(SmsLoginCode{mobile, std::nullopt});
    return j;
}

Json sendEmailLoginCodeBody(const SmsLoginCode& sms) {
    Json j = Json::object();
    j["sms"] = toJson(sms);
    return j;
}

Json signInBody(const SmsLoginCode& sms, const std::optional<User>& user,
                const std::optional<EmailLoginCode>& email) {
    Json session = Json::object();
    // No push token is sent at sign-in; registerPushTokenBody sends one later under the same key.
    session["fcmToken"] = nullptr;
    Json j = Json::object();
    j["sms"] = toJson(sms);
    j["user"] = user ? toJson(*user) : Json(nullptr);
    j["email"] = email ? toJson(*email) : Json(nullptr);
    j["session"] = std::move(session);
    return j;
}

Json registerPushTokenBody(const std::optional<QString>& token) {
    Json session = Json::object();
    session["fcmToken"] = orNull(token);
    Json j = Json::object();
    j["session"] = std::move(session);
    return j;
}

User readUserReply(const Json& body) {
    // Both levels are required here, unlike in readSignInReply, where a reply without a user is a
    // valid answer.
    return parseUser(requiredObject(requiredObject(body, "data"), "user"));
}

QString readUserEmailReply(const Json& body) {
    return required<QString>(requiredObject(requiredObject(body, "data"), "user"), "email");
}

std::optional<QStringList> readSmsNumbersReply(const Json& body) {
    const Json* data = optionalData(body);
    if (!data)
        return std::nullopt;
    const auto numbers = optionalValue(*data, "numbers");
    if (!numbers)
        return std::nullopt;
    if (!numbers->is_array())
        throw ParseError("'numbers' is not a list");
    // An empty array leaves this list empty, which callers can tell from the nullopt of missing
    // numbers.
    QStringList out;
    for (const Json& n : *numbers) {
        // Checked before get_ref, which would fail with the JSON library's own exception instead
        // of ParseError. One element of another type rejects the whole list.
        if (!n.is_string())
            throw ParseError("an element of 'numbers' is not a text");
        out << QString::fromStdString(n.get_ref<const std::string&>());
    }
    return out;
}

std::optional<User> readSignInReply(const Json& body) {
    const Json* data = optionalData(body);
    if (!data)
        return std::nullopt;
    const auto user = optionalValue(*data, "user");
    if (!user)
        return std::nullopt;
    // A malformed user must throw: answering nothing would pass for a number that has no account
    // yet.
    if (!user->is_object())
        throw ParseError("'user' is not an object");
    return parseUser(*user);
}

QList<UserSession> readSessionsReply(const Json& body) {
    // Hands over the whole "data" object; finding the list in it and ordering the sessions are
    // left to parseUserSessions.
    return parseUserSessions(requiredObject(body, "data"));
}

} // namespace pelvora

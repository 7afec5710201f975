/*
 * Carries out the user's profile, settings, password and recovery e-mail calls, with one path for
 * each area and the HTTP verb choosing the action on it. Request bodies and reply readers come
 * from account_wire. Calls that change something mostly ignore the reply body and count as done
 * when the request completes without throwing. Each such coroutine copies the client pointer
 * first, so that the client outlives the suspension even if this object does not.
 */
#include "api/account/user_api.h"

#include "api/account/account_wire.h"
#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"

namespace pelvora {

namespace {
const ApiPath kProfile = ApiPath("user") / "profile";
const ApiPath kSettings = ApiPath("user") / "settings";
const ApiPath kPassword = ApiPath("user") / "password";
const ApiPath kEmail = ApiPath("user") / "email";
} // namespace

UserApi::UserApi(std::shared_ptr<ApiClient> client, ApiUrls urls)
    : client_(std::move(client)), urls_(std::move(urls)) {}

QCoro::Task<User> UserApi::fetchProfile() {
    auto request = client_->get(urls_.url(kProfile));
    // The reader travels with the request, so that staleFallback can await the one and apply the
    // other.
    BodyReader<User> read = readUserReply;
    auto reading = staleFallback<User>(std::move(request), std::move(read));
    co_return co_await std::move(reading);
}

QCoro::Task<void> UserApi::updateProfile(UserProfile profile) {
    auto client = client_;
    auto request = client->put(urls_.url(kProfile), toJsonBytes(updateProfileBody(profile)));
    co_await std::move(request);
}

QCoro::Task<User> UserApi::fetchUserSettings() {
    auto client = client_;
    auto request = client->get(urls_.url(kSettings));
    // Awaited here, without staleFallback, so an exception from the request reaches the caller at
    // this line. The response is not const because it is moved into readFreshReply.
    ApiResponse response = co_await std::move(request);
    auto fresh = readFreshReply<User>(std::move(response), readUserReply);
    co_return co_await std::move(fresh);
}

QCoro::Task<void> UserApi::updateUserSettings(bool invite) {
    auto client = client_;
    auto request = client->put(urls_.url(kSettings), toJsonBytes(updateUserSettingsBody(invite)));
    co_await std::move(request);
}

QCoro::Task<void> UserApi::checkPassword(QString password) {
    auto client = client_;
    auto request = client->post(urls_.url(kPassword), toJsonBytes(checkPasswordBody(password)));
    co_await std::move(request);
}

QCoro::Task<void> UserApi::changePassword(std::optional<QString> oldPassword,
                                          std::optional<QString> newPassword,
                                          std::optional<QString> passwordHint) {
    auto client = client_;
    // PUT replaces the password, while POST on the same path only checks one. Values not given are
    // sent as null.
    auto request = client->put(urls_.url(kPassword),
                               toJsonBytes(changePasswordBody(oldPassword, newPassword, passwordHint)));
    co_await std::move(request);
}

QCoro::Task<QString> UserApi::sendPasswordRecoveryCode() {
    auto client = client_;
    // Sent without a body; the reply's user e-mail is the answer, and a reply lacking it is an
    // error.
    auto request = client->patch(urls_.url(kPassword));
    const ApiResponse response = co_await std::move(request);
    co_return readUserEmailReply(parseReplyBody(response.body));
}

QCoro::Task<void> UserApi::removePasswordWithCode(qint64 code) {
    auto client = client_;
    // This DELETE carries a body, since the code has to go along with it.
    auto request =
        client->deleteResource(urls_.url(kPassword), toJsonBytes(removePasswordWithCodeBody(code)));
    co_await std::move(request);
}

QCoro::Task<void> UserApi::addRecoveryEmail(QString email, std::optional<QString> password) {
    auto client = client_;
    // First of two steps: POST names the address, then confirmRecoveryEmail sends the code by PUT
    // to the same path.
    auto request = client->post(urls_.url(kEmail), toJsonBytes(addRecoveryEmailBody(email, password)));
    co_await std::move(request);
}

QCoro::Task<void> UserApi::confirmRecoveryEmail(std::optional<QString> password, qint64 code) {
    auto client = client_;
    auto request = client->put(urls_.url(kEmail), toJsonBytes(confirmRecoveryEmailBody(password, code)));
    co_await std::move(request);
}

QCoro::Task<void> UserApi::removeRecoveryEmail(std::optional<QString> password) {
    auto client = client_;
    // The path alone names what is removed; the body holds just the password, or null.
    auto request = client->deleteResource(urls_.url(kEmail), toJsonBytes(removeRecoveryEmailBody(password)));
    co_await std::move(request);
}

} // namespace pelvora

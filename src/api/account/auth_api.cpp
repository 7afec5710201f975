/*
 * Runs the sign-in calls as coroutines: each posts a body built by account_wire to a path under
 * "auth", awaits the response and has the matching reader turn it into the result. Nothing is
 * caught here, so a failed request or an unreadable reply reaches the awaiting caller as an
 * exception.
 */
#include "api/account/auth_api.h"

#include "api/account/account_wire.h"
#include "api/rest/api_reply.h"
#include "core/client/api_client.h"

namespace pelvora {

AuthApi::AuthApi(std::shared_ptr<ApiClient> client, ApiUrls urls)
    : client_(std::move(client)), urls_(std::move(urls)) {}

QCoro::Task<std::optional<QStringList>> AuthApi::sendSmsLoginCode(qint64 mobile) {
    // The coroutine's own shared_ptr keeps the client alive while suspended, even if this object
    // is destroyed meanwhile; no member is touched after the co_await.
    auto client = client_;
    auto request =
        client->post(urls_.url(ApiPath("auth") / "sms"), toJsonBytes(sendSmsLoginCodeBody(mobile)));
    const ApiResponse response = co_await std::move(request);
    co_return readSmsNumbersReply(parseReplyBody(response.body));
}

QCoro::Task<QString> AuthApi::sendEmailLoginCode(SmsLoginCode sms) {
    auto client = client_;
    auto request =
        client->post(urls_.url(ApiPath("auth") / "email"), toJsonBytes(sendEmailLoginCodeBody(sms)));
    const ApiResponse response = co_await std::move(request);
    co_return readUserEmailReply(parseReplyBody(response.body));
}

QCoro::Task<std::optional<User>> AuthApi::signIn(SmsLoginCode sms, std::optional<EmailLoginCode> email,
                                                 std::optional<User> user) {
    auto client = client_;
    auto request =
        client->post(urls_.url(ApiPath("auth") / "login"), toJsonBytes(signInBody(sms, user, email)));
    const ApiResponse response = co_await std::move(request);
    co_return readSignInReply(parseReplyBody(response.body));
}

} // namespace pelvora

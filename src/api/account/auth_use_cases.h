#pragma once

#include "api/account/auth_repository.h"
#include "api/rest/repository_call.h"

#include <memory>

namespace pelvora {

// What sign-in asks of the push messaging: start moving this device from the push topic "visitor" to the
// topic "user", without waiting. push_topic_mover.h adapts PushMessaging to it.
class SignInPushTopics {
public:
    virtual ~SignInPushTopics() = default;
    virtual void startUserTopics() = 0;
};

using SendSmsLoginCodeUseCase = RepositoryCall<&AuthRepository::sendSmsLoginCode>;
using SendEmailLoginCodeUseCase = RepositoryCall<&AuthRepository::sendEmailLoginCode>;

// Sign-in; once signed in (a user with an id), moves the push topics to "user".
class LoginUseCase {
public:
    LoginUseCase(std::shared_ptr<AuthRepository> repository,
                 std::shared_ptr<SignInPushTopics> pushTopics); // null without push messaging
    QCoro::Task<std::optional<User>> operator()(SmsLoginCode sms, std::optional<User> user = std::nullopt,
                                                std::optional<qint64> emailCode = std::nullopt) const;

private:
    std::shared_ptr<AuthRepository> repository_;
    std::shared_ptr<SignInPushTopics> pushTopics_;
};

} // namespace pelvora

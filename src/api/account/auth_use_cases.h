#pragma once

#include "api/account/auth_repository.h"

#include <memory>

namespace pelvora {

// What sign-in asks of the push messaging: start moving this device from the push topic "visitor" to the
// topic "user", without waiting. push_topic_mover.h adapts PushMessaging to it.
class SignInPushTopics {
public:
    virtual ~SignInPushTopics() = default;
    virtual void startUserTopics() = 0;
};

class SendSmsLoginCodeUseCase {
public:
    explicit SendSmsLoginCodeUseCase(std::shared_ptr<AuthRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<std::optional<QStringList>> operator()(qint64 mobile) const {
        return repository_->sendSmsLoginCode(mobile);
    }

private:
    std::shared_ptr<AuthRepository> repository_;
};

class SendEmailLoginCodeUseCase {
public:
    explicit SendEmailLoginCodeUseCase(std::shared_ptr<AuthRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<QString> operator()(SmsLoginCode sms) const { return repository_->sendEmailLoginCode(sms); }

private:
    std::shared_ptr<AuthRepository> repository_;
};

// Sign-in; once signed in (a user with an id), moves the push topics to "user".
class LoginUseCase {
public:
    LoginUseCase(std::shared_ptr<AuthRepository> repository,
                 std::shared_ptr<SignInPushTopics> pushTopics); // null without push messaging
    QCoro::Task<std::optional<User>> loginAndSubscribe(SmsLoginCode sms,
                                                       std::optional<User> user = std::nullopt,
                                                       std::optional<qint64> emailCode = std::nullopt) const;

private:
    std::shared_ptr<AuthRepository> repository_;
    std::shared_ptr<SignInPushTopics> pushTopics_;
};

} // namespace pelvora

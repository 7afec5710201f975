/*
 * Wraps sign-in operations as callable objects that share ownership of one AuthRepository. The two
 * code senders pass the repository's task straight to the caller, while the login is a coroutine
 * that adds the topic move after a successful sign-in. Its SMS code is required; the e-mail code
 * is optional.
 */
#pragma once

#include "api/auth_repository.h"

#include <memory>

namespace pelvora {

class PushMessaging;

class SendSmsLoginCodeUseCase {
public:
    explicit SendSmsLoginCodeUseCase(std::shared_ptr<AuthRepository> repository)
        : repository_(std::move(repository)) {}
    // Being no coroutine, this adds no handling of its own: failures and an absent list reach the
    // caller as the repository gives them.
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

// Sign-in; once signed in, moves the push topics from "visitor" to "user" without waiting.
class LoginUseCase {
public:
    LoginUseCase(std::shared_ptr<AuthRepository> repository,
                 std::shared_ptr<PushMessaging> messaging); // messaging may be null
    // A result that is absent or has id 0 is still returned, but starts no topic move.
    QCoro::Task<std::optional<User>> loginAndSubscribe(SmsLoginCode sms,
                                                       std::optional<User> user = std::nullopt,
                                                       std::optional<qint64> emailCode = std::nullopt) const;

private:
    std::shared_ptr<AuthRepository> repository_;
    std::shared_ptr<PushMessaging> messaging_;
};

} // namespace pelvora

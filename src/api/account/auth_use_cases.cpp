#include "api/account/auth_use_cases.h"

namespace pelvora {

LoginUseCase::LoginUseCase(std::shared_ptr<AuthRepository> repository,
                           std::shared_ptr<SignInPushTopics> pushTopics)
    : repository_(std::move(repository)), pushTopics_(std::move(pushTopics)) {}

QCoro::Task<std::optional<User>> LoginUseCase::operator()(SmsLoginCode sms, std::optional<User> user,
                                                          std::optional<qint64> emailCode) const {
    std::optional<EmailLoginCode> email;
    if (emailCode)
        email = EmailLoginCode{*emailCode};
    // Members are copied before the first suspension: the use case may be gone when the reply arrives.
    auto repository = repository_;
    auto pushTopics = pushTopics_;
    auto signingIn = repository->signIn(sms, email, std::move(user));
    std::optional<User> result = co_await std::move(signingIn);
    if (result && result->id != 0 && pushTopics)
        pushTopics->startUserTopics();
    co_return result;
}

} // namespace pelvora

/*
 * Signs the user in through the repository and, when that yields a user with a nonzero id, starts
 * the push topic move as a coroutine that is not awaited. The sign-in result is returned as it
 * came, whatever becomes of the topics.
 */
#include "api/auth_use_cases.h"

#include "core/push_messaging.h"

namespace pelvora {

namespace {

// Runs on by itself; the topic calls keep their own failures.
QCoro::Task<void> moveTopicsToUser(std::shared_ptr<PushMessaging> messaging) {
    // Each step has its own try block, so a failed unsubscribe does not keep the subscribe from
    // running.
    try {
        co_await messaging->unsubscribePushTopic(QStringLiteral("visitor"));
    } catch (...) {
    }
    try {
        co_await messaging->subscribePushTopic(QStringLiteral("user"));
    } catch (...) {
    }
}

} // namespace

LoginUseCase::LoginUseCase(std::shared_ptr<AuthRepository> repository,
                           std::shared_ptr<PushMessaging> messaging)
    : repository_(std::move(repository)), messaging_(std::move(messaging)) {}

QCoro::Task<std::optional<User>> LoginUseCase::loginAndSubscribe(SmsLoginCode sms, std::optional<User> user,
                                                                 std::optional<qint64> emailCode) const {
    std::optional<EmailLoginCode> email;
    if (emailCode)
        email = EmailLoginCode{*emailCode};
    // Local copies keep both objects alive across the await, even if the use case is destroyed
    // meanwhile.
    auto repository = repository_;
    auto messaging = messaging_;
    std::optional<User> result = co_await repository->signIn(sms, email, std::move(user));
    if (result && result->id != 0 && messaging) {
        auto moving = moveTopicsToUser(messaging);
        Q_UNUSED(moving);
    }
    co_return result;
}

} // namespace pelvora

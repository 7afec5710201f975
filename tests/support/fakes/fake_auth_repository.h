#pragma once

#include "api/account/auth_repository.h"

#include <QList>

namespace pelvora::test {

// Answers every sign-in with `answer` and records the steps it was given.
class FakeAuthRepository : public AuthRepository {
public:
    std::optional<User> answer;
    struct Call {
        SmsLoginCode sms;
        std::optional<EmailLoginCode> email;
        std::optional<User> user;
    };
    QList<Call> calls;

    QCoro::Task<std::optional<QStringList>> sendSmsLoginCode(qint64) override { co_return std::nullopt; }
    QCoro::Task<QString> sendEmailLoginCode(SmsLoginCode) override { co_return QString(); }
    QCoro::Task<std::optional<User>> signIn(SmsLoginCode sms, std::optional<EmailLoginCode> email,
                                            std::optional<User> user) override {
        calls.append({sms, email, user});
        co_return answer;
    }
};

} // namespace pelvora::test

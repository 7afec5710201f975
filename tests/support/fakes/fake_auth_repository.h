#pragma once

#include "api/account/auth_repository.h"
#include "support/harness/fake_call.h"

#include <QList>

namespace pelvora::test {

// Sign-in by script: records every call and answers each sign-in with the next scripted answer (a user, no
// user, or a failure status), then with `lastly` (signed in by default). Each call records, can be held and
// can fail (its FakeCall).
class FakeAuthRepository : public AuthRepository {
public:
    struct Answer {
        std::optional<User> user;
        int failStatus = 0;
        QString message = QStringLiteral("پایان تلاش");
    };
    struct Call {
        SmsLoginCode sms;
        std::optional<EmailLoginCode> email;
        std::optional<User> user;
    };

    static Answer signedIn(qint64 id = 7) {
        User user;
        user.id = id;
        return Answer{user};
    }
    static Answer askPassword(std::optional<QString> hint = std::nullopt) {
        User user;
        user.passwordHint = std::move(hint);
        return Answer{user};
    }
    static Answer noAccount() { return Answer{}; }
    static Answer failing(int status, QString message = QStringLiteral("پایان تلاش")) {
        return Answer{std::nullopt, status, std::move(message)};
    }

    std::optional<QStringList> numbers;
    QString recoveryEmail = QStringLiteral("r***@example.com");
    QList<Answer> answers;
    Answer lastly = signedIn();

    FakeCall<std::optional<QStringList>, qint64> sendSms{[this](qint64&) { return numbers; }}; // mobiles
    FakeCall<QString, SmsLoginCode> sendEmail{[this](SmsLoginCode&) { return recoveryEmail; }};
    FakeCall<std::optional<User>, Call> signIns{[this](Call&) {
        const Answer answer = answers.isEmpty() ? lastly : answers.takeFirst();
        if (answer.failStatus != 0)
            throw ApiException(answer.failStatus, answer.message);
        return answer.user;
    }};

    QCoro::Task<std::optional<QStringList>> sendSmsLoginCode(qint64 mobile) override {
        return sendSms(mobile);
    }
    QCoro::Task<QString> sendEmailLoginCode(SmsLoginCode sms) override { return sendEmail(sms); }
    QCoro::Task<std::optional<User>> signIn(SmsLoginCode sms, std::optional<EmailLoginCode> email,
                                            std::optional<User> user) override {
        return signIns({sms, email, user});
    }
};

} // namespace pelvora::test

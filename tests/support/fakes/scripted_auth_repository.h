/*
 * Stands in for the sign-in API: the two calls that send codes note their use and return preset
 * fields, while signIn records its arguments, takes an answer, passes the optional hold and then
 * throws or returns. Tests queue their answers before the sign-in, which takes one before it
 * waits.
 */
#pragma once

#include "api/account/auth_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>

namespace pelvora::test {

// Sign-in by script: records every call and answers each sign-in with the next scripted answer (a user, no
// user, or a failure status). While `hold` is set, sign-in waits until the test resolves it.
class ScriptedAuthRepository : public AuthRepository {
public:
    struct Answer {
        std::optional<User> user;
        // Zero means no failure; with any other value signIn throws and the user is ignored.
        int failStatus = 0;
        QString message = QStringLiteral("پایان تلاش");
    };
    struct Call {
        SmsLoginCode sms;
        std::optional<EmailLoginCode> email;
        std::optional<User> user;
    };

    QList<qint64> smsMobiles;
    std::optional<QStringList> numbers;
    QString recoveryEmail = QStringLiteral("r***@example.com");
    int emailCalls = 0;
    QList<Answer> answers;
    QList<Call> calls;
    std::shared_ptr<Pending<bool>> hold;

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
    // No user and status 0, so signIn returns nullopt instead of throwing.
    static Answer noAccount() { return Answer{}; }
    static Answer failing(int status, QString message = QStringLiteral("پایان تلاش")) {
        return Answer{std::nullopt, status, std::move(message)};
    }

    QCoro::Task<std::optional<QStringList>> sendSmsLoginCode(qint64 mobile) override {
        smsMobiles.append(mobile);
        co_return numbers;
    }
    QCoro::Task<QString> sendEmailLoginCode(SmsLoginCode) override {
        ++emailCalls;
        co_return recoveryEmail;
    }
    QCoro::Task<std::optional<User>> signIn(SmsLoginCode sms, std::optional<EmailLoginCode> email,
                                            std::optional<User> user) override {
        calls.append({sms, email, user});
        // Taken before the wait, so overlapping sign-ins get their answers in call order. An empty
        // queue signs in as user 7.
        const Answer answer = answers.isEmpty() ? signedIn() : answers.takeFirst();
        // The local copy keeps the gate alive while this call waits, even if the test clears or
        // replaces hold.
        if (std::shared_ptr<Pending<bool>> gate = hold) {
            auto waiting = gate->waitVoid();
            co_await std::move(waiting);
        }
        if (answer.failStatus != 0)
            throw ApiException(answer.failStatus, answer.message);
        co_return answer.user;
    }
};

} // namespace pelvora::test

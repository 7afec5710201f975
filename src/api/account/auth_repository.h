#pragma once

#include "model/account/sign_in_codes.h"
#include "model/account/user.h"

#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// Sign-in by mobile number and SMS code; the session token arrives in the reply's "jwt" header.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    // The numbers the SMS is sent from, or nothing when the reply names none.
    virtual QCoro::Task<std::optional<QStringList>> sendSmsLoginCode(qint64 mobile) = 0;
    // The address, as the server shows it, to which a recovery code was e-mailed.
    virtual QCoro::Task<QString> sendEmailLoginCode(SmsLoginCode sms) = 0;
    // A user with id: signed in; with id 0: a password is needed; nothing: the number has no account yet.
    virtual QCoro::Task<std::optional<User>> signIn(SmsLoginCode sms, std::optional<EmailLoginCode> email,
                                                    std::optional<User> user) = 0;
};

} // namespace pelvora

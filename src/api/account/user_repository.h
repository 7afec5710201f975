#pragma once

#include "model/account/user.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The signed-in user's account: profile, settings, password and recovery e-mail.
class UserRepository {
public:
    virtual ~UserRepository() = default;

    virtual QCoro::Task<User> fetchProfile() = 0; // stale fallback
    virtual QCoro::Task<void> updateProfile(UserProfile profile) = 0;
    virtual QCoro::Task<User> fetchUserSettings() = 0;
    virtual QCoro::Task<void> updateUserSettings(bool invite) = 0;
    virtual QCoro::Task<void> checkPassword(QString password) = 0;
    virtual QCoro::Task<void> changePassword(std::optional<QString> oldPassword,
                                             std::optional<QString> newPassword,
                                             std::optional<QString> passwordHint) = 0;
    // The address to which the code was sent, as the server shows it.
    virtual QCoro::Task<QString> sendPasswordRecoveryCode() = 0;
    virtual QCoro::Task<void> removePasswordWithCode(qint64 code) = 0;
    virtual QCoro::Task<void> addRecoveryEmail(QString email, std::optional<QString> password) = 0;
    virtual QCoro::Task<void> confirmRecoveryEmail(std::optional<QString> password, qint64 code) = 0;
    virtual QCoro::Task<void> removeRecoveryEmail(std::optional<QString> password) = 0;
};

} // namespace pelvora

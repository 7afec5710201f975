/*
 * Declares the user account calls as coroutines over a shared client and a set of URLs. Arguments
 * are taken by value, so a suspended call does not depend on the caller's variables.
 */
#pragma once

#include "api/account/user_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;

// UserRepository over the REST API (/user/profile, /user/settings, /user/password, /user/email).
class UserApi : public UserRepository {
public:
    UserApi(std::shared_ptr<ApiClient> client, ApiUrls urls);

    QCoro::Task<User> fetchProfile() override;
    QCoro::Task<void> updateProfile(UserProfile profile) override;
    // Unlike fetchProfile, does not go through the stale fallback.
    QCoro::Task<User> fetchUserSettings() override;
    QCoro::Task<void> updateUserSettings(bool invite) override;
    QCoro::Task<void> checkPassword(QString password) override;
    QCoro::Task<void> changePassword(std::optional<QString> oldPassword, std::optional<QString> newPassword,
                                     std::optional<QString> passwordHint) override;
    // Gives the e-mail text from the reply; the code is then used in removePasswordWithCode.
    QCoro::Task<QString> sendPasswordRecoveryCode() override;
    QCoro::Task<void> removePasswordWithCode(qint64 code) override;
    QCoro::Task<void> addRecoveryEmail(QString email, std::optional<QString> password) override;
    QCoro::Task<void> confirmRecoveryEmail(std::optional<QString> password, qint64 code) override;
    QCoro::Task<void> removeRecoveryEmail(std::optional<QString> password) override;

private:
    // Shared, because running calls hold their own copies and may outlast this object.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
};

} // namespace pelvora

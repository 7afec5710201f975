#pragma once

#include "api/account/user_repository.h"

#include <memory>

namespace pelvora {

// One use case per account operation, each forwarding to UserRepository.

class FetchProfileUseCase {
public:
    explicit FetchProfileUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<User> operator()() const { return repository_->fetchProfile(); }

private:
    std::shared_ptr<UserRepository> repository_;
};

class UpdateProfileUseCase {
public:
    explicit UpdateProfileUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(UserProfile profile) const {
        return repository_->updateProfile(std::move(profile));
    }

private:
    std::shared_ptr<UserRepository> repository_;
};

class GetUserSettingsUseCase {
public:
    explicit GetUserSettingsUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<User> operator()() const { return repository_->fetchUserSettings(); }

private:
    std::shared_ptr<UserRepository> repository_;
};

class SetInviteSettingUseCase {
public:
    explicit SetInviteSettingUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(bool invite) const { return repository_->updateUserSettings(invite); }

private:
    std::shared_ptr<UserRepository> repository_;
};

class CheckPasswordUseCase {
public:
    explicit CheckPasswordUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(QString password) const {
        return repository_->checkPassword(std::move(password));
    }

private:
    std::shared_ptr<UserRepository> repository_;
};

// Sets, changes or (with only the old password) removes the password.
class ChangePasswordUseCase {
public:
    explicit ChangePasswordUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(std::optional<QString> oldPassword,
                                 std::optional<QString> newPassword = std::nullopt,
                                 std::optional<QString> passwordHint = std::nullopt) const {
        return repository_->changePassword(std::move(oldPassword), std::move(newPassword),
                                           std::move(passwordHint));
    }

private:
    std::shared_ptr<UserRepository> repository_;
};

class SendPasswordRecoveryCodeUseCase {
public:
    explicit SendPasswordRecoveryCodeUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<QString> operator()() const { return repository_->sendPasswordRecoveryCode(); }

private:
    std::shared_ptr<UserRepository> repository_;
};

class RemovePasswordWithCodeUseCase {
public:
    explicit RemovePasswordWithCodeUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(qint64 code) const { return repository_->removePasswordWithCode(code); }

private:
    std::shared_ptr<UserRepository> repository_;
};

class AddRecoveryEmailUseCase {
public:
    explicit AddRecoveryEmailUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(QString email, std::optional<QString> password) const {
        return repository_->addRecoveryEmail(std::move(email), std::move(password));
    }

private:
    std::shared_ptr<UserRepository> repository_;
};

class ConfirmRecoveryEmailUseCase {
public:
    explicit ConfirmRecoveryEmailUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(std::optional<QString> password, qint64 code) const {
        return repository_->confirmRecoveryEmail(std::move(password), code);
    }

private:
    std::shared_ptr<UserRepository> repository_;
};

class RemoveRecoveryEmailUseCase {
public:
    explicit RemoveRecoveryEmailUseCase(std::shared_ptr<UserRepository> repository)
        : repository_(std::move(repository)) {}
    QCoro::Task<void> operator()(std::optional<QString> password) const {
        return repository_->removeRecoveryEmail(std::move(password));
    }

private:
    std::shared_ptr<UserRepository> repository_;
};

} // namespace pelvora

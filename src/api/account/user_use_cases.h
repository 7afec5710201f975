#pragma once

#include "api/account/user_repository.h"
#include "api/rest/repository_call.h"

namespace pelvora {

// One use case per account operation, each forwarding to UserRepository.

using FetchProfileUseCase = RepositoryCall<&UserRepository::fetchProfile>;
using UpdateProfileUseCase = RepositoryCall<&UserRepository::updateProfile>;
using GetUserSettingsUseCase = RepositoryCall<&UserRepository::fetchUserSettings>;
using SetInviteSettingUseCase = RepositoryCall<&UserRepository::updateUserSettings>;
using CheckPasswordUseCase = RepositoryCall<&UserRepository::checkPassword>;
// Sets, changes or (with only the old password) removes the password.
using ChangePasswordUseCase = RepositoryCall<&UserRepository::changePassword>;
using SendPasswordRecoveryCodeUseCase = RepositoryCall<&UserRepository::sendPasswordRecoveryCode>;
using RemovePasswordWithCodeUseCase = RepositoryCall<&UserRepository::removePasswordWithCode>;
using AddRecoveryEmailUseCase = RepositoryCall<&UserRepository::addRecoveryEmail>;
using ConfirmRecoveryEmailUseCase = RepositoryCall<&UserRepository::confirmRecoveryEmail>;
using RemoveRecoveryEmailUseCase = RepositoryCall<&UserRepository::removeRecoveryEmail>;

} // namespace pelvora

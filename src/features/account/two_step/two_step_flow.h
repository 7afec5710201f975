#pragma once

#include "api/account/user_use_cases.h"
#include "features/account/two_step/two_step_outcome.h"
#include "model/account/user.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// What the two-step flow needs of the settings screen: the user it loaded, a rebuild after a local change,
// and the reload after a dialog returned an error.
class TwoStepHost {
public:
    virtual ~TwoStepHost() = default;
    virtual QWidget* hostWidget() = 0;
    virtual std::optional<User>& loadedUser() = 0;
    virtual void rebuildTiles() = 0;
    virtual void reloadUser() = 0; // `loadUserSettings`
};

// The use cases of the flow's dialogs.
struct TwoStepUseCases {
    std::shared_ptr<CheckPasswordUseCase> checkPassword;
    std::shared_ptr<SendPasswordRecoveryCodeUseCase> sendRecoveryCode;
    std::shared_ptr<RemovePasswordWithCodeUseCase> removePasswordWithCode;
    std::shared_ptr<ChangePasswordUseCase> changePassword;
    std::shared_ptr<AddRecoveryEmailUseCase> addRecoveryEmail;
    std::shared_ptr<ConfirmRecoveryEmailUseCase> confirmRecoveryEmail;
    std::shared_ptr<RemoveRecoveryEmailUseCase> removeRecoveryEmail;
    static TwoStepUseCases fromContainer();
};

// The first step of `openTwoStepSettings` for an account state.
enum class TwoStepFirstStep { recoveryEmail, passwordCheck, options };
TwoStepFirstStep twoStepFirstStep(const User& user);
// The titles of the options menu for an account state; an empty title stands for the separator.
QStringList twoStepMenuTitles(const User& user);

// `openTwoStepSettings`, the tap on the tile "احراز هویت دو مرحله‌ای" (only once the user
// is loaded). The password typed into the check dialog is held only for the following menu and dialogs, and
// overwritten when the flow ends.
QCoro::Task<void> openTwoStepSettings(TwoStepHost* host,
                                      TwoStepUseCases useCases = TwoStepUseCases::fromContainer());

// What the two removal confirmations close with.
struct TwoStepRemoval {
    using Result = TwoStepOutcome<bool>;
};
// The confirmation that removes the password with the typed one. Closes with true after a reply without
// error or a 404; with the ApiException of any other failure.
QWidget* passwordRemovalDialog(std::shared_ptr<ChangePasswordUseCase> change, QString password);
// The confirmation that removes the recovery address (and with it the password). Closes with true, or with
// an ApiException that names the password; other failures are reported inside.
QWidget* recoveryEmailRemovalDialog(std::shared_ptr<RemoveRecoveryEmailUseCase> remove,
                                    std::optional<QString> password);

} // namespace pelvora

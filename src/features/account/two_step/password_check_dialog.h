#pragma once

#include "api/account/user_use_cases.h"
#include "features/account/two_step/two_step_outcome.h"
#include "ui_kit/forms/form_field.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace pelvora {

class AsyncTextButton;
class CrossFadeStack;
class SecretLineEdit;

// The content of the dialog that asks for the two-step password before it may be changed. Closes with the
// typed password after a right one, with the empty text after the password was removed with an e-mailed
// recovery code, or with an ApiException that names the password or the e-mail (the caller reloads the user).
// Other failures are reported inside and the dialog stays.
class PasswordCheckDialog : public QWidget {
    Q_OBJECT
public:
    using Result =
        TwoStepOutcome<QString>; // the typed password, or the empty text after a removal with a recovery code
    struct UseCases {
        std::shared_ptr<CheckPasswordUseCase> check;
        std::shared_ptr<SendPasswordRecoveryCodeUseCase> sendRecoveryCode;
        std::shared_ptr<RemovePasswordWithCodeUseCase> removeWithCode;
    };
    PasswordCheckDialog(UseCases useCases, std::optional<QString> hint);
    ~PasswordCheckDialog() override;

    static QWidget* build(UseCases useCases, std::optional<QString> hint);

    bool inRecoveryForm() const { return recoveryMessage_.has_value(); }
    std::optional<QString> recoveryMessage() const { return recoveryMessage_; }
    SecretLineEdit* passwordEdit() const { return password_; }
    QLineEdit* recoveryCodeEdit() const { return recoveryCode_; }
    AsyncTextButton* confirmButton() const { return confirm_; }
    AsyncTextButton* recoveryButton() const { return recovery_; }
    // The main button: "تاییـد" in the password form, "بازیابی" in the recovery form.

    QCoro::Task<void> confirmTwoStepPassword();
    QCoro::Task<void> requestPasswordRecoveryCode();
    QCoro::Task<void> recoverWithEmailCode();

private:
    void setBusy(bool busy);
    void showForm();

    UseCases useCases_;
    FormValidator passwordForm_;
    FormValidator recoveryForm_;
    CrossFadeStack* forms_;
    QWidget* passwordPage_;
    QWidget* recoveryPage_;
    SecretLineEdit* password_;
    QLineEdit* recoveryCode_;
    QLabel* recoveryHelp_;
    AsyncTextButton* confirm_;
    AsyncTextButton* recovery_;
    std::optional<QString> recoveryMessage_;
    bool busy_ = false;
};

} // namespace pelvora

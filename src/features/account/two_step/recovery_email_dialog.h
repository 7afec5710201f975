#pragma once

#include "api/account/user_use_cases.h"
#include "features/account/two_step/two_step_outcome.h"
#include "ui_kit/forms/form_field.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace pelvora {

class AsyncTextButton;

// The content of the dialog that adds (no current address) or changes the recovery e-mail: the address is
// sent, a code comes to it, and the code confirms it. Closes with the confirmed address, or with an
// ApiException that names the password.
class RecoveryEmailDialog : public QWidget {
    Q_OBJECT
public:
    using Result = TwoStepOutcome<QString>; // the confirmed address
    struct UseCases {
        std::shared_ptr<AddRecoveryEmailUseCase> add;
        std::shared_ptr<ConfirmRecoveryEmailUseCase> confirm;
    };
    RecoveryEmailDialog(UseCases useCases, std::optional<QString> currentEmail,
                        std::optional<QString> password);
    ~RecoveryEmailDialog() override;

    static QWidget* build(UseCases useCases, std::optional<QString> currentEmail,
                          std::optional<QString> password);

    QLineEdit* emailEdit() const { return email_; }
    QLineEdit* codeEdit() const { return code_; }
    QAction* sendAction() const { return send_; }
    AsyncTextButton* confirmButton() const { return confirm_; }
    bool isBusy() const { return busy_; }
    bool codeSent() const { return codeSent_; }
    std::optional<QString> codeMessage() const { return codeMessage_; }

    QCoro::Task<void> sendEmailVerificationCode(std::optional<QString> address = std::nullopt);
    QCoro::Task<void> submitEmailVerificationCode();

private:
    void update();
    void startSending(std::optional<QString> address);

    UseCases useCases_;
    std::optional<QString> current_;
    std::optional<QString> password_;
    FormValidator addressForm_;
    FormValidator submitForm_;
    QLineEdit* email_;
    QAction* send_;
    QProgressBar* progress_;
    QWidget* codePage_;
    QLineEdit* code_;
    QLabel* codeHelp_;
    AsyncTextButton* confirm_;
    std::optional<QString> codeMessage_;
    bool busy_ = false;
    bool codeSent_ = false;
};

} // namespace pelvora

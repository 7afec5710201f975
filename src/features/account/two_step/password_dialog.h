#pragma once

#include "api/account/user_use_cases.h"
#include "features/account/two_step/two_step_outcome.h"
#include "ui_kit/forms/form_field.h"

#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelvora {

class AsyncTextButton;
class SecretLineEdit;

// The content of the dialog that sets (no current password) or changes the two-step password with its
// reminder. Closes with the reminder after saving, or with an ApiException that names the e-mail, or names
// the password with status 403.
class PasswordDialog : public QWidget {
    Q_OBJECT
public:
    using Result = TwoStepOutcome<QString>; // the saved reminder
    PasswordDialog(std::shared_ptr<ChangePasswordUseCase> change, std::optional<QString> current);
    ~PasswordDialog() override;

    static QWidget* build(std::shared_ptr<ChangePasswordUseCase> change, std::optional<QString> current);

    SecretLineEdit* passwordEdit() const { return password_; }
    SecretLineEdit* repeatEdit() const { return repeat_; }
    QLineEdit* reminderEdit() const { return reminder_; }
    AsyncTextButton* confirmButton() const { return confirm_; }
    bool fieldsComplete() const;
    QCoro::Task<void> saveTwoStepPassword();

private:
    void update();

    std::shared_ptr<ChangePasswordUseCase> change_;
    std::optional<QString> current_;
    FormValidator form_;
    SecretLineEdit* password_;
    SecretLineEdit* repeat_;
    QLineEdit* reminder_;
    AsyncTextButton* confirm_;
};

} // namespace pelvora

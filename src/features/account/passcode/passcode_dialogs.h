#pragma once

#include "ui_kit/forms/form_field.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelvora {

class AsyncTextButton;
class SecretLineEdit;
class StorePasscodeUseCase;
class VerifyPasscodeUseCase;

// The validators of the setup form. `current` is the code just verified in the change form, else none.
std::optional<QString> validateNewPasscode(const QString& text, const std::optional<QString>& current);
// An invalid first field leaves the repeat field without an error of its own.
std::optional<QString> validatePasscodeRepeat(const QString& code, const QString& repeat,
                                              const std::optional<QString>& current);

// The content of the dialog that asks for the stored code before it may be changed or removed. Closes with
// the typed code after a right one.
class PasscodeCheckDialog : public QWidget {
    Q_OBJECT
public:
    using Result = QString; // the verified code
    PasscodeCheckDialog(std::shared_ptr<VerifyPasscodeUseCase> verify, std::optional<QString> hint);
    ~PasscodeCheckDialog() override;

    // The dialog around it.
    static QWidget* build(std::shared_ptr<VerifyPasscodeUseCase> verify, std::optional<QString> hint);

    SecretLineEdit* codeEdit() const { return code_; }
    AsyncTextButton* confirmButton() const { return confirm_; }
    QCoro::Task<void> checkPasscode();

private:
    std::shared_ptr<VerifyPasscodeUseCase> verify_;
    FormValidator form_;
    SecretLineEdit* code_;
    AsyncTextButton* confirm_;
};

// The content of the dialog that sets (no current code) or changes the code, with its reminder. Closes with
// the reminder text after saving.
class PasscodeSetupDialog : public QWidget {
    Q_OBJECT
public:
    using Result = QString; // the saved reminder
    PasscodeSetupDialog(std::shared_ptr<StorePasscodeUseCase> store, std::optional<QString> current);
    ~PasscodeSetupDialog() override;

    static QWidget* build(std::shared_ptr<StorePasscodeUseCase> store, std::optional<QString> current);

    SecretLineEdit* codeEdit() const { return code_; }
    SecretLineEdit* repeatEdit() const { return repeat_; }
    QLineEdit* reminderEdit() const { return reminder_; }
    FormField* codeField() const { return codeField_; }
    FormField* repeatField() const { return repeatField_; }
    AsyncTextButton* confirmButton() const { return confirm_; }
    bool fieldsComplete() const;
    QCoro::Task<void> confirmPasscodeSetup();

private:
    void update();

    std::shared_ptr<StorePasscodeUseCase> store_;
    std::optional<QString> current_;
    FormValidator form_;
    SecretLineEdit* code_;
    SecretLineEdit* repeat_;
    QLineEdit* reminder_;
    FormField* codeField_;
    FormField* repeatField_;
    AsyncTextButton* confirm_;
};

} // namespace pelvora

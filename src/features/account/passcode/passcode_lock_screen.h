#pragma once

#include "api/account/session_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/account/user_home_screen_factory.h"
#include "ui_kit/forms/form_field.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace pelvora {

class AsyncButton;
class PasscodeAttempts;
class SecretLineEdit;

// What the lock screen calls, resolved once when it is built.
struct PasscodeLockUseCases {
    std::shared_ptr<VerifyPasscodeUseCase> verify;
    std::shared_ptr<SessionCheckUseCase> sessionCheck;
    std::shared_ptr<GetPasscodeHintUseCase> readHint; // null: no hint is shown
    std::shared_ptr<PasscodeAttempts> attempts;
    std::shared_ptr<UserHomeScreenFactory> userHome;

    // The registered ones of DiContainer (a missing one is a DiError where it is used), and PasscodeAttempts
    // (or one over the registered Preferences).
    static PasscodeLockUseCases fromContainer();
};

// The first screen while a passcode is stored: nothing else is reachable until the right code is typed.
// A right code replaces the stack by the user home (asked to open the default fund) when a session token is
// stored, else by the sign-in screen. Wrong codes are braked by PasscodeAttempts; the wait is shown under the
// button and counts down each second.
class PasscodeLockScreen : public QWidget {
    Q_OBJECT
public:
    explicit PasscodeLockScreen(PasscodeLockUseCases useCases = PasscodeLockUseCases::fromContainer(),
                                QWidget* parent = nullptr);
    ~PasscodeLockScreen() override;

    SecretLineEdit* codeEdit() const { return code_; }
    AsyncButton* unlockButton() const { return button_; }
    FormField* codeField() const { return field_; }
    // The wait shown under the button; empty while a try may be made.
    QString waitMessage() const;
    // Shows the wait again (the one-second tick calls it).
    void refreshWait();

    // `unlockWithPasscode`: the button's action (no text) and the keyboard action (the field's text).
    QCoro::Task<void> unlockWithPasscode(std::optional<QString> text = std::nullopt);

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormValidator form_;
    FormField* field_;
    SecretLineEdit* code_;
    AsyncButton* button_;
    QLabel* wait_;
    QTimer tick_;
    PasscodeLockUseCases useCases_;
};

// The wait message of the lock screen for a number of seconds.
QString passcodeWaitMessage(int seconds);

} // namespace pelvora

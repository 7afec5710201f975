#pragma once

#include "api/account/auth_use_cases.h"
#include "features/account/user_home_screen_factory.h"
#include "model/account/sign_in_codes.h"
#include "ui_kit/forms/form_field.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelvora {

class ApiException;
class AsyncButton;
class AsyncTextButton;
class CrossFadeStack;
class Navigator;

// What the verification screen closes with when the server ended the attempt (434 or 423): the message, to
// be shown over the sign-in screen. It closes with true when the countdown ran out, and without a result when
// the user went back.
struct SignInAttemptEnded {
    QString message;
};
// What it closes with when the countdown ran out.
struct SignInCodeExpired {};

// The SMS code and the steps the sign-in reply asks for: registration, the two-step password and the
// recovery code e-mailed when the password is forgotten; a sign-in leads to the user home that `userHome`
// makes (null: a plain page). Counts 03:00 down to 00:00 while the code is awaited; the next tick closes the
// screen, unless a submission is still running.
class VerificationScreen : public QWidget {
    Q_OBJECT
public:
    using Result = std::variant<SignInCodeExpired, SignInAttemptEnded>;
    enum class Step { verification, registration, password, recovery };
    static constexpr int countdownSeconds = 180;

    VerificationScreen(std::shared_ptr<LoginUseCase> login,
                       std::shared_ptr<SendEmailLoginCodeUseCase> sendEmail,
                       std::shared_ptr<UserHomeScreenFactory> userHome, qint64 mobile,
                       const std::optional<QStringList>& smsNumbers, int tickIntervalMs = 1000,
                       QWidget* parent = nullptr);
    ~VerificationScreen() override;

    Step step() const { return step_; }
    bool isBusy() const { return busy_; }
    int remainingSeconds() const { return remaining_; }
    bool isCountdownRunning() const { return timer_.isActive(); }
    // "mm:ss" of the remaining seconds.
    QString countdownText() const;
    QString submitLabel() const;

    QLineEdit* codeEdit() const { return codeEdit_; }
    QLineEdit* firstNameEdit() const { return firstNameEdit_; }
    QLineEdit* lastNameEdit() const { return lastNameEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QLineEdit* recoveryEdit() const { return recoveryEdit_; }
    AsyncButton* submitButton() const { return submit_; }
    AsyncTextButton* forgotPasswordButton() const { return forgot_; }
    QPushButton* backButton() const { return back_; }
    // The hint under the SMS code field (hidden without sender numbers) and the help lines of the steps.
    QLabel* smsHintLabel() const { return smsHint_; }
    QLabel* passwordHintLabel() const { return passwordHint_; }
    QLabel* recoveryMessageLabel() const { return recoveryMessage_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFields(const std::optional<QStringList>& smsNumbers);
    void tick();
    void setStep(Step step);
    void setBusy(bool busy);
    void goBack();
    bool mayLeave();
    void autoSubmitSmsCode(const QString& text);
    FormValidator& currentForm();
    QCoro::Task<void> submitVerificationStep();
    QCoro::Task<void> submitSmsCode();
    QCoro::Task<void> submitFinalStep(std::optional<User> user, std::optional<qint64> emailCode);
    QCoro::Task<void> requestRecoveryCode();
    void endAttempt(const ApiException& error);

    std::shared_ptr<LoginUseCase> login_;
    std::shared_ptr<SendEmailLoginCodeUseCase> sendEmail_;
    std::shared_ptr<UserHomeScreenFactory> userHome_;
    SmsLoginCode sms_;
    Step step_ = Step::verification;
    int remaining_ = countdownSeconds;
    bool busy_ = false;
    bool leaveGuardSet_ = false;
    bool passwordObscured_ = true;
    QTimer timer_;
    QPointer<Navigator> navigator_;

    QLabel* countdown_ = nullptr;
    QWidget* steps_[4] = {};
    CrossFadeStack* stepStack_ = nullptr;
    FormValidator forms_[4];
    QLineEdit* codeEdit_ = nullptr;
    QLineEdit* firstNameEdit_ = nullptr;
    QLineEdit* lastNameEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QLineEdit* recoveryEdit_ = nullptr;
    QLabel* smsHint_ = nullptr;
    QWidget* smsHintRow_ = nullptr;
    QLabel* passwordHint_ = nullptr;
    QLabel* recoveryMessage_ = nullptr;
    QPushButton* back_ = nullptr;
    AsyncButton* submit_ = nullptr;
    AsyncTextButton* forgot_ = nullptr;
};

} // namespace pelvora

#pragma once

#include "api/account/auth_use_cases.h"
#include "features/account/user_home_screen_factory.h"
#include "ui_kit/forms/form_field.h"

#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelvora {

class AsyncButton;
class TermsLine;
class DiContainer;
class UrlOpener;

struct LoginUseCases {
    SendSmsLoginCodeUseCase sendSms;
    LoginUseCase login;                  // the verification screen's
    SendEmailLoginCodeUseCase sendEmail; // the verification screen's
    // Where a sign-in leads (null: a plain page saying the user home is not available).
    std::shared_ptr<UserHomeScreenFactory> userHome = nullptr;
    // The terms and privacy links' opener (null: links are not opened).
    std::shared_ptr<UrlOpener> opener = nullptr;
    // The registered ones of DiContainer (throws DiError when a use case is not registered), the user home
    // and the opener when registered.
    static LoginUseCases fromContainer();
};

// The sign-in page: the mobile number, the SMS code sent to it, then the verification screen.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // `countdownTickMs`: the verification screen's tick (one second; tests make it short).
    explicit LoginScreen(const LoginUseCases& useCases, QWidget* parent = nullptr,
                         int countdownTickMs = 1000);

    QLineEdit* mobileEdit() const { return mobile_; }
    AsyncButton* submitButton() const { return submit_; }
    TermsLine* termsLine() const { return terms_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> submitMobileNumber();

    std::shared_ptr<SendSmsLoginCodeUseCase> sendSms_;
    std::shared_ptr<LoginUseCase> login_;
    std::shared_ptr<SendEmailLoginCodeUseCase> sendEmail_;
    std::shared_ptr<UserHomeScreenFactory> userHome_;
    std::shared_ptr<UrlOpener> opener_;
    FormValidator form_;
    QLineEdit* mobile_ = nullptr;
    AsyncButton* submit_ = nullptr;
    TermsLine* terms_ = nullptr;
    int countdownTickMs_;
};

// Registers the LoginScreenFactory of the UI kit (the page a 401 or a sign-out leaves alone) as LoginScreen.
void registerLoginScreenFactory(DiContainer& container);

} // namespace pelvora

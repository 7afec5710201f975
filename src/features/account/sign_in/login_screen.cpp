/*
 * Takes a mobile number, has an SMS code sent to it and opens the verification screen above this
 * page. The constructor wires the field, the form and the button, so that a click or Return first
 * passes the form check and then runs submitMobileNumber. That coroutine waits for the send and
 * then for the pushed screen, each through a guard tied to this widget, and acts on the result the
 * verification screen closes with. The use cases sit in shared pointers because the next screen
 * goes on using them.
 */
#include "features/account/sign_in/login_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money_input.h"
#include "core/l10n/validators.h"
#include "core/platform/url_opener.h"
#include "features/account/account_links.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "features/account/sign_in/sign_in_page.h"
#include "features/account/sign_in/terms_line.h"
#include "features/account/sign_in/verification_screen.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <any>

namespace pelvora {

LoginUseCases LoginUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<SendSmsLoginCodeUseCase>(), *c.get<LoginUseCase>(), *c.get<SendEmailLoginCodeUseCase>(),
            c.tryGet<UserHomeScreenFactory>(), c.tryGet<UrlOpener>()};
}

// Each use case is copied into an object of its own, so nothing here depends on how long the
// argument lives, and a running send or the verification screen can keep its use case after this
// page has gone.
LoginScreen::LoginScreen(const LoginUseCases& useCases, QWidget* parent, int countdownTickMs)
    : QWidget(parent), sendSms_(std::make_shared<SendSmsLoginCodeUseCase>(useCases.sendSms)),
      login_(std::make_shared<LoginUseCase>(useCases.login)),
      sendEmail_(std::make_shared<SendEmailLoginCodeUseCase>(useCases.sendEmail)),
      userHome_(useCases.userHome), opener_(useCases.opener), countdownTickMs_(countdownTickMs) {
    setObjectName(QStringLiteral("loginScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new SignInPage(this);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();
    column->addWidget(buildProductHeader(page));

    mobile_ = new QLineEdit(page);
    mobile_->setObjectName(QStringLiteral("mobile"));
    styleSignInField(mobile_, QStringLiteral("تلفن همراه"));
    mobile_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The formatter holds the number to 11 digits once it has dropped blanks and marks.
    attachInputFormatter(
        mobile_, std::make_shared<const TypedNumberFormatter>(11, TypedNumberFormatter::Kind::mobile));
    auto* field = new FormField(QString(), mobile_, page);
    field->setLabelShown(false);
    field->setValidator([this] { return validateMobile(mobile_->text()); });
    form_.add(field);
    column->addWidget(field);
    column->addSpacing(16);

    submit_ = new AsyncButton(
        QStringLiteral("ارسال کد تایید"), [this] { return submitMobileNumber(); }, page);
    submit_->setMinimumHeight(theme::metrics::buttonHeight);
    // The button's task lasts until the verification screen has closed, not just until the SMS is
    // sent, so being busy must not hold the user on this page.
    submit_->setAllowLeaveWhileBusy(true);
    submit_->setCanRun([this] { return validateScreenForm(this, form_); });
    // Return goes through the button's click and not straight to the coroutine, so the form check
    // covers it too and a disabled button ignores it.
    connect(mobile_, &QLineEdit::returnPressed, submit_, &QPushButton::click);
    column->addWidget(submit_);
    column->addSpacing(16);

    terms_ = new TermsLine(page);
    terms_->setObjectName(QStringLiteral("termsLine"));
    connect(terms_, &TermsLine::linkActivated, this,
            [this](const QString& sitePath) { openExternalLink(opener_, sitePageUrl(sitePath)); });
    column->addWidget(terms_);
}

void LoginScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    mobile_->setFocus(); // the number is typed at once, as the code is on the next screen
}

QCoro::Task<void> LoginScreen::submitMobileNumber() {
    const qint64 mobile = fieldMobileNumber(mobile_->text());
    // This copy lives in the coroutine's frame and keeps the use case alive if the page is
    // destroyed during the wait.
    std::shared_ptr<SendSmsLoginCodeUseCase> sendSms = sendSms_;
    auto sending = (*sendSms)(mobile);
    auto guardedSend = guarded(this, std::move(sending));
    // The outer optional is empty when the guard gives no result, and the task ends there. The
    // inner one is the answer itself: it may hold no sender numbers and still counts as sent.
    std::optional<std::optional<QStringList>> numbers = co_await std::move(guardedSend);
    if (!numbers)
        co_return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    auto* verification =
        new VerificationScreen(login_, sendEmail_, userHome_, mobile, *numbers, countdownTickMs_);
    auto opened = pushScreen(navigator, verification, RouteOptions{RouteKind::page, true, true, {}});
    auto guardedOpened = guardedRoute(this, std::move(opened));
    std::optional<VerificationScreen::Result> result = co_await std::move(guardedOpened);
    if (!result)
        co_return;
    // Two results need something done here: an expired code empties the field for a fresh number,
    // and an ended attempt shows its message. Any other result leaves the page as it is.
    if (std::holds_alternative<SignInCodeExpired>(*result))
        clearTextField(mobile_);
    else if (const auto* ended = std::get_if<SignInAttemptEnded>(&*result))
        showErrorSnackBar(this, ended->message);
}

void registerLoginScreenFactory(DiContainer& container) {
    // The use cases are resolved each time a page is made, not at registration, so they may be
    // registered after this call.
    container.registerSingleton<LoginScreenFactory>([](DiContainer&) {
        return std::make_shared<LoginScreenFactory>(
            LoginScreenFactory{[]() -> QWidget* { return new LoginScreen(LoginUseCases::fromContainer()); }});
    });
}

} // namespace pelvora

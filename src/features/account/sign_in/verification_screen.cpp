/*
 * Takes the user from the SMS code to the user home, with further steps when the reply asks for
 * them. Each step is a page of one CrossFadeStack with its own form, and a single confirm button
 * serves them all because its action reads step_ when it runs. submitSmsCode stores the code in
 * sms_, and its reply either signs in or picks registration or password; from password,
 * requestRecoveryCode opens the recovery step. These later requests send sms_ again, so it must be
 * filled first. The two async buttons and the countdown share busy_.
 */
#include "features/account/sign_in/verification_screen.h"

#include "core/l10n/money_input.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/validators.h"
#include "core/net/api_exception.h"
#include "features/account/sign_in/sign_in_forms.h"
#include "features/account/sign_in/sign_in_page.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/field_letter_spacing.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/cross_fade_stack.h"
#include "ui_kit/style/fade.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// The reply has three cases: a user with a non-zero id is signed in, a user with id 0 still has to
// give a password, and no user at all means registration. submitSmsCode branches on the same
// three.
bool isSignedIn(const std::optional<User>& user) {
    return user && user->id != 0;
}

// A sign-in that succeeds leads to the user home even when the screen closed meanwhile; `always` for the last
// step, whose success signs in whatever it returns.
QCoro::Task<std::optional<User>> homeAfterSignIn(QCoro::Task<std::optional<User>> signingIn,
                                                 QPointer<Navigator> navigator, QPointer<QWidget> screen,
                                                 bool always,
                                                 std::shared_ptr<UserHomeScreenFactory> userHome) {
    // The task, both QPointers and the factory are taken by value, so they live in the coroutine
    // frame and stay usable after this suspension even if the screen has been deleted.
    std::optional<User> user = co_await std::move(signingIn);
    // Acts only when the screen is gone. While it is still mounted, the method awaiting this task
    // calls finishSignIn itself, so the home is not opened twice.
    if ((always || isSignedIn(user)) && !isMounted(screen))
        showUserHome(navigator, userHome);
    co_return std::optional<User>(std::move(user));
}

// The label of the SMS step. setStep replaces it on the first move to another step and has no
// branch to restore it, because no path leads back to the SMS step.
const QString& kConfirmLabel = kit_texts::confirm;
const QString kSignInLabel = QStringLiteral("ورود");

// The enumerator's value is the index into steps_ and forms_ and also the page number in
// stepStack_. A new step therefore needs larger arrays and a place in the enum that matches the
// page order.
int stepIndex(VerificationScreen::Step step) {
    return static_cast<int>(step);
}

// Never on the Persian placeholder.
void setLetterSpacing(QLineEdit* field, double spacing) {
    setFieldLetterSpacing(field, spacing);
}

// Starts hidden and empty: the text arrives with a reply, from submitSmsCode for the password hint
// and from requestRecoveryCode for the recovery message. Plain text format shows markup characters
// in it literally.
QLabel* helpLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font(theme::plainDigitsFontFamily);
    font.setPixelSize(12);
    label->setFont(font);
    theme::setTextColour(label, theme::colors::secondaryText);
    label->hide();
    return label;
}

} // namespace

// The build order matters: buildFields fills steps_ before the stack takes the pages, and setBusy
// and setStep work on the buttons, the stack and the countdown, so they come after all of these
// exist. sms_ begins with the mobile number and no code.
VerificationScreen::VerificationScreen(std::shared_ptr<LoginUseCase> login,
                                       std::shared_ptr<SendEmailLoginCodeUseCase> sendEmail,
                                       std::shared_ptr<UserHomeScreenFactory> userHome, qint64 mobile,
                                       const std::optional<QStringList>& smsNumbers, int tickIntervalMs,
                                       QWidget* parent)
    : QWidget(parent), login_(std::move(login)), sendEmail_(std::move(sendEmail)),
      userHome_(std::move(userHome)), sms_{mobile, std::nullopt} {
    setObjectName(QStringLiteral("verificationScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new SignInPage(this);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();

    countdown_ = new QLabel(page);
    countdown_->setObjectName(QStringLiteral("countdown"));
    countdown_->setLayoutDirection(Qt::LeftToRight);
    countdown_->setAlignment(Qt::AlignCenter);
    QFont countdownFont(theme::plainDigitsFontFamily);
    countdownFont.setPixelSize(16);
    countdownFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    countdown_->setFont(countdownFont);
    column->addWidget(countdown_);
    column->addSpacing(16);

    // Must run before the loop below, which adds the panels from steps_ in enum order, so that
    // page 0 is the SMS code and page 3 the recovery code.
    buildFields(smsNumbers);
    stepStack_ = new CrossFadeStack(page);
    stepStack_->setObjectName(QStringLiteral("stepFields"));
    for (QWidget* step : steps_)
        stepStack_->addPage(step);
    column->addWidget(stepStack_);

    column->addSpacing(16);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    back_ = new QPushButton(kit_texts::back, page);
    back_->setObjectName(QStringLiteral("backButton"));
    setButtonKind(back_, ButtonKind::back);
    back_->setMinimumHeight(theme::metrics::buttonHeight);
    connect(back_, &QPushButton::clicked, this, &VerificationScreen::goBack);
    submit_ = new AsyncButton(kConfirmLabel, {}, page);
    submit_->setMinimumHeight(theme::metrics::buttonHeight);
    // currentForm is looked up at each check, so the button validates the fields of the step on
    // show and not the empty fields of the other pages.
    submit_->setCanRun([this] { return validateScreenForm(this, currentForm()); });
    submit_->setOnBusyChanged([this](bool busy) { setBusy(busy); });
    // Enter in the password or the recovery code submits the step, as the button does.
    for (QLineEdit* last : {passwordEdit_, recoveryEdit_})
        connect(last, &QLineEdit::returnPressed, submit_, &QPushButton::click);
    buttons->addWidget(back_, 1);
    buttons->addWidget(submit_, 1);
    column->addLayout(buttons);

    forgot_ = new AsyncTextButton(QStringLiteral("رمز عبور را فراموش کرده‌اید؟"), {},
                                  page);
    forgot_->setObjectName(QStringLiteral("forgotPasswordButton"));
    QFont forgotFont = forgot_->font();
    forgotFont.setPixelSize(13);
    forgot_->setFont(forgotFont);
    forgot_->setAllowLeaveWhileBusy(false);
    forgot_->setOnBusyChanged([this](bool busy) { setBusy(busy); });
    column->addSpacing(16);
    column->addWidget(forgot_);

    // Both buttons were made with an empty action; this call gives them their real ones.
    setBusy(false);
    // The timer is not running yet at this point, so it is the step test in setStep that keeps the
    // countdown visible here.
    setStep(Step::verification);

    timer_.setInterval(tickIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &VerificationScreen::tick);
    timer_.start();
    // Shows 03:00 at once; the first tick comes a full interval later and already shows 02:59.
    countdown_->setText(countdownText());
}

VerificationScreen::~VerificationScreen() {
    timer_.stop();
}

void VerificationScreen::buildFields(const std::optional<QStringList>& smsNumbers) {
    // Makes one input, wraps it in a FormField without a visible label and registers it in the
    // form of its step. The placeholder is the name the user sees.
    const auto makeField = [this](Step step, QVBoxLayout* into, const QString& placeholder, int maxLength,
                                  std::optional<QString> (*validator)(const std::optional<QString>&)) {
        auto* edit = new QLineEdit;
        styleSignInField(edit, placeholder);
        // 0: a code whose formatter holds its length, after dropping blanks and marks.
        if (maxLength > 0)
            setTypedLengthLimit(edit, maxLength);
        auto* field = new FormField(QString(), edit);
        field->setLabelShown(false);
        // Reads the text at the time of the check, so the validator sees what the input formatter
        // has left in the field.
        field->setValidator([edit, validator] { return validator(edit->text()); });
        forms_[stepIndex(step)].add(field);
        into->addWidget(field);
        return edit;
    };
    // Creates the panel of a step and records it in steps_. All four calls are needed, since the
    // constructor hands every entry to the stack.
    const auto makeStep = [this](Step step) {
        auto* panel = new QWidget(this);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        steps_[stepIndex(step)] = panel;
        return layout;
    };
    // One formatter serves both the SMS and the recovery field; it is shared as const, so neither
    // field can change it for the other.
    const auto sixDigits = std::make_shared<const TypedNumberFormatter>(6);

    QVBoxLayout* verification = makeStep(Step::verification);
    codeEdit_ =
        makeField(Step::verification, verification, QStringLiteral("کد تایید"), 0, &validateVerificationCode);
    codeEdit_->setObjectName(QStringLiteral("verificationCode"));
    codeEdit_->setInputMethodHints(Qt::ImhDigitsOnly);
    codeEdit_->setLayoutDirection(Qt::LeftToRight);
    theme::setPlainDigitsFont(codeEdit_);
    setLetterSpacing(codeEdit_, 8);
    attachInputFormatter(codeEdit_, sixDigits);
    connect(codeEdit_, &QLineEdit::textChanged, this, &VerificationScreen::autoSubmitSmsCode);
    // Without a hint text neither the row nor the label is created: smsHint_ and smsHintRow_ stay
    // null, and smsHintLabel() returns null.
    if (const std::optional<QString> hint = smsHintText(smsNumbers)) {
        smsHintRow_ = new QWidget;
        auto* row = new QHBoxLayout(smsHintRow_);
        row->setContentsMargins(0, 4, 0, 0);
        row->setSpacing(6);
        auto* icon = new QLabel;
        icon->setPixmap(iconPixmap(Icon::info, 16, theme::color(theme::colors::secondaryText)));
        icon->setAlignment(Qt::AlignTop);
        smsHint_ = new QLabel(*hint);
        smsHint_->setObjectName(QStringLiteral("smsHint"));
        smsHint_->setTextFormat(Qt::PlainText);
        smsHint_->setWordWrap(true);
        smsHint_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        QFont font = smsHint_->font();
        font.setPixelSize(12);
        smsHint_->setFont(font);
        theme::setTextColour(smsHint_, theme::colors::secondaryText);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(smsHint_, 1);
        verification->addWidget(smsHintRow_);
    }

    QVBoxLayout* registration = makeStep(Step::registration);
    firstNameEdit_ =
        makeField(Step::registration, registration, QStringLiteral("نام"), 31, &validateFirstName);
    firstNameEdit_->setObjectName(QStringLiteral("firstName"));
    lastNameEdit_ =
        makeField(Step::registration, registration, QStringLiteral("نام خانوادگی"), 31, &validateLastName);
    lastNameEdit_->setObjectName(QStringLiteral("lastName"));
    connect(firstNameEdit_, &QLineEdit::returnPressed, lastNameEdit_, qOverload<>(&QWidget::setFocus));

    QVBoxLayout* password = makeStep(Step::password);
    passwordEdit_ =
        makeField(Step::password, password, QStringLiteral("رمز عبور"), 50, &validatePasswordRequired);
    passwordEdit_->setObjectName(QStringLiteral("password"));
    theme::setPlainDigitsFont(passwordEdit_);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    setLetterSpacing(passwordEdit_, 2);
    attachInputFormatter(passwordEdit_, std::make_shared<const LatinDigitsInputFormatter>());
    QAction* reveal = passwordEdit_->addAction(
        makeIcon(Icon::visibility, 20, theme::color(theme::colors::hintText)), QLineEdit::TrailingPosition);
    reveal->setObjectName(QStringLiteral("revealPassword"));
    // passwordObscured_ is flipped first and the other three settings follow from it. The wide
    // spacing of 2 is for the masked characters; readable text goes back to 0. The icon is the
    // plain eye while the text is masked and the crossed one while it can be read.
    connect(reveal, &QAction::triggered, this, [this, reveal] {
        passwordObscured_ = !passwordObscured_;
        passwordEdit_->setEchoMode(passwordObscured_ ? QLineEdit::Password : QLineEdit::Normal);
        setLetterSpacing(passwordEdit_, passwordObscured_ ? 2 : 0);
        reveal->setIcon(makeIcon(passwordObscured_ ? Icon::visibility : Icon::visibilityOff, 20,
                                 theme::color(theme::colors::hintText)));
    });
    passwordHint_ = helpLine(this);
    passwordHint_->setObjectName(QStringLiteral("passwordHint"));
    password->addWidget(passwordHint_);

    QVBoxLayout* recovery = makeStep(Step::recovery);
    recoveryEdit_ =
        makeField(Step::recovery, recovery, QStringLiteral("کد بازیابی"), 0, &validateRecoveryCode);
    recoveryEdit_->setObjectName(QStringLiteral("recoveryCode"));
    recoveryEdit_->setInputMethodHints(Qt::ImhDigitsOnly);
    recoveryEdit_->setLayoutDirection(Qt::LeftToRight);
    theme::setPlainDigitsFont(recoveryEdit_);
    setLetterSpacing(recoveryEdit_, 8);
    attachInputFormatter(recoveryEdit_, sixDigits);
    recoveryMessage_ = helpLine(this);
    recoveryMessage_->setObjectName(QStringLiteral("recoveryMessage"));
    recovery->addWidget(recoveryMessage_);
}

// Pads both parts to two digits: 125 seconds give 125 / 60 = 2 and 125 % 60 = 5, shown as 02:05.
QString VerificationScreen::countdownText() const {
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(remaining_ / 60) + QLatin1Char(':') + two(remaining_ % 60);
}

QString VerificationScreen::submitLabel() const {
    return submit_->text();
}

// Runs once per interval until the timer is stopped. At zero with a request in flight it returns
// without stopping the timer, so the following tick asks again: a request that fails lets the
// screen close then, while a reply that is accepted stops the timer first.
void VerificationScreen::tick() {
    // Starting from 180, the 180th tick shows 00:00 and the 181st is the first to pass this
    // branch, so 00:00 stays on screen for a whole interval.
    if (remaining_ > 0) {
        --remaining_;
        countdown_->setText(countdownText());
        return;
    }
    // A submission in flight decides first: its reply may sign the user in.
    if (busy_)
        return;
    // Stopped before closing, so that no further tick can close the screen a second time.
    timer_.stop();
    fadeVisible(countdown_, false);
    closeWithResult(this, Result(SignInCodeExpired{}));
}

// The one place that changes step_. It moves the page, the forgotten-password button, the submit
// label, the countdown and the focus together, so callers need not touch them separately.
void VerificationScreen::setStep(Step step) {
    step_ = step;
    // The fields of the old step fade out over those of the new one; the height follows in the same 150 ms.
    stepStack_->setCurrentIndex(stepIndex(step));
    fadeVisible(forgot_, step == Step::password);
    if (step != Step::verification)
        submit_->setText(kSignInLabel);
    fadeVisible(countdown_, timer_.isActive() || step == Step::verification);
    QLineEdit* first = step == Step::verification   ? codeEdit_
                       : step == Step::registration ? firstNameEdit_
                       : step == Step::password     ? passwordEdit_
                                                    : recoveryEdit_;
    // During construction the screen is not visible and showEvent gives the first focus instead.
    if (isVisible())
        first->setFocus();
}

// Called by both async buttons when their run starts and ends, so a running sign-in also takes the
// recovery request away, and the reverse. The restored submit action is the same for each step, as
// submitVerificationStep picks the request.
void VerificationScreen::setBusy(bool busy) {
    busy_ = busy;
    // While either action runs, both are absent (their buttons disabled).
    if (busy) {
        submit_->setAction({});
        forgot_->setAction({});
    } else {
        submit_->setAction([this] { return submitVerificationStep(); });
        forgot_->setAction([this] { return requestRecoveryCode(); });
    }
}

// From the recovery step the button returns to the password and keeps the route; while a request
// runs it does nothing there. From the other steps it closes the screen, and a sign-in still in
// flight is then finished by homeAfterSignIn.
void VerificationScreen::goBack() {
    if (step_ == Step::recovery) {
        if (!busy_)
            setStep(Step::password);
        return;
    }
    closeCurrentRoute(this);
}

// The route's leave guard, with the same rule as goBack: in the recovery step it answers false and
// turns the attempt to leave into a step back to the password.
bool VerificationScreen::mayLeave() {
    if (step_ == Step::recovery) {
        if (!busy_)
            setStep(Step::password);
        return false;
    }
    return true;
}

// Can run more than once, so each part tolerates repetition: the navigator is looked up only while
// the pointer is null, and the guard is set once, with another try at the next show if there was
// no route yet.
void VerificationScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!navigator_)
        navigator_ = Navigator::of(this);
    if (!leaveGuardSet_) {
        if (Route* route = Route::of(this)) {
            route->setLeaveGuard([this] { return mayLeave(); });
            leaveGuardSet_ = true;
        }
    }
    if (step_ == Step::verification)
        codeEdit_->setFocus();
}

// Sends the code as soon as six ASCII digits stand in the field: 12345 is still too short, and
// ۱۲۳۴۵۶ has the length but fails the digit check until it has been rewritten as 123456. The busy_
// test keeps a text change during a request from starting a second one.
void VerificationScreen::autoSubmitSmsCode(const QString& text) {
    if (busy_ || step_ != Step::verification || text.size() != 6)
        return;
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return; // the formatter's ASCII form follows
    // Runs the button's own action instead of calling submitSmsCode directly, so the busy state
    // passes through setBusy as it does after a click.
    runGuarded(submit_, submit_->runAsyncAction(), submit_->text());
}

FormValidator& VerificationScreen::currentForm() {
    return forms_[stepIndex(step_)];
}

// Not a coroutine itself: it reads the fields at once and hands back the task of the chosen
// method. The final request carries either a User or an e-mailed code, never both.
QCoro::Task<void> VerificationScreen::submitVerificationStep() {
    switch (step_) {
    case Step::verification:
        return submitSmsCode();
    case Step::registration: {
        User user;
        user.profile = UserProfile{
            fieldTrimmedText(firstNameEdit_->text()), fieldTrimmedText(lastNameEdit_->text()), {}};
        return submitFinalStep(std::move(user), std::nullopt);
    }
    case Step::password: {
        User user;
        user.password = passwordEdit_->text(); // as typed, not trimmed
        return submitFinalStep(std::move(user), std::nullopt);
    }
    case Step::recovery:
        return submitFinalStep(std::nullopt, fieldInt(recoveryEdit_->text()));
    }
    // The four steps have all returned above; this gives the function a result after the switch.
    return submitSmsCode();
}

// The timer goes first, for the same reason as in tick: the screen must close once, with the
// server's message as its result.
void VerificationScreen::endAttempt(const ApiException& error) {
    timer_.stop();
    closeWithResult(this, Result(SignInAttemptEnded{error.message}));
}

// A reply has two optional layers: the outer one belongs to guarded(), the inner one to the
// server's answer. An empty outer layer ends the method before it touches a member again; an empty
// inner one leads to registration.
QCoro::Task<void> VerificationScreen::submitSmsCode() {
    // Kept in the member because the final step and the recovery request send the same mobile
    // number and code again.
    sms_.code = fieldInt(codeEdit_->text());
    if (!navigator_)
        navigator_ = Navigator::of(this);
    // A local copy of the pointer keeps the use case alive across the await, whatever happens to
    // the screen.
    std::shared_ptr<LoginUseCase> login = login_;
    std::optional<User> user;
    try {
        auto signingIn = (*login)(sms_, std::nullopt, std::nullopt);
        auto homeWhenClosed = homeAfterSignIn(std::move(signingIn), navigator_, this, false, userHome_);
        auto guardedSignIn = guarded(this, std::move(homeWhenClosed));
        std::optional<std::optional<User>> answer = co_await std::move(guardedSignIn);
        if (!answer)
            co_return;
        user = std::move(*answer);
    } catch (const ApiException& error) {
        // Any other error goes on to whoever awaits the task. Step and timer are left as they
        // were, so the user can try again until the time is up.
        if (!endsSignInAttempt(error))
            throw;
        endAttempt(error);
        co_return;
    }
    // The code has been accepted, so it can no longer expire: registration, password and recovery
    // have no time limit here.
    timer_.stop();
    if (isSignedIn(user)) {
        finishSignIn(this, userHome_);
        co_return;
    }
    // Hidden at once instead of fading; setStep then finds the timer stopped and keeps it hidden.
    countdown_->hide();
    // A user without an id means the account has a password. An empty or absent hint leaves the
    // help line hidden, so it takes no room under the field.
    if (user) {
        const QString hint = user->passwordHint.value_or(QString());
        if (hint.isEmpty())
            passwordHint_->clear();
        else
            setServerText(passwordHint_, hint);
        passwordHint_->setVisible(!hint.isEmpty());
        setStep(Step::password);
    } else {
        setStep(Step::registration);
    }
}

// Sends the last request for registration, password and recovery alike. Unlike submitSmsCode it
// does not look at the returned user: a reply without an error counts as signed in.
QCoro::Task<void> VerificationScreen::submitFinalStep(std::optional<User> user,
                                                      std::optional<qint64> emailCode) {
    if (!navigator_)
        navigator_ = Navigator::of(this);
    std::shared_ptr<LoginUseCase> login = login_;
    const SmsLoginCode sms = sms_;
    try {
        auto signingIn = (*login)(sms, std::move(user), emailCode);
        auto homeWhenClosed = homeAfterSignIn(std::move(signingIn), navigator_, this, true, userHome_);
        auto guardedSignIn = guarded(this, std::move(homeWhenClosed));
        // Tests the outer optional only, so a completed request that returned no user still goes
        // on to finishSignIn.
        if (!co_await std::move(guardedSignIn))
            co_return;
    } catch (const ApiException& error) {
        if (!endsSignInAttempt(error))
            throw;
        endAttempt(error);
        co_return;
    }
    finishSignIn(this, userHome_);
}

// Asks for a code by e-mail and opens the recovery step once the reply names the address. An error
// that does not end the attempt is rethrown and leaves the password step in place.
QCoro::Task<void> VerificationScreen::requestRecoveryCode() {
    std::shared_ptr<SendEmailLoginCodeUseCase> sendEmail = sendEmail_;
    QString email;
    try {
        auto sending = (*sendEmail)(sms_);
        auto guardedSending = guarded(this, std::move(sending));
        std::optional<QString> sent = co_await std::move(guardedSending);
        if (!sent)
            co_return;
        email = *sent;
    } catch (const ApiException& error) {
        if (!endsSignInAttempt(error))
            throw;
        endAttempt(error);
        co_return;
    }
    // The step can be entered again after going back, so a code typed on an earlier visit is
    // dropped before the new one is awaited.
    clearTextField(recoveryEdit_);
    recoveryMessage_->setText(QStringLiteral("کد بازیابی به %1 ارسال شد.").arg(isolatedText(email)));
    recoveryMessage_->show();
    setStep(Step::recovery);
}

} // namespace pelvora

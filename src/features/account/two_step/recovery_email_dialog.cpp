/*
 * Adds or changes the recovery e-mail in two stages inside one widget. Sending the address sets
 * codeSent_, which locks the address and reveals the code page; submitting the code closes the
 * dialog with that address. The flags busy_ and codeSent_ hold the stage, and update() derives the
 * state of the widgets from them, so it has to run after either changes. Errors naming the
 * password close the dialog for the caller to handle, and other errors are rethrown to whoever
 * runs the coroutine.
 */
#include "features/account/two_step/recovery_email_dialog.h"

#include "core/l10n/money_input.h"
#include "core/l10n/validators.h"
#include "features/account/account_dialog.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/two_step/server_message_match.h"
#include "features/account/two_step/two_step_validators.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pelvora {

RecoveryEmailDialog::RecoveryEmailDialog(UseCases useCases, std::optional<QString> currentEmail,
                                         std::optional<QString> password)
    : useCases_(std::move(useCases)), current_(std::move(currentEmail)), password_(std::move(password)) {
    setObjectName(QStringLiteral("recoveryEmailDialog"));
    const bool changing = current_.has_value();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogText(QStringLiteral(
        "برای فعال‌کردن احراز هویت دو مرحله‌ای به یک ایمیل "
        "معتبر "
        "نیاز دارید. این ایمیل تنها راه بازیابی رمز "
        "عبور فراموش‌شده است.")));

    email_ = new QLineEdit;
    email_->setObjectName(QStringLiteral("email"));
    setTypedLengthLimit(email_, 126);
    email_->setLayoutDirection(Qt::LeftToRight);
    email_->setAlignment(Qt::AlignRight);
    theme::setPlainDigitsFont(email_);
    send_ = email_->addAction(makeIcon(Icon::send, 20, theme::color(theme::colors::primary)),
                              QLineEdit::TrailingPosition);
    send_->setObjectName(QStringLiteral("sendCode"));
    auto* emailField =
        new FormField(changing ? QStringLiteral("ایمیل جدید") : QStringLiteral("ایمیل"), email_);
    // With a current address the new one is validated against it; without one only validateEmail()
    // applies.
    emailField->setValidator([this]() -> std::optional<QString> {
        if (current_)
            return two_step::validateNewRecoveryEmail(email_->text(), current_);
        return validateEmail(email_->text());
    });
    // The address belongs to both forms: sending validates it alone, since no code exists yet,
    // while confirming validates it together with the code.
    addressForm_.add(emailField);
    submitForm_.add(emailField);
    layout->addWidget(emailField);
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    layout->addWidget(progress_);

    codePage_ = new QWidget;
    auto* codeLayout = new QVBoxLayout(codePage_);
    codeLayout->setContentsMargins(0, 8, 0, 0);
    code_ = new QLineEdit;
    code_->setObjectName(QStringLiteral("verificationCode"));
    code_->setLayoutDirection(Qt::LeftToRight);
    theme::setPlainDigitsFont(code_);
    attachInputFormatter(code_, std::make_shared<const TypedNumberFormatter>(6));
    auto* codeField = new FormField(QStringLiteral("کد تایید"), code_);
    codeField->setValidator([this]() { return two_step::validateVerificationCode(code_->text()); });
    submitForm_.add(codeField);
    codeLayout->addWidget(codeField);
    codeHelp_ = fieldHelpLine(QString());
    theme::setPlainDigitsFont(codeHelp_); // it names the address
    codeLayout->addWidget(codeHelp_);
    layout->addWidget(codePage_);

    confirm_ = new AsyncTextButton(changing ? QStringLiteral("تغییر") : kit_texts::confirm);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setCanRun(formRunCheck(&submitForm_));
    // update() leaves the action alone while the button is busy, so it has to run again when that
    // state changes. Otherwise a submit that falls back to the address stage would leave the
    // submit action on the button.
    confirm_->setOnBusyChanged([this](bool) { update(); });

    connect(send_, &QAction::triggered, this, [this] { startSending(std::nullopt); });
    // Enter passes the text explicitly and the send icon passes nothing, but both end up sending
    // the content of email_.
    connect(email_, &QLineEdit::returnPressed, this, [this] { startSending(email_->text()); });
    // Enter in the code field goes through the button, so it obeys the same enabled state as a
    // click.
    connect(code_, &QLineEdit::returnPressed, confirm_, [this] {
        if (confirm_->isEnabled())
            confirm_->click();
    });
    // Both flags start false, so this first call hides the progress bar and the code page and
    // leaves the button without an action.
    update();
}

RecoveryEmailDialog::~RecoveryEmailDialog() {
    if (password_)
        password_->fill(QChar(0));
}

QWidget* RecoveryEmailDialog::build(UseCases useCases, std::optional<QString> currentEmail,
                                    std::optional<QString> password) {
    const bool changing = currentEmail.has_value();
    auto* content =
        new RecoveryEmailDialog(std::move(useCases), std::move(currentEmail), std::move(password));
    return accountDialog(DialogType::none,
                         changing ? QStringLiteral("تغییر ایمیل بازیابی رمز عبور")
                                  : QStringLiteral("ایمیل بازیابی رمز عبور"),
                         content, content->confirm_, cancelDialogButton());
}

// Hides QWidget::update(), so a plain update() here applies the stage instead of repainting. After
// a successful send, busy_ is false and codeSent_ is true: the address is read-only, sending is
// disabled, the code page is visible and the button submits the code.
void RecoveryEmailDialog::update() {
    // The address stays locked once a code was sent, so the text that
    // submitEmailVerificationCode() returns is the one the code went to.
    const bool editable = !busy_ && !codeSent_;
    email_->setReadOnly(!editable);
    send_->setEnabled(editable);
    progress_->setVisible(busy_);
    codePage_->setVisible(codeSent_);
    codeHelp_->setText(codeMessage_.value_or(QString()));
    if (!confirm_->isBusy()) {
        if (codeSent_)
            confirm_->setAction([this]() { return submitEmailVerificationCode(); });
        else
            confirm_->setAction({});
    }
}

// Enter in the field does not depend on whether send_ is enabled, so a second send is refused
// here, both during a request and after a code was sent.
void RecoveryEmailDialog::startSending(std::optional<QString> address) {
    if (busy_ || codeSent_)
        return;
    runGuarded(this, sendEmailVerificationCode(std::move(address)),
               QStringLiteral("sendEmailVerificationCode"));
}

QCoro::Task<void> RecoveryEmailDialog::sendEmailVerificationCode(std::optional<QString> address) {
    // Validation reads email_ and not the address argument, so a caller passing a different
    // address gets no check of that address here.
    if (!isMounted(this) || !addressForm_.validate())
        co_return;
    busy_ = true;
    codeSent_ = false;
    update();
    const QString sentTo = address.value_or(email_->text());
    auto add = useCases_.add;
    // failure keeps a typed copy for inspecting the message, while other keeps any exception for
    // rethrowing. Catching everything lets busy_ be reset first; otherwise the field would stay
    // locked after a failure.
    std::exception_ptr other;
    std::optional<ApiException> failure;
    try {
        auto adding = (*add)(sentTo, password_);
        auto guardedAdding = guarded(this, std::move(adding));
        // A false result ends the coroutine without touching any member, so nothing may be reset
        // on this path.
        if (!co_await std::move(guardedAdding))
            co_return;
    } catch (const ApiException& error) {
        failure = error;
        other = std::current_exception();
    } catch (...) {
        other = std::current_exception();
    }
    busy_ = false;
    if (!other) {
        // Only a send without an exception moves to the code stage. The code field is emptied
        // because a code typed for an earlier send may still be in it.
        codeSent_ = true;
        codeMessage_ = QStringLiteral("کد تایید به %1 ارسال شد.").arg(sentTo);
        clearTextField(code_);
        code_->setFocus();
    }
    update();
    // This dialog has no password field, so an error about the password cannot be settled here and
    // goes back to the caller.
    if (failure && namesPassword(*failure)) {
        closeWithResult(this, Result(*failure));
        co_return;
    }
    if (other)
        std::rethrow_exception(other); // the guarded runner reports an ApiException in the dialog
}

QCoro::Task<void> RecoveryEmailDialog::submitEmailVerificationCode() {
    auto confirm = useCases_.confirm;
    // Taken before the wait, so the result is the address as it stood when the code was submitted.
    const QString address = email_->text();
    std::optional<ApiException> failure;
    std::exception_ptr raised;
    try {
        // The code is passed as a number, so a typed 012345 arrives as 12345.
        auto confirming = (*confirm)(password_, code_->text().toLongLong());
        auto guardedConfirming = guarded(this, std::move(confirming));
        if (!co_await std::move(guardedConfirming))
            co_return;
    } catch (const ApiException& error) {
        failure = error;
        raised = std::current_exception();
    }
    if (!failure) {
        closeWithResult(this, Result(address));
        co_return;
    }
    if (namesPassword(*failure)) {
        closeWithResult(this, Result(*failure));
        co_return;
    }
    // These two statuses return to the address stage, where the address can be edited and sent
    // again. After any other status the code page stays open for another try. The error is
    // rethrown in both cases.
    if (failure->statusCode == 434 || failure->statusCode == 423) {
        codeSent_ = false;
        update();
    }
    std::rethrow_exception(raised);
}

} // namespace pelvora

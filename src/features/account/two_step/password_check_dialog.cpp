/*
 * Asks for the two-step password and offers recovery by an e-mailed code in the same dialog.
 * recoveryMessage_ decides which form is on show: requestPasswordRecoveryCode fills it, an ended
 * recovery clears it, and showForm derives page, title, labels and actions from it and busy_. The
 * dialog closes with the confirmed password, with an empty string after removal by code, or with
 * the error when that names the e-mail or the password.
 */
#include "features/account/two_step/password_check_dialog.h"

#include "core/l10n/money_input.h"
#include "features/account/account_dialog.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/two_step/server_message_match.h"
#include "features/account/two_step/two_step_validators.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/cross_fade_stack.h"
#include "ui_kit/style/widget_looks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

using two_step::validatePasswordRequired;
using two_step::validateRecoveryCode;

namespace {
const QString kPasswordTitle = QStringLiteral("رمز عبور");
const QString kRecoveryTitle = QStringLiteral("بازیابی رمز عبور");
} // namespace

// Builds both forms and both buttons but no dialog: build() places the buttons in the dialog's
// action row. showForm comes last because it touches everything created here.
PasswordCheckDialog::PasswordCheckDialog(UseCases useCases, std::optional<QString> hint)
    : useCases_(std::move(useCases)) {
    setObjectName(QStringLiteral("passwordCheckDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The two forms cross-fade; the dialog itself follows the height.
    forms_ = new CrossFadeStack;
    forms_->setObjectName(QStringLiteral("passwordCheckForms"));
    forms_->setFollowsHeight(false);
    layout->addWidget(forms_);

    passwordPage_ = new QWidget;
    auto* passwordLayout = new QVBoxLayout(passwordPage_);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->addWidget(dialogText(
        QStringLiteral("شما احراز هویت دو مرحله‌ای را فعال کرده‌اید، "
                       "بنابراین "
                       "حساب کاربری شما با یک رمز عبور اضافی محافظت شده است.")));
    password_ = new SecretLineEdit(50, true, true);
    password_->setObjectName(QStringLiteral("password"));
    auto* passwordField = new FormField(QStringLiteral("رمز عبور"), password_);
    passwordField->setValidator([this]() { return validatePasswordRequired(password_->text()); });
    passwordForm_.add(passwordField);
    passwordLayout->addWidget(passwordField);
    // An absent and an empty hint are treated alike: no line is added.
    if (hint && !hint->isEmpty())
        passwordLayout->addWidget(fieldHelpLine(*hint));
    forms_->addPage(passwordPage_);

    recoveryPage_ = new QWidget;
    auto* recoveryLayout = new QVBoxLayout(recoveryPage_);
    recoveryLayout->setContentsMargins(0, 0, 0, 0);
    recoveryCode_ = new QLineEdit;
    recoveryCode_->setObjectName(QStringLiteral("recoveryCode"));
    recoveryCode_->setLayoutDirection(Qt::LeftToRight);
    theme::setPlainDigitsFont(recoveryCode_);
    attachInputFormatter(recoveryCode_, std::make_shared<const TypedNumberFormatter>(6));
    auto* codeField = new FormField(QStringLiteral("کد بازیابی"), recoveryCode_);
    codeField->setValidator([this]() { return validateRecoveryCode(recoveryCode_->text()); });
    recoveryForm_.add(codeField);
    recoveryLayout->addWidget(codeField);
    recoveryHelp_ = fieldHelpLine(QString());
    theme::setPlainDigitsFont(recoveryHelp_); // it names the address
    recoveryLayout->addWidget(recoveryHelp_);
    forms_->addPage(recoveryPage_);

    confirm_ = new AsyncTextButton(kit_texts::confirm);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setCanRun(formRunCheck(&passwordForm_));
    recovery_ = new AsyncTextButton(QStringLiteral("بازیابی"));
    recovery_->setObjectName(QStringLiteral("recoveryButton"));
    // Both buttons report to the same setBusy, so either one running withdraws the action of the
    // other.
    for (AsyncTextButton* button : {confirm_, recovery_})
        button->setOnBusyChanged([this](bool busy) { setBusy(busy); });
    // Enter in the password field acts as a click, but only while the button is enabled.
    connect(password_, &QLineEdit::returnPressed, confirm_, [this] {
        if (confirm_->isEnabled())
            confirm_->click();
    });
    showForm();
}

// The child widgets are deleted by the base class after this body, so the field still exists here.
PasswordCheckDialog::~PasswordCheckDialog() {
    password_->wipe();
}

QWidget* PasswordCheckDialog::build(UseCases useCases, std::optional<QString> hint) {
    auto* content = new PasswordCheckDialog(std::move(useCases), std::move(hint));
    AppDialog* dialog = accountDialog(DialogType::none, kPasswordTitle, content, content->confirm_,
                                      cancelDialogButton(), content->recovery_);
    // The constructor's own call came before the dialog existed; this one applies the same state
    // with the content inside it.
    content->showForm();
    return dialog;
}

void PasswordCheckDialog::setBusy(bool busy) {
    busy_ = busy;
    showForm();
}

// Can be called at any time and as often as needed, since it sets everything from the current
// state. Focus moves only when the page really changes, so a mere change of busy_ does not pull
// the cursor away.
void PasswordCheckDialog::showForm() {
    const bool recovery = recoveryMessage_.has_value();
    // The form fading out keeps its texts.
    if (recovery)
        recoveryHelp_->setText(*recoveryMessage_);
    QWidget* form = recovery ? recoveryPage_ : passwordPage_;
    const bool changed = forms_->currentPage() != form;
    forms_->setCurrentPage(form);
    if (changed && isVisible())
        (recovery ? recoveryCode_ : password_)->setFocus();
    // In the recovery form the main button takes over this button's label, so the two are not
    // shown side by side.
    recovery_->setVisible(!recovery);
    // The main button confirms the password, or in the recovery form sends the recovery code. Both actions
    // are withdrawn while either runs (a running button keeps its own).
    if (!confirm_->isBusy()) {
        confirm_->setText(recovery ? QStringLiteral("بازیابی") : kit_texts::confirm);
        confirm_->setCanRun(formRunCheck(recovery ? &recoveryForm_ : &passwordForm_));
        if (busy_)
            confirm_->setAction({});
        else if (recovery)
            confirm_->setAction([this]() { return recoverWithEmailCode(); });
        else
            confirm_->setAction([this]() { return confirmTwoStepPassword(); });
    }
    if (!recovery_->isBusy())
        recovery_->setAction(busy_ ? AsyncActionButton::Action()
                                   : [this]() { return requestPasswordRecoveryCode(); });
    setDialogTitle(this, recovery ? kRecoveryTitle : kPasswordTitle);
}

// The text is read once, before the wait, so the dialog closes with exactly the password that was
// checked, even if the field changes meanwhile.
QCoro::Task<void> PasswordCheckDialog::confirmTwoStepPassword() {
    const QString password = password_->text();
    auto check = useCases_.check;
    auto checking = (*check)(password);
    auto guardedChecking = guarded(this, std::move(checking));
    if (!co_await std::move(guardedChecking))
        co_return;
    closeWithResult(this, Result(password));
}

// An error that names the e-mail or the password becomes the dialog's result; others are rethrown
// and leave the password form open.
QCoro::Task<void> PasswordCheckDialog::requestPasswordRecoveryCode() {
    auto send = useCases_.sendRecoveryCode;
    std::optional<QString> address;
    std::optional<ApiException> steering;
    try {
        auto sending = (*send)();
        auto guardedSending = guarded(this, std::move(sending));
        address = co_await std::move(guardedSending);
        if (!address)
            co_return;
    } catch (const ApiException& error) {
        if (!namesEmail(error) && !namesPassword(error))
            throw;
        // Copied, because the caught reference is not valid after the handler.
        steering = error;
    }
    if (steering) {
        closeWithResult(this, Result(*steering));
        co_return;
    }
    clearTextField(recoveryCode_);
    recoveryMessage_ = QStringLiteral("کد بازیابی به %1 ارسال شد.").arg(*address);
    // The form changes once the button's busy state ends (setBusy(false) shows it).
}

// Keeps both a copy of the error, to decide by, and the exception itself, to raise again. There
// are four outcomes: closing with success, closing with an error that names the e-mail or the
// password, falling back to the password form, or staying on the recovery form for another try.
QCoro::Task<void> PasswordCheckDialog::recoverWithEmailCode() {
    auto remove = useCases_.removeWithCode;
    // The code is sent as a number, so 012345 goes out as 12345.
    const qint64 code = recoveryCode_->text().toLongLong();
    std::optional<ApiException> failure;
    std::exception_ptr raised;
    try {
        auto removing = (*remove)(code);
        auto guardedRemoving = guarded(this, std::move(removing));
        if (!co_await std::move(guardedRemoving))
            co_return;
    } catch (const ApiException& error) {
        failure = error;
        raised = std::current_exception();
    }
    if (!failure) {
        // The empty string tells the caller that the password was removed by code, whereas
        // confirmTwoStepPassword returns the text that was typed.
        closeWithResult(this, Result(QString()));
        co_return;
    }
    if (namesEmail(*failure) || namesPassword(*failure)) {
        closeWithResult(this, Result(*failure));
        co_return;
    }
    // With these two codes the recovery is over: clearing the message makes showForm return to an
    // emptied, masked password field. The main button is still running this action, so its label
    // and check follow when setBusy(false) calls showForm again.
    if (failure->statusCode == 434 || failure->statusCode == 423) {
        recoveryMessage_.reset();
        password_->setObscured(true);
        password_->wipe();
        showForm();
    }
    // A bare throw works only inside a handler, which is why the exception was stored.
    std::rethrow_exception(raised); // reported in the dialog by the button
}

} // namespace pelvora

/*
 * Sets or changes the two-step password: the constructor builds three fields and a confirm button,
 * and the presence of a current password picks the wording and the validators' comparison. Each
 * call of update() gives the button an action only while all three fields hold text, and that
 * action is saveTwoStepPassword(). The save hands both passwords and the reminder to the use case,
 * then closes with the reminder or with an error the caller has to act on. Other errors leave the
 * coroutine and the dialog is not closed.
 */
#include "features/account/two_step/password_dialog.h"

#include "features/account/account_dialog.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/two_step/server_message_match.h"
#include "features/account/two_step/two_step_validators.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

PasswordDialog::PasswordDialog(std::shared_ptr<ChangePasswordUseCase> change, std::optional<QString> current)
    : change_(std::move(change)), current_(std::move(current)) {
    setObjectName(QStringLiteral("passwordDialog"));
    const bool changing = current_.has_value();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    password_ = new SecretLineEdit(50, true, false);
    password_->setObjectName(QStringLiteral("password"));
    auto* passwordField =
        new FormField(changing ? QStringLiteral("رمز عبور جدید") : QStringLiteral("رمز عبور"), password_);
    passwordField->setValidator(
        [this]() { return two_step::validateNewPassword(password_->text(), current_); });
    form_.add(passwordField);
    layout->addWidget(passwordField);
    layout->addSpacing(8);
    repeat_ = new SecretLineEdit(50, true, false);
    repeat_->setObjectName(QStringLiteral("repeat"));
    auto* repeatField = new FormField(
        changing ? QStringLiteral("تکرار رمز عبور جدید") : QStringLiteral("تکرار رمز عبور"), repeat_);
    // The repeat is checked against the other field's text at the moment of validation, so editing
    // the first password later cannot leave an old comparison behind.
    repeatField->setValidator(
        [this]() { return two_step::validatePasswordRepeat(password_->text(), repeat_->text(), current_); });
    form_.add(repeatField);
    layout->addWidget(repeatField);
    layout->addSpacing(8);
    // The reminder is not added to form_, so no validator covers it; fieldsComplete() is what
    // makes it required.
    reminder_ = new QLineEdit;
    reminder_->setObjectName(QStringLiteral("reminder"));
    setTypedLengthLimit(reminder_, 63);
    layout->addWidget(new FormField(QStringLiteral("یادآور"), reminder_));
    layout->addWidget(fieldHelpLine(
        QStringLiteral("یادداشتی بنویسید تا در صورت فراموشی رمز عبور، یادآور آن برای شما باشد.")));

    confirm_ = new AsyncTextButton(changing ? QStringLiteral("تغییر") : kit_texts::confirm);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setCanRun(formRunCheck(&form_));
    chainSecretFields(password_, repeat_, reminder_, confirm_, this, [this] { update(); });
    update();
}

// This body runs before the QWidget base deletes the child widgets, so both fields can still be
// reached here.
PasswordDialog::~PasswordDialog() {
    password_->wipe();
    repeat_->wipe();
    if (current_)
        current_->fill(QChar(0));
}

QWidget* PasswordDialog::build(std::shared_ptr<ChangePasswordUseCase> change,
                               std::optional<QString> current) {
    // Read before current is moved into the content, because the title below still depends on it.
    const bool changing = current.has_value();
    auto* content = new PasswordDialog(std::move(change), std::move(current));
    return accountDialog(DialogType::none,
                         changing ? QStringLiteral("تغییر رمز عبور") : QStringLiteral("تعیین رمز عبور"),
                         content, content->confirm_, cancelDialogButton());
}

bool PasswordDialog::fieldsComplete() const {
    return !password_->text().isEmpty() && !repeat_->text().isEmpty() && !reminder_->text().isEmpty();
}

// Hides QWidget::update(), so a plain update() in this class refreshes the button's action and
// does not repaint. With both passwords typed and an empty reminder the action is cleared; during
// a save the action is left as it is.
void PasswordDialog::update() {
    if (confirm_->isBusy())
        return;
    if (fieldsComplete())
        confirm_->setAction([this]() { return saveTwoStepPassword(); });
    else
        confirm_->setAction({});
}

QCoro::Task<void> PasswordDialog::saveTwoStepPassword() {
    // The local copy keeps the use case alive in the coroutine frame, even if the dialog is
    // destroyed during the wait. The reminder is copied for a similar reason: the result must be
    // the text that was sent.
    auto change = change_;
    const QString reminder = reminder_->text();
    std::optional<ApiException> steering;
    try {
        auto saving = (*change)(current_, password_->text(), reminder);
        auto guardedSaving = guarded(this, std::move(saving));
        if (!co_await std::move(guardedSaving))
            co_return;
    } catch (const ApiException& error) {
        // An error naming the e-mail closes the dialog whatever its status, while one naming the
        // password does so only with 403. The same password message with status 400, for example,
        // is rethrown.
        if (!namesEmail(error) && !(error.statusCode == 403 && namesPassword(error)))
            throw;
        steering = error;
    }
    if (steering)
        closeWithResult(this, Result(*steering));
    else
        closeWithResult(this, Result(reminder));
}

} // namespace pelvora

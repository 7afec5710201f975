/*
 * Builds the two passcode dialogs, one that checks the stored code and one that sets or replaces
 * it. Each constructor creates the fields and the confirm button, and the static build() puts the
 * content and that button into an account dialog. Confirming runs a coroutine that calls the use
 * case through guarded() and closes the dialog with a result only after success. The check dialog
 * hands back the typed code, which the setup dialog can then take as its current code to refuse an
 * unchanged one. Both ask their code fields to wipe themselves on destruction.
 */
#include "features/account/passcode/passcode_dialogs.h"

#include "api/settings/settings_use_cases.h"
#include "core/l10n/validators.h"
#include "features/account/account_dialog.h"
#include "features/account/passcode/secret_line_edit.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

namespace {
const QString kWrongCode = QStringLiteral("کد ورود نادرست است.");
} // namespace

// The format is checked first, so a malformed code gets that error even when it equals the current
// one. Without a current code the comparison is skipped.
std::optional<QString> validateNewPasscode(const QString& text, const std::optional<QString>& current) {
    if (auto error = validateLoginCode(text))
        return error;
    if (current && text == *current)
        return QStringLiteral("کد ورود تغییر نکرده است.");
    return std::nullopt;
}

std::optional<QString> validatePasscodeRepeat(const QString& code, const QString& repeat,
                                              const std::optional<QString>& current) {
    // The mismatch is reported only once the first field passes. While the first code is malformed
    // or unchanged this returns no error, so the user sees one problem at a time.
    if (!validateNewPasscode(code, current) && repeat != code)
        return QStringLiteral("تکرار کد ورود با کد ورود یکسان نیست.");
    return std::nullopt;
}

PasscodeCheckDialog::PasscodeCheckDialog(std::shared_ptr<VerifyPasscodeUseCase> verify,
                                         std::optional<QString> hint)
    : verify_(std::move(verify)) {
    setObjectName(QStringLiteral("passcodeCheckDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogText(QStringLiteral(
        "شما کد ورود به برنامه را فعال کرده‌اید، بنابراین "
        "برنامه "
        "شما با یک کد ورود محافظت شده است.")));
    code_ = new SecretLineEdit(10, true, true);
    code_->setObjectName(QStringLiteral("passcode"));
    auto* field = new FormField(QStringLiteral("کد ورود"), code_);
    field->setValidator([this]() { return validateLoginCode(code_->text()); });
    form_.add(field);
    layout->addWidget(field);
    // A missing hint and an empty one are treated alike: no help line is added.
    if (hint && !hint->isEmpty())
        layout->addWidget(fieldHelpLine(*hint));
    confirm_ = new AsyncTextButton(kit_texts::confirm);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setAction([this]() { return checkPasscode(); });
    // Enter goes through the button instead of calling checkPasscode() directly, so a disabled
    // button blocks the key as well.
    connect(code_, &QLineEdit::returnPressed, confirm_, [this] {
        if (confirm_->isEnabled())
            confirm_->click();
    });
}

PasscodeCheckDialog::~PasscodeCheckDialog() {
    // The destructor body runs before QWidget deletes its child widgets, so the field can still be
    // reached here.
    code_->wipe();
}

QWidget* PasscodeCheckDialog::build(std::shared_ptr<VerifyPasscodeUseCase> verify,
                                    std::optional<QString> hint) {
    auto* content = new PasscodeCheckDialog(std::move(verify), std::move(hint));
    return accountDialog(DialogType::none, QStringLiteral("کد ورود"), content, content->confirm_,
                         cancelDialogButton());
}

// Validates, asks the use case, then closes with the code or shows an error. After a wrong code
// the dialog stays open for another try.
QCoro::Task<void> PasscodeCheckDialog::checkPasscode() {
    if (!isMounted(this) || !form_.validate())
        co_return;
    const QString code = code_->text();
    // This copy lives in the coroutine frame, so the use case does not depend on the dialog's
    // member while the check is pending.
    auto verify = verify_;
    auto checking = (*verify)(code);
    auto guardedChecking = guarded(this, std::move(checking));
    const std::optional<bool> right = co_await std::move(guardedChecking);
    // An empty optional means no answer came back, which is not the same as a wrong code, so no
    // wrong-code message is shown.
    if (!right)
        co_return;
    if (*right)
        closeWithResult(this, code);
    else
        showErrorSnackBar(this, kWrongCode);
}

PasscodeSetupDialog::PasscodeSetupDialog(std::shared_ptr<StorePasscodeUseCase> store,
                                         std::optional<QString> current)
    : store_(std::move(store)), current_(std::move(current)) {
    setObjectName(QStringLiteral("passcodeSetupDialog"));
    // Read from the member, because the constructor parameter has already been moved from. It only
    // selects the wording; the rule against an unchanged code works from current_ itself.
    const bool change = current_.has_value();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogText(QStringLiteral(
        "کد ورود فقط روی برنامه کنونی فعال می‌شود و با حذف "
        "برنامه، "
        "حذف خواهد شد.")));
    code_ = new SecretLineEdit(10, true, false);
    code_->setObjectName(QStringLiteral("code"));
    codeField_ = new FormField(change ? QStringLiteral("کد ورود جدید") : QStringLiteral("کد ورود"), code_);
    codeField_->setValidator([this]() { return validateNewPasscode(code_->text(), current_); });
    form_.add(codeField_);
    layout->addWidget(codeField_);
    layout->addSpacing(8);
    repeat_ = new SecretLineEdit(10, true, false);
    repeat_->setObjectName(QStringLiteral("repeat"));
    repeatField_ = new FormField(
        change ? QStringLiteral("تکرار کد ورود جدید") : QStringLiteral("تکرار کد ورود"), repeat_);
    // Reads both fields each time it runs, so a later edit of the first field counts at the next
    // validation.
    repeatField_->setValidator(
        [this]() { return validatePasscodeRepeat(code_->text(), repeat_->text(), current_); });
    form_.add(repeatField_);
    layout->addWidget(repeatField_);
    layout->addSpacing(8);
    reminder_ = new QLineEdit;
    reminder_->setObjectName(QStringLiteral("reminder"));
    setTypedLengthLimit(reminder_, 63);
    // The reminder field is not added to form_ and has no validator. That it must be filled in is
    // enforced by fieldsComplete() alone.
    layout->addWidget(new FormField(QStringLiteral("یادآور"), reminder_));
    layout->addWidget(fieldHelpLine(
        QStringLiteral("یادداشتی بنویسید تا در صورت فراموشی کد ورود، یادآور آن برای شما باشد.")));

    confirm_ = new AsyncTextButton(change ? QStringLiteral("تغییر") : kit_texts::confirm);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    // The form check is attached to the button, and confirmPasscodeSetup() does not validate
    // again. Another caller of that coroutine would have to validate the form first.
    confirm_->setCanRun(formRunCheck(&form_));
    chainSecretFields(code_, repeat_, reminder_, confirm_, this, [this] { update(); });
    // Sets the starting state: the fields are still empty, so the button begins without an action.
    update();
}

PasscodeSetupDialog::~PasscodeSetupDialog() {
    code_->wipe();
    repeat_->wipe();
}

QWidget* PasscodeSetupDialog::build(std::shared_ptr<StorePasscodeUseCase> store,
                                    std::optional<QString> current) {
    // Must be read before current is moved into the content on the next line.
    const bool change = current.has_value();
    auto* content = new PasscodeSetupDialog(std::move(store), std::move(current));
    return accountDialog(DialogType::none,
                         change ? QStringLiteral("تغییر کد ورود به برنامه")
                                : QStringLiteral("کد ورود به برنامه"),
                         content, content->confirm_, cancelDialogButton());
}

bool PasscodeSetupDialog::fieldsComplete() const {
    return !code_->text().isEmpty() && !repeat_->text().isEmpty() && !reminder_->text().isEmpty();
}

// Gives the button its action while all three fields have text and takes it away otherwise. It
// hides QWidget::update() for calls made on this class, so it does not request a repaint.
void PasscodeSetupDialog::update() {
    if (fieldsComplete())
        confirm_->setAction([this]() { return confirmPasscodeSetup(); });
    else
        confirm_->setAction({});
}

QCoro::Task<void> PasscodeSetupDialog::confirmPasscodeSetup() {
    // Copied before the wait because the same text is the dialog's result afterwards. It is then
    // exactly what was stored, whatever the field holds by that time.
    const QString reminder = reminder_->text();
    auto store = store_;
    auto storing = (*store)(code_->text(), reminder);
    auto guardedStoring = guarded(this, std::move(storing));
    if (co_await std::move(guardedStoring))
        closeWithResult(this, reminder);
}

} // namespace pelvora

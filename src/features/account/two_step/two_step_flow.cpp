/*
 * Runs the two-step settings as a chain of dialogs over a host screen. start() picks the first
 * step from the loaded user; the password check and the e-mail step can lead on to the options
 * menu, whose choice opens one more dialog. settle() reduces each dialog's result to a value or
 * nothing, and on a value the step edits the host's user in place and rebuilds the tiles. The
 * password typed in the check is kept in password_ for later steps. Since the host may go away
 * during any wait, the user is fetched again after each one.
 */
#include "features/account/two_step/two_step_flow.h"

#include "core/base/di_container.h"
#include "features/account/account_dialog.h"
#include "features/account/two_step/password_check_dialog.h"
#include "features/account/two_step/password_dialog.h"
#include "features/account/two_step/recovery_email_dialog.h"
#include "features/account/two_step/server_message_match.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QPointer>

namespace pelvora {

namespace {

// The entry titles are used both by the menu and by twoStepMenuTitles(), so the two lists cannot
// drift apart in wording, only in order or conditions.
const QString kMenuTitle = QStringLiteral("احراز هویت دو مرحله‌ای");
const QString kSetPassword = QStringLiteral("تعیین رمز عبور");
const QString kChangePassword = QStringLiteral("تغییر رمز عبور");
const QString kRemovePassword = QStringLiteral("حذف رمز عبور");
const QString kChangeEmail = QStringLiteral("تغییر ایمیل");
const QString kRemoveEmail = QStringLiteral("حذف ایمیل");

// The password typed in the check dialog, held once for the flow and overwritten when it ends.
struct HeldPassword {
    // No value means that no password was typed in this run. That differs from an empty text, and
    // editTwoStepPassword() relies on it to open the dialog for setting instead of changing.
    std::optional<QString> value;
    ~HeldPassword() {
        if (value)
            value->fill(QChar(0));
    }
};

// One run of the flow over the host; every step asks whether the host is still mounted.
class TwoStepRun {
public:
    // host_ is a raw pointer, so it may be used only after alive() has confirmed through widget_
    // that the host's widget is still there.
    TwoStepRun(TwoStepHost* host, TwoStepUseCases useCases)
        : host_(host), widget_(host->hostWidget()), useCases_(std::move(useCases)) {}

    QCoro::Task<void> start();

private:
    bool alive() const { return isMounted(widget_); }
    // Points into the host's own user, so changes through it are changes to the host's data. Do
    // not keep the pointer across a co_await: the host may be gone or have reloaded its user by
    // then.
    User* user() { return alive() && host_->loadedUser() ? &*host_->loadedUser() : nullptr; }
    // A dialog's result: a value of T, an ApiException (reload and report), or nothing.
    template <typename T> std::optional<T> settle(const std::optional<TwoStepOutcome<T>>& result);

    QCoro::Task<void> askTwoStepPassword(std::optional<QString> hint);
    QCoro::Task<void> showTwoStepOptions();
    QCoro::Task<void> editTwoStepPassword();
    QCoro::Task<void> removeTwoStepPassword();
    QCoro::Task<void> editRecoveryEmail();
    QCoro::Task<void> confirmRecoveryEmailRemoval();

    TwoStepHost* host_;
    QPointer<QWidget> widget_;
    TwoStepUseCases useCases_;
    HeldPassword password_;
};

// A dismissed dialog and a vanished host both give nothing, so callers simply stop. For an error,
// say one naming the password, the host reloads its user, the error is reported over the host, and
// the caller again gets nothing.
template <typename T> std::optional<T> TwoStepRun::settle(const std::optional<TwoStepOutcome<T>>& result) {
    if (!result || !alive())
        return std::nullopt;
    if (const auto* error = std::get_if<ApiException>(&*result)) {
        const ApiException shown = *error;
        host_->reloadUser();
        reportApiError(shown, widget_);
        return std::nullopt;
    }
    return std::get<T>(*result);
}

QCoro::Task<void> TwoStepRun::start() {
    User* loaded = user();
    if (!loaded)
        co_return;
    switch (twoStepFirstStep(*loaded)) {
    case TwoStepFirstStep::recoveryEmail: {
        auto editing = editRecoveryEmail();
        co_await std::move(editing);
        break;
    }
    case TwoStepFirstStep::passwordCheck: {
        // The hint is passed by value, so the coroutine does not depend on the loaded user while
        // its dialog is open.
        auto asking = askTwoStepPassword(loaded->passwordHint);
        co_await std::move(asking);
        break;
    }
    case TwoStepFirstStep::options: {
        auto showing = showTwoStepOptions();
        co_await std::move(showing);
        break;
    }
    }
}

QCoro::Task<void> TwoStepRun::askTwoStepPassword(std::optional<QString> hint) {
    PasswordCheckDialog::UseCases useCases{useCases_.checkPassword, useCases_.sendRecoveryCode,
                                           useCases_.removePasswordWithCode};
    auto builder = [useCases, hint]() { return PasswordCheckDialog::build(useCases, hint); };
    auto opened = showDialog<PasswordCheckDialog>(widget_, builder);
    auto guardedOpened = guardedRoute(widget_, std::move(opened));
    const std::optional<PasswordCheckDialog::Result> result = co_await std::move(guardedOpened);
    std::optional<QString> typed = settle<QString>(result);
    if (!typed)
        co_return;
    // The empty text cannot be taken for a typed password: it stands for a removal, so password_
    // stays without a value and the menu that follows offers setting a password.
    if (typed->isEmpty()) {
        // Removed with an e-mailed recovery code.
        if (User* loaded = user()) {
            // These changes must come before showTwoStepOptions(), which reads hasPassword to
            // choose its entries.
            loaded->hasPassword = false;
            loaded->password.reset();
            loaded->passwordHint.reset();
            host_->rebuildTiles();
        }
    } else {
        // QString is copy-on-write, so overwriting typed afterwards detaches it and leaves the
        // text in password_ intact.
        password_.value = *typed;
        typed->fill(QChar(0));
    }
    auto showing = showTwoStepOptions();
    co_await std::move(showing);
}

// Entries, their order and the hasPassword condition have to match twoStepMenuTitles(), which
// describes the same menu as plain titles. The std::nullopt entry here corresponds to the empty
// string there.
QCoro::Task<void> TwoStepRun::showTwoStepOptions() {
    User* loaded = user();
    if (!loaded)
        co_return;
    enum class Choice { editPassword, removePassword, editEmail, removeEmail };
    // Pairs each visible item with its enum value, so the switch below works on choices and not on
    // positions or titles.
    auto entry = [](Icon icon, QRgb color, const QString& title, Choice choice) {
        return TypedMenuItem<Choice>{MenuDialogItem{icon, color, {}, {}, title, {}}, choice};
    };
    QList<TypedMenuEntry<Choice>> entries;
    if (!loaded->hasPassword) {
        entries.append(entry(Icon::lock, theme::colors::success, kSetPassword, Choice::editPassword));
    } else {
        entries.append(
            entry(Icon::editOutlined, theme::colors::secondaryText, kChangePassword, Choice::editPassword));
        entries.append(
            entry(Icon::deleteOutline, theme::colors::warning, kRemovePassword, Choice::removePassword));
    }
    entries.append(std::nullopt);
    entries.append(entry(Icon::email, theme::colors::secondaryText, kChangeEmail, Choice::editEmail));
    entries.append(entry(Icon::deleteOutline, theme::colors::warning, kRemoveEmail, Choice::removeEmail));
    auto choosing = chooseFromMenu<Choice>(widget_, kMenuTitle, entries);
    auto guardedChoosing = guardedRoute(widget_, std::move(choosing));
    // Closing the menu without a choice gives no value and ends the run.
    const std::optional<Choice> chosen = co_await std::move(guardedChoosing);
    if (!chosen)
        co_return;
    switch (*chosen) {
    case Choice::editPassword: {
        auto editing = editTwoStepPassword();
        co_await std::move(editing);
        break;
    }
    case Choice::removePassword: {
        auto removing = removeTwoStepPassword();
        co_await std::move(removing);
        break;
    }
    case Choice::editEmail: {
        auto editing = editRecoveryEmail();
        co_await std::move(editing);
        break;
    }
    case Choice::removeEmail: {
        auto removing = confirmRecoveryEmailRemoval();
        co_await std::move(removing);
        break;
    }
    }
}

QCoro::Task<void> TwoStepRun::editTwoStepPassword() {
    auto change = useCases_.changePassword;
    // Without a typed password the dialog opens in its setting form. A password changed here is
    // not written back to password_, which works because the run ends after this step; a step
    // added behind it would still hold the previous password.
    const std::optional<QString> current = password_.value;
    auto builder = [change, current]() { return PasswordDialog::build(change, current); };
    auto opened = showDialog<PasswordDialog>(widget_, builder);
    auto guardedOpened = guardedRoute(widget_, std::move(opened));
    const std::optional<PasswordDialog::Result> result = co_await std::move(guardedOpened);
    std::optional<QString> reminder = settle<QString>(result);
    if (!reminder)
        co_return;
    if (User* loaded = user()) {
        loaded->hasPassword = true;
        // The dialog's result is the reminder, which the user object stores as the hint shown at
        // the next password check.
        loaded->passwordHint = *reminder;
        host_->rebuildTiles();
    }
}

QCoro::Task<void> TwoStepRun::removeTwoStepPassword() {
    auto change = useCases_.changePassword;
    // The removal dialog needs a plain text, so a missing password becomes an empty one.
    const QString typed = password_.value.value_or(QString());
    auto builder = [change, typed]() { return passwordRemovalDialog(change, typed); };
    auto opened = showDialog<TwoStepRemoval>(widget_, builder);
    auto guardedOpened = guardedRoute(widget_, std::move(opened));
    const std::optional<TwoStepRemoval::Result> result = co_await std::move(guardedOpened);
    std::optional<bool> removed = settle<bool>(result);
    // Only an explicit true changes the user; a dismissed dialog or an error already reported by
    // settle() leaves it alone.
    if (!removed || !*removed)
        co_return;
    if (User* loaded = user()) {
        loaded->hasPassword = false;
        loaded->password.reset();
        loaded->passwordHint.reset();
        host_->rebuildTiles();
    }
}

// Reached directly from start() for a user without password and e-mail, and also from the menu.
// The current address decides whether the dialog adds or changes.
QCoro::Task<void> TwoStepRun::editRecoveryEmail() {
    User* loaded = user();
    if (!loaded)
        co_return;
    RecoveryEmailDialog::UseCases useCases{useCases_.addRecoveryEmail, useCases_.confirmRecoveryEmail};
    const std::optional<QString> current = loaded->email;
    const std::optional<QString> password = password_.value;
    auto builder = [useCases, current, password]() {
        return RecoveryEmailDialog::build(useCases, current, password);
    };
    auto opened = showDialog<RecoveryEmailDialog>(widget_, builder);
    auto guardedOpened = guardedRoute(widget_, std::move(opened));
    const std::optional<RecoveryEmailDialog::Result> result = co_await std::move(guardedOpened);
    std::optional<QString> address = settle<QString>(result);
    if (!address)
        co_return;
    // Fetched anew instead of reusing loaded, which was obtained before the wait.
    if (User* updated = user()) {
        updated->email = *address;
        host_->rebuildTiles();
    }
    // Without a held password the run goes on to the menu, so someone who has just added a first
    // address can set a password next. With one, the run ends here.
    if (!password_.value) {
        auto showing = showTwoStepOptions();
        co_await std::move(showing);
    }
}

// Removing the recovery e-mail also removes the password, so success clears the password fields
// together with the address. Clearing the address alone would leave tiles showing a password that
// is gone.
QCoro::Task<void> TwoStepRun::confirmRecoveryEmailRemoval() {
    auto remove = useCases_.removeRecoveryEmail;
    const std::optional<QString> password = password_.value;
    auto builder = [remove, password]() { return recoveryEmailRemovalDialog(remove, password); };
    auto opened = showDialog<TwoStepRemoval>(widget_, builder);
    auto guardedOpened = guardedRoute(widget_, std::move(opened));
    const std::optional<TwoStepRemoval::Result> result = co_await std::move(guardedOpened);
    std::optional<bool> removed = settle<bool>(result);
    if (!removed || !*removed)
        co_return;
    if (User* loaded = user()) {
        loaded->hasPassword = false;
        loaded->password.reset();
        loaded->passwordHint.reset();
        loaded->email.reset();
        host_->rebuildTiles();
    }
}

// Shared frame of both removal dialogs. The caller supplies the button with its action already
// set, and closing with a result is the work of that action.
AppDialog* removalConfirmation(const QString& title, const QString& message, AsyncTextButton* remove) {
    auto* dialog = new AppDialog(DialogType::warning, title);
    dialog->setContent(message);
    dialog->setActions(remove, cancelDialogButton());
    return dialog;
}

} // namespace

// The password is tested first, so a user with a password gets the check even without an e-mail.
// With neither, the e-mail step comes first; an e-mail without a password leads straight to the
// options.
TwoStepFirstStep twoStepFirstStep(const User& user) {
    if (user.hasPassword)
        return TwoStepFirstStep::passwordCheck;
    if (!user.email)
        return TwoStepFirstStep::recoveryEmail;
    return TwoStepFirstStep::options;
}

// With a password this gives five strings, without one four; the empty string in both marks the
// separator.
QStringList twoStepMenuTitles(const User& user) {
    QStringList titles;
    if (user.hasPassword)
        titles << kChangePassword << kRemovePassword;
    else
        titles << kSetPassword;
    titles << QString() << kChangeEmail << kRemoveEmail;
    return titles;
}

// The values are positional, so their order has to follow the members of TwoStepUseCases. The
// recovery code use case is the one fetched under a name.
TwoStepUseCases TwoStepUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {c.get<CheckPasswordUseCase>(),
            c.get<SendPasswordRecoveryCodeUseCase>(QStringLiteral("user")),
            c.get<RemovePasswordWithCodeUseCase>(),
            c.get<ChangePasswordUseCase>(),
            c.get<AddRecoveryEmailUseCase>(),
            c.get<ConfirmRecoveryEmailUseCase>(),
            c.get<RemoveRecoveryEmailUseCase>()};
}

// The run is owned by this coroutine's frame, so it outlives every dialog it awaits, and the held
// password is overwritten when the coroutine ends.
QCoro::Task<void> openTwoStepSettings(TwoStepHost* host, TwoStepUseCases useCases) {
    auto run = std::make_unique<TwoStepRun>(host, std::move(useCases));
    auto running = run->start();
    co_await std::move(running);
}

QWidget* passwordRemovalDialog(std::shared_ptr<ChangePasswordUseCase> change, QString password) {
    auto* remove = new AsyncTextButton(kit_texts::remove);
    remove->setObjectName(QStringLiteral("removeButton"));
    // Held through a shared pointer so that copies of the action refer to one password, which is
    // overwritten when the last copy goes.
    auto held = std::make_shared<HeldPassword>();
    held->value = std::move(password);
    remove->setAction([remove, change, held]() -> QCoro::Task<void> {
        // A local in the coroutine frame, not a capture: it turns null if the button is deleted
        // during the wait. The code after the wait works with locals only, and that should be
        // kept.
        QPointer<QWidget> button(remove);
        std::optional<ApiException> failure;
        try {
            // The same call that PasswordDialog uses for saving; here the new password and the
            // reminder are both absent, which makes it a removal.
            auto removing = (*change)(held->value, std::nullopt, std::nullopt);
            auto guardedRemoving = guarded(button, std::move(removing));
            if (!co_await std::move(guardedRemoving))
                co_return;
        } catch (const ApiException& error) {
            failure = error;
        }
        // Only a reply without error, or a 404 (nothing left to remove), means the password is gone; any
        // other answer closes with the error so that the screen reloads what the server holds.
        if (!failure || failure->statusCode == 404)
            closeWithResultOf<TwoStepRemoval>(button, true);
        else
            closeWithResultOf<TwoStepRemoval>(button, *failure);
    });
    return removalConfirmation(kRemovePassword, QStringLiteral("آیا برای حذف رمز عبور اطمینان دارید؟"),
                               remove);
}

QWidget* recoveryEmailRemovalDialog(std::shared_ptr<RemoveRecoveryEmailUseCase> remove,
                                    std::optional<QString> password) {
    auto* button = new AsyncTextButton(kit_texts::remove);
    button->setObjectName(QStringLiteral("removeButton"));
    // Read before password is moved into the holder, because the message below warns about losing
    // the password only when there is one.
    const bool withPassword = password.has_value();
    auto held = std::make_shared<HeldPassword>();
    held->value = std::move(password);
    button->setAction([button, remove, held]() -> QCoro::Task<void> {
        QPointer<QWidget> self(button);
        std::optional<ApiException> steering;
        try {
            auto removing = (*remove)(held->value);
            auto guardedRemoving = guarded(self, std::move(removing));
            if (!co_await std::move(guardedRemoving))
                co_return;
        } catch (const ApiException& error) {
            // Unlike the password removal, which closes on every ApiException, this closes only on
            // errors naming the password. Others are rethrown from the action without closing, and
            // a 404 is not counted as success.
            if (!namesPassword(error))
                throw;
            steering = error;
        }
        if (steering)
            closeWithResultOf<TwoStepRemoval>(self, *steering);
        else
            closeWithResultOf<TwoStepRemoval>(self, true);
    });
    return removalConfirmation(
        QStringLiteral("حذف ایمیل بازیابی رمز عبور"),
        withPassword ? QStringLiteral("با حذف ایمیل بازیابی، رمز عبور نیز حذف خواهد شد. آیا اطمینان دارید؟")
                     : QStringLiteral("آیا برای حذف ایمیل بازیابی اطمینان دارید؟"),
        button);
}

} // namespace pelvora

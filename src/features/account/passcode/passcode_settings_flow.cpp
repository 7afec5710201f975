/*
 * Runs the passcode part of the settings as a chain of dialogs. With no passcode set it goes
 * straight to setup; otherwise the current code must be verified before a menu offers change or
 * removal. Leaving a step without a result ends the flow there. The caller's snapshot is changed,
 * and rebuild called, only after a dialog has reported that the store succeeded.
 */
#include "features/account/passcode/passcode_settings_flow.h"

#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/base/require_service.h"
#include "features/account/account_dialog.h"
#include "features/account/passcode/passcode_dialogs.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QPointer>

namespace pelvora {

namespace {

const QString kTitle = QStringLiteral("کد ورود به برنامه");
const QString kChange = QStringLiteral("تغییر");

// Serves both first setup, with no current code, and change, with the verified one. The snapshot
// is a plain pointer written after a wait, so it must stay alive until the dialog has closed, and
// rebuild must hold a callable.
QCoro::Task<void> setUpPasscode(QPointer<QWidget> screen, LocalSettingsSnapshot* snapshot,
                                std::function<void()> rebuild, std::optional<QString> current,
                                std::shared_ptr<StorePasscodeUseCase> store) {
    // Makes a missing use case fail before the dialog opens, not when the user confirms.
    requireService(store);
    auto builder = [store, current]() { return PasscodeSetupDialog::build(store, current); };
    auto opened = showDialog<PasscodeSetupDialog>(screen, builder);
    auto guardedOpened = guardedRoute(screen, std::move(opened));
    std::optional<QString> reminder = co_await std::move(guardedOpened);
    if (!reminder)
        co_return;
    // The dialog's result is the reminder it saved, so the snapshot can be updated without reading
    // the settings again.
    snapshot->hasPasscode = true;
    snapshot->passcodeHint = *reminder;
    rebuild();
}

} // namespace

PasscodeSettingsUseCases PasscodeSettingsUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {c.tryGet<StorePasscodeUseCase>(), c.tryGet<VerifyPasscodeUseCase>()};
}

QWidget* passcodeRemovalDialog(std::shared_ptr<StorePasscodeUseCase> store) {
    auto* remove = new AsyncTextButton(kit_texts::remove);
    remove->setObjectName(QStringLiteral("removeButton"));
    // The captures belong to the closure, which the button holds, and not to the coroutine frame.
    // After the wait only the local QPointer is used, so the code does not touch a capture that
    // may have gone with the button.
    remove->setAction([remove, store]() -> QCoro::Task<void> {
        QPointer<QWidget> button(remove);
        // Removal is a store call with neither code nor reminder.
        auto removing = requireService(store)(std::nullopt, std::nullopt);
        auto guardedRemoving = guarded(button, std::move(removing));
        // The dialog is a plain AppDialog, so the result is tagged with PasscodeRemoval to match
        // the showDialog call that waits for it.
        if (co_await std::move(guardedRemoving))
            closeWithResultOf<PasscodeRemoval>(button, true);
    });
    auto* dialog = new AppDialog(DialogType::warning, QStringLiteral("حذف کد ورود به برنامه"));
    dialog->setContent(QStringLiteral("آیا برای حذف کد ورود اطمینان دارید؟"));
    dialog->setActions(remove, cancelDialogButton());
    return dialog;
}

QCoro::Task<void> openPasscodeSettings(QWidget* screenWidget, LocalSettingsSnapshot* snapshot,
                                       std::function<void()> rebuild, PasscodeSettingsUseCases useCases) {
    QPointer<QWidget> screen(screenWidget);
    if (!snapshot->hasPasscode) {
        auto setting = setUpPasscode(screen, snapshot, rebuild, std::nullopt, useCases.store);
        co_await std::move(setting);
        co_return;
    }
    auto verify = useCases.verify;
    requireService(verify);
    // Copied so that the builder owns its hint and does not read the snapshot later.
    const std::optional<QString> hint = snapshot->passcodeHint;
    auto checkBuilder = [verify, hint]() { return PasscodeCheckDialog::build(verify, hint); };
    auto checking = showDialog<PasscodeCheckDialog>(screen, checkBuilder);
    auto guardedChecking = guardedRoute(screen, std::move(checking));
    std::optional<QString> code = co_await std::move(guardedChecking);
    if (!code)
        co_return;
    enum class Choice { change, remove };
    QList<TypedMenuEntry<Choice>> entries{
        TypedMenuItem<Choice>{
            MenuDialogItem{Icon::editOutlined, theme::colors::secondaryText, {}, {}, kChange, {}},
            Choice::change},
        TypedMenuItem<Choice>{
            MenuDialogItem{Icon::deleteOutline, theme::colors::warning, {}, {}, kit_texts::remove, {}},
            Choice::remove}};
    auto choosing = chooseFromMenu<Choice>(screen, kTitle, entries);
    auto guardedChoosing = guardedRoute(screen, std::move(choosing));
    const std::optional<Choice> chosen = co_await std::move(guardedChoosing);
    if (!chosen) {
        // Overwrites the characters of this copy of the code before the flow ends.
        code->fill(QChar(0));
        co_return;
    }
    if (*chosen == Choice::change) {
        // The coroutine takes the code by value. QString copies on write, so blanking this one
        // leaves the dialog's copy intact, and doing it before the wait means this variable does
        // not hold the code while the dialog is open.
        auto changing = setUpPasscode(screen, snapshot, rebuild, *code, useCases.store);
        code->fill(QChar(0));
        co_await std::move(changing);
        co_return;
    }
    // Removal does not need the code itself, so it is blanked before the confirmation opens.
    code->fill(QChar(0));
    auto confirming = showDialog<PasscodeRemoval>(
        screen, [store = useCases.store] { return passcodeRemovalDialog(store); });
    auto guardedConfirming = guardedRoute(screen, std::move(confirming));
    std::optional<bool> removed = co_await std::move(guardedConfirming);
    // Closing the confirmation without a result counts as a refusal, and the snapshot keeps its
    // passcode and hint.
    if (!removed || !*removed)
        co_return;
    snapshot->hasPasscode = false;
    snapshot->passcodeHint.reset();
    rebuild();
}

} // namespace pelvora

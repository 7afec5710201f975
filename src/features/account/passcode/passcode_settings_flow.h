#pragma once

#include "api/settings/settings_use_cases.h"

#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

struct LocalSettingsSnapshot;

// What the passcode settings call, resolved before the flow starts.
struct PasscodeSettingsUseCases {
    std::shared_ptr<StorePasscodeUseCase> store;
    std::shared_ptr<VerifyPasscodeUseCase> verify;

    // The registered ones of DiContainer; a missing one is a DiError where it is used.
    static PasscodeSettingsUseCases fromContainer();
};

// `openPasscodeSettings`, the tap on the settings tile "کد ورود به برنامه": without a passcode the setup
// dialog; with one, the check dialog, then the menu "تغییر" (the change form) or "حذف" (a confirmation that
// removes the hint and the code). Every outcome is written into the screen's snapshot, and `rebuild` runs,
// only while the screen is mounted.
QCoro::Task<void>
openPasscodeSettings(QWidget* screen, LocalSettingsSnapshot* snapshot, std::function<void()> rebuild,
                     PasscodeSettingsUseCases useCases = PasscodeSettingsUseCases::fromContainer());

// The removal confirmation: true after both preferences were removed; empty when cancelled.
struct PasscodeRemoval {
    using Result = bool;
};
QWidget* passcodeRemovalDialog(std::shared_ptr<StorePasscodeUseCase> store);

} // namespace pelvora

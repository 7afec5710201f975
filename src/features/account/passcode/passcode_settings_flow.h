#pragma once

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelvora {

struct LocalSettingsSnapshot;

// `openPasscodeSettings`, the tap on the settings tile "کد ورود به برنامه": without a passcode the setup
// dialog; with one, the check dialog, then the menu "تغییر" (the change form) or "حذف" (a confirmation that
// removes the hint and the code). Every outcome is written into the screen's snapshot, and `rebuild` runs,
// only while the screen is mounted. The use cases are resolved from the container.
QCoro::Task<void> openPasscodeSettings(QWidget* screen, LocalSettingsSnapshot* snapshot,
                                       std::function<void()> rebuild);

// The removal confirmation: true after both preferences were removed; empty when cancelled.
struct PasscodeRemoval {
    using Result = bool;
};
QWidget* passcodeRemovalDialog();

} // namespace pelvora

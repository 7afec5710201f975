#pragma once

#include "core/base/crash_reporter.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The guarded runner: every slot that starts a coroutine starts it here, so that no exception reaches Qt's
// event loop. It runs the task to its end without waiting for it and catches everything: an ApiException goes
// to reportApiError (with `owner` as the screen); anything else goes to the process-wide crash reporter
// (globalCrashReporter, which the program sets at start), with the label as hint, and the user sees a generic
// message while the owner is mounted.
//
//   connect(button, &QPushButton::clicked, this, [this] { runGuarded(this, save(), QStringLiteral("save"));
//   });
//
// The task must hold what it uses: a coroutine lambda's captures die with the lambda, so call a member
// coroutine (which checks isMounted after each suspension) or pass values as its parameters.
void runGuarded(const QWidget* owner, QCoro::Task<void> task, QString label);

// The handling of a failure caught outside a task (inside a catch block): what runGuarded does with it.
void handleCaughtFailure(const QWidget* owner, const QString& label);

// Sends a failure that is not an ApiException to the crash reporter, with the label as hint, and shows
// nothing: for a caller that shows the failure itself (a loader's error view).
void reportToCrashReporter(ReportedError error, QString label);

} // namespace pelvora

#pragma once

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

class CrashReporter;

// The process-wide crash reporter used where none is handed in (possibly null).
std::shared_ptr<CrashReporter> globalCrashReporter();
void setGlobalCrashReporter(std::shared_ptr<CrashReporter> reporter);

// Runs a task without waiting for it. A failure that is not an ApiException is reported, with the label as
// hint; an ApiException is dropped (it has been shown or is meaningless without a caller).
void fireAndForget(QCoro::Task<void> task, QString label, std::shared_ptr<CrashReporter> reporter);
// The same, reporting to globalCrashReporter().
void fireAndForget(QCoro::Task<void> task, QString label);

} // namespace pelvora

/*
 * Starts a coroutine that nobody awaits and takes care of what escapes it. fireAndForget wraps the
 * task in runDetached, which awaits it, drops an ApiException and hands other failures to the
 * given reporter or, without one, to the process-wide one.
 */
#include "core/net/fire_and_forget.h"

#include "core/base/crash_reporter.h"
#include "core/net/api_exception.h"

#include <optional>

namespace pelvora {

namespace {

std::shared_ptr<CrashReporter>& globalReporter() {
    static std::shared_ptr<CrashReporter> reporter;
    return reporter;
}

QCoro::Task<void> runDetached(QCoro::Task<void> task, QString label,
                              std::shared_ptr<CrashReporter> reporter) {
    // The failure is carried out of the handler because co_await is not allowed inside a catch
    // block.
    std::optional<ReportedError> failure;
    try {
        co_await std::move(task);
    } catch (const ApiException&) {
    } catch (...) {
        failure = ReportedError::fromCurrentException();
    }
    if (!failure)
        co_return;
    // Looked up only after the failure, so a global reporter set while the task was running is
    // still used.
    if (!reporter)
        reporter = globalCrashReporter();
    if (!reporter)
        co_return;
    try {
        auto reporting = reporter->reportError(*failure, std::nullopt, label);
        co_await std::move(reporting);
    } catch (...) {
        // A failing reporter has nobody left to tell.
    }
}

} // namespace

std::shared_ptr<CrashReporter> globalCrashReporter() {
    return globalReporter();
}

void setGlobalCrashReporter(std::shared_ptr<CrashReporter> reporter) {
    globalReporter() = std::move(reporter);
}

void fireAndForget(QCoro::Task<void> task, QString label, std::shared_ptr<CrashReporter> reporter) {
    // The wrapper runs on by itself once started; it catches everything.
    auto detached = runDetached(std::move(task), std::move(label), std::move(reporter));
    (void)detached;
}

void fireAndForget(QCoro::Task<void> task, QString label) {
    fireAndForget(std::move(task), std::move(label), nullptr);
}

} // namespace pelvora

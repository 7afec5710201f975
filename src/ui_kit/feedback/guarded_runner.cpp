/*
 * Wraps a task in a coroutine that sorts its failures: an ApiException goes to reportApiError,
 * anything else to a message and the crash reporter. handleCaughtFailure applies the same sorting
 * to an exception already caught. Reports are sent by a second detached coroutine that swallows
 * its own failures, so reporting cannot raise a new one.
 */
#include "ui_kit/feedback/guarded_runner.h"

#include "core/base/crash_reporter.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/route.h"

#include <QPointer>

#include <optional>

namespace pelvora {

namespace {

// The parameters are values because the callers drop the task and return while the report may
// still be under way.
QCoro::Task<void> sendReport(ReportedError error, QString label) {
    auto reporter = globalCrashReporter();
    if (!reporter)
        co_return;
    try {
        auto reporting = reporter->reportError(std::move(error), std::nullopt, std::move(label));
        co_await std::move(reporting);
    } catch (...) {
        // A failing reporter has nobody left to tell.
    }
}

void reportUnexpected(const QPointer<QWidget>& owner, ReportedError error, const QString& label) {
    // Only the message depends on the owner; the report is sent even when the owner is gone.
    if (isMounted(owner))
        showErrorSnackBar(owner, kit_texts::unexpectedError);
    // sendReport catches everything itself.
    auto sending = sendReport(std::move(error), label);
    (void)sending;
}

QCoro::Task<void> runToEnd(QPointer<QWidget> owner, QCoro::Task<void> task, QString label) {
    std::optional<ReportedError> failure;
    try {
        co_await std::move(task);
    } catch (const ApiException& e) {
        reportApiError(e, owner);
    } catch (...) {
        // Captured inside the handler, where the exception is still the current one.
        failure = ReportedError::fromCurrentException();
    }
    if (failure)
        reportUnexpected(owner, std::move(*failure), label);
}

} // namespace

void reportToCrashReporter(ReportedError error, QString label) {
    // sendReport catches everything itself.
    auto sending = sendReport(std::move(error), std::move(label));
    (void)sending;
}

void runGuarded(const QWidget* owner, QCoro::Task<void> task, QString label) {
    // Dropping the returned task does not cancel it: a QCoro coroutine runs on detached, holding
    // the owner pointer, task and label in its frame.
    auto running =
        runToEnd(QPointer<QWidget>(const_cast<QWidget*>(owner)), std::move(task), std::move(label));
    (void)running;
}

void handleCaughtFailure(const QWidget* owner, const QString& label) {
    QPointer<QWidget> target(const_cast<QWidget*>(owner));
    try {
        // Rethrows the exception the caller is handling, to sort it by type. Outside a catch block
        // there is none, and this would terminate the program.
        throw;
    } catch (const ApiException& e) {
        reportApiError(e, target);
    } catch (...) {
        reportUnexpected(target, ReportedError::fromCurrentException(), label);
    }
}

} // namespace pelvora

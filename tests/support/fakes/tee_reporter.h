/*
 * Forwards each report to two reporters in turn, waiting for the first to finish before the second
 * starts.
 */
#pragma once

#include "core/base/crash_reporter.h"

#include <memory>

namespace pelvora::test {

// Passes every report to two reporters, one after the other.
class TeeReporter : public CrashReporter {
public:
    TeeReporter(std::shared_ptr<CrashReporter> a, std::shared_ptr<CrashReporter> b) : a_(a), b_(b) {}
    QCoro::Task<void> reportError(ReportedError error, std::optional<QString> trace,
                                  std::optional<QString> hint) override {
        auto first = a_->reportError(error, trace, hint);
        co_await std::move(first);
        // Reached only when the first reporter did not throw; otherwise its exception leaves here
        // and b_ gets no report.
        auto second = b_->reportError(error, trace, hint);
        co_await std::move(second);
    }

private:
    std::shared_ptr<CrashReporter> a_, b_;
};

} // namespace pelvora::test

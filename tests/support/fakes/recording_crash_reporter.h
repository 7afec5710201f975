#pragma once

#include "core/base/crash_reporter.h"
#include "core/net/fire_and_forget.h"

#include <QList>
#include <QScopeGuard>

#include <memory>

namespace pelvora::test {

// Keeps every report it is given.
class RecordingCrashReporter : public CrashReporter {
public:
    struct Report {
        ReportedError error;
        std::optional<QString> stackTrace;
        std::optional<QString> hint;
    };

    QCoro::Task<void> reportError(ReportedError error, std::optional<QString> stackTrace,
                                  std::optional<QString> hint) override {
        reports.append({std::move(error), std::move(stackTrace), std::move(hint)});
        co_return;
    }

    // Every text of every report, one after the other (for scans for secrets).
    QString allText() const {
        QString out;
        for (const auto& r : reports)
            out += r.error.type + '\n' + r.error.description + '\n' + r.stackTrace.value_or(QString()) +
                   '\n' + r.hint.value_or(QString()) + '\n';
        return out;
    }

    QList<Report> reports;
};

// Installs the reporter as the process-wide one, as the program does at start, until the guard ends.
[[nodiscard]] inline auto installCrashReporter(std::shared_ptr<CrashReporter> reporter) {
    setGlobalCrashReporter(std::move(reporter));
    return qScopeGuard([] { setGlobalCrashReporter(nullptr); });
}

} // namespace pelvora::test

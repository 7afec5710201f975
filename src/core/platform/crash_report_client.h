#pragma once

#include "core/base/crash_reporter.h"
#include "core/base/json_kit.h"

#include <QUrl>

namespace pelvora {

// The crash reporter of this program: each report becomes one JSON event, appended as a line to a local log
// file and, when an endpoint is set, POSTed to it (without waiting for the answer). Texts are scrubbed of
// bearer tokens, JSON web tokens and URL queries before they go anywhere.
class CrashReportClient : public CrashReporter {
public:
    explicit CrashReportClient(QString logFilePath, QUrl endpoint = {});

    QCoro::Task<void> reportError(ReportedError error, std::optional<QString> stackTrace = std::nullopt,
                                  std::optional<QString> hint = std::nullopt) override;

    // The event of one report: level "error", the error's type and description, the stack trace when given,
    // and the hint map {"hint": text} only when a hint is given.
    static Json eventOf(const ReportedError& error, const std::optional<QString>& stackTrace,
                        const std::optional<QString>& hint);
    static QString scrub(QString text);

    // Process-wide hooks that write a last line to the log: std::terminate and Qt's fatal messages.
    void installGlobalHooks();

    const QString& logFilePath() const { return logFilePath_; }

private:
    void append(const QByteArray& line) const;
    QString logFilePath_;
    QUrl endpoint_;
};

} // namespace pelvora

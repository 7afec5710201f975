#pragma once

#include <QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// What a report names as its error: a caught failure, or a text label where there is none.
struct ReportedError {
    QString type;        // the failure's type name, or the label itself
    QString description; // what() of the failure, or the label
    static ReportedError fromException(const std::exception& e);
    static ReportedError fromCurrentException(); // inside a catch block
    static ReportedError label(const QString& text) { return {text, text}; }
};

// Sends unexpected failures to the crash-report service. Possibly absent: callers check for null.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual QCoro::Task<void> reportError(ReportedError error,
                                          std::optional<QString> stackTrace = std::nullopt,
                                          std::optional<QString> hint = std::nullopt) = 0;
};

} // namespace pelvora

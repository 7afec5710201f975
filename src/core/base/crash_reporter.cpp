/*
 * Turns a caught failure into the type name and text of a report. The name is that of the
 * exception's dynamic type, demangled, and what() supplies the text when it derives from
 * std::exception.
 */
#include "core/base/crash_reporter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace pelvora {

namespace {
QString demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    // The raw name stands in when demangling fails. QString copies the text before the buffer is
    // freed.
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}
} // namespace

ReportedError ReportedError::fromException(const std::exception& e) {
    return {demangle(typeid(e).name()), QString::fromUtf8(e.what())};
}

ReportedError ReportedError::fromCurrentException() {
    if (!std::current_exception())
        return label(QStringLiteral("no exception"));
    try {
        // Rethrown so that the handlers below can sort the exception by type; with none active,
        // this would end in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return fromException(e);
    } catch (...) {
        // A thrown int, for instance, has no what(), so its type name fills both fields.
        const auto* type = abi::__cxa_current_exception_type();
        const QString name = type ? demangle(type->name()) : QStringLiteral("unknown exception");
        return {name, name};
    }
}

} // namespace pelvora

/*
 * Looks up libcrypto functions by name through one process-wide QLibrary, which the first call
 * opens and later calls share.
 */
#include "core/base/libcrypto.h"

#include <QLibrary>

#include <openssl/opensslv.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace pelvora {

QFunctionPointer libcryptoSymbol(const char* name) {
    static std::mutex mutex;
    static QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    // QLibrary is not thread-safe, so the lock covers loading, the error text and the lookup.
    const std::lock_guard<std::mutex> lock(mutex);
    if (!library.isLoaded() && !library.load())
        throw std::runtime_error("libcrypto could not be loaded: " + library.errorString().toStdString());
    const QFunctionPointer symbol = library.resolve(name);
    if (!symbol)
        throw std::runtime_error(std::string("libcrypto lacks ") + name);
    return symbol;
}

} // namespace pelvora

/*
 * Holds the process's one libcrypto handle, its soname ending in OPENSSL_SHLIB_VERSION.
 */
#include "core/base/on_demand_library.h"

#include <openssl/opensslv.h>

namespace pelvora {

const OnDemandLibrary& libcrypto() {
    static const OnDemandLibrary library("libcrypto.so." + std::to_string(OPENSSL_SHLIB_VERSION));
    return library;
}

} // namespace pelvora

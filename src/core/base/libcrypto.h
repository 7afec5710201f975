#pragma once

// libcrypto opened at its first use rather than at start: loading it with the program costs every start a few
// milliseconds, and only the passcode digest and the backup import need it outside the TLS backend (which
// opens the same library when it loads). The version opened is the one the OpenSSL headers describe, so that
// the symbols match their declarations.
//
//   decltype(&EVP_sha256) sha256 = nullptr;
//   resolveLibcrypto("EVP_sha256", sha256);

#include <QFunctionPointer>

namespace pelvora {

// The symbol; throws std::runtime_error when libcrypto cannot be opened or lacks it. Thread-safe; a failed
// open is tried again at the next call, and the library stays open once opened.
QFunctionPointer libcryptoSymbol(const char* name);

template <typename F> void resolveLibcrypto(const char* name, F& out) {
    out = reinterpret_cast<F>(libcryptoSymbol(name));
}

} // namespace pelvora

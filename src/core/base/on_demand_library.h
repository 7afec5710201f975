#pragma once

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace pelvora {

// A system library that the program opens when one of its functions is first wanted rather than at every
// start (libcrypto for the passcode digest and the backup import, libxlsxwriter for the Excel export: loading
// them held up the first frame). Opened once for the whole process and never closed; any thread.
class OnDemandLibrary {
public:
    explicit OnDemandLibrary(std::string soname) : soname_(std::move(soname)) {}
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    // The function `name`, of the type `F` of its declaration in the library's header. Throws
    // std::runtime_error when the library cannot be opened or has no such function.
    template <typename F> F* function(const char* name) const { return reinterpret_cast<F*>(symbol(name)); }

private:
    void* symbol(const char* name) const {
        std::call_once(opened_, [this] { handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL); });
        if (!handle_)
            throw std::runtime_error("cannot open " + soname_);
        void* found = dlsym(handle_, name);
        if (!found)
            throw std::runtime_error(soname_ + " has no " + name);
        return found;
    }

    const std::string soname_;
    mutable std::once_flag opened_;
    mutable void* handle_ = nullptr;
};

// libcrypto (the passcode digest, the backup import): one handle for the process.
const OnDemandLibrary& libcrypto();

} // namespace pelvora
